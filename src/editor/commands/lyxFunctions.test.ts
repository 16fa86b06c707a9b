// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { history } from "prosemirror-history";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { serveBindSteps } from "./bindStep";
import { commandParts } from "./commandText";
import { isCommandSupported, runCommand } from "./executor";
import { commandAction, describeCommand } from "./describe";
import { lyxFunctionTable, translateLyxFunction, type LyxTranslation } from "./lyxFunctions";

const action = (id: string): LyxTranslation => ({ action: id });
const call = (name: string, ...args: string[]): LyxTranslation => (args.length ? { call: name, args } : { call: name });
const steps = (...texts: string[]): LyxTranslation => ({ steps: texts });

// What the rules over the arguments choose, a row for each way they choose
// and for giving nothing. A function whose translation does not depend on
// its arguments is checked by the properties below, not by a row.
const allCases: ReadonlyArray<readonly [text: string, expected: LyxTranslation | null]> = [
  ["tessarel-action file.exportTexPdf", action("file.exportTexPdf")],
  ["tessarel-action", null],
  ["buffer-new", action("file.new")],
  ["buffer-new-template", action("file.template")],
  ["lyxfiles-open templates", action("file.template")],
  ["file-open", action("file.open")],
  ["buffer-import latex", action("file.open")],
  ["buffer-write", action("file.save")],
  ["buffer-write-as", action("file.saveAs")],
  ["buffer-write-as-template", action("file.saveTemplate")],
  ["buffer-write-all", call("save-all")],
  ["buffer-export pdflatex", action("file.exportTex")],
  ["buffer-export XeTeX", action("file.exportTex")],
  ["buffer-export pdf2", action("file.exportPdf")],
  ["buffer-export", action("file.exportPdf")],
  ["buffer-export-as literate", action("file.exportTex")],
  ["buffer-export-as dvi", action("file.exportPdf")],
  ["buffer-chktex", action("tools.chktex")],
  ["error-next", action("tools.chktex")],
  ["errors-show", action("tools.chktex")],
  ["buffer-toggle-read-only", action("doc.readOnly")],
  ["buffer-reload", call("revert")],
  ["buffer-close", call("tab-close")],
  ["view-close", call("tab-close")],
  ["buffer-close-all", call("tab-close-all")],
  ["buffer-next", call("tab-next")],
  ["buffer-previous", call("tab-previous")],
  ["buffer-move-next", call("tab-move", "1")],
  ["buffer-move-previous", call("tab-move", "-1")],
  ["buffer-switch notes.tsrl", call("tab-switch", "notes.tsrl")],
  ["buffer-switch", null],
  ["buffer-language hebrew", action("doc.language.he")],
  ["buffer-language english_us", action("doc.language.en")],
  ["buffer-language arabic_arabtex", action("doc.language.ar")],
  ["buffer-language ngerman", null],
  ["buffer-zoom 150", call("zoom", "150")],
  ["buffer-zoom", action("view.zoomReset")],
  ["view-split vertical", call("split")],
  ["tab-group-close", call("unsplit")],
  ["tab-group-next", call("other-pane")],
  ["tab-group-previous", call("other-pane")],
  ["selection-paste", steps("paste")],
  ["primary-selection-paste", steps("paste")],
  ["ui-toggle fullscreen", action("view.fullscreen")],
  ["ui-toggle statusbar", null],
  ["menu-open file", call("menu", "file")],
  ["menu-open edit", call("menu", "edit")],
  ["menu-open view", call("menu", "view")],
  ["menu-open insert", call("menu", "insert")],
  ["menu-open document", call("menu", "document")],
  ["menu-open layout", call("menu", "style")],
  ["menu-open navigate", null],
  ["command-execute", call("palette")],
  ["help-open Tutorial", call("palette")],
  ["drop-layouts-choice", call("palette", ":")],
  ["dialog-show prefs", action("settings.open")],
  ["dialog-show toc", action("panel.outline")],
  ["dialog-show versions", action("panel.versions")],
  ["dialog-show spellchecker", action("panel.writing")],
  ["dialog-show aboutlyx", action("settings.about")],
  ["dialog-show print", action("file.exportPdf")],
  ["dialog-show sendto", action("file.exportPdf")],
  ["dialog-show ref", call("reference")],
  ["dialog-show label", steps("label-insert")],
  ["dialog-show citation", call("citation")],
  ["dialog-show bibtex", action("insert.bibFile")],
  ["dialog-show symbols", steps("toolbar-toggle math")],
  ["dialog-show document", call("menu", "document")],
  ["dialog-show character", call("menu", "format")],
  ["dialog-show tabular", call("menu", "table")],
  ["dialog-show mathmatrix", steps("math-matrix 2 2")],
  ["dialog-show include", action("insert.child")],
  ["dialog-show templates", null],
  ["dialog-toggle prefs", action("settings.open")],
  ["dialog-toggle", action("panel.outline")],
  ["dialog-show-new-inset ref", call("reference")],
  ["dialog-show-new-inset graphics", action("insert.image")],
  ["dialog-show-new-inset citation", call("citation")],
  ["dialog-show-new-inset box", action("insert.box.rect")],
  ["dialog-show-new-inset href", action("insert.link")],
  ["dialog-show-new-inset index", call("index")],
  ["dialog-show-new-inset nomenclature", call("nomenclature")],
  ["dialog-show-new-inset tabular", action("insert.table")],
  ["dialog-show-new-inset listings", action("insert.code")],
  ["dialog-show-new-inset space", action("insert.hspace.quad")],
  ["dialog-show-new-inset vspace", action("insert.vspace.medskip")],
  ["dialog-show-new-inset ert", action("insert.ert")],
  ["dialog-show-new-inset note", action("insert.note")],
  ["dialog-show-new-inset phantom", action("insert.phantom.full")],
  ["dialog-show-new-inset branch", action("insert.branch")],
  ["dialog-show-new-inset label", steps("label-insert")],
  ["dialog-show-new-inset include", action("insert.child")],
  ["dialog-show-new-inset line", action("insert.hrule")],
  ["dialog-show-new-inset bibtex", action("insert.bibFile")],
  ["dialog-show-new-inset wrap", null],
  ["message Saved at last", call("message", "Saved", "at", "last")],
  ["textclass-apply book", action("doc.class.book")],
  ["textclass-apply beamer", null],
  ["layout-module-add theorems-ams", action("doc.module.theorems")],
  ["layout-module-add frontmatter", action("doc.module.frontmatter")],
  ["layout-module-add titlepage", action("doc.module.frontmatter")],
  ["layout-module-add linguistics", null],
  ["layout-toggle Quote", call("layout-toggle", "Quote")],
  ["layout-toggle", null],
  ["appendix", action("insert.appendix")],
  ["argument-insert 1", call("menu", "document")],
  ["bibtex-database-add refs", action("insert.bibFile")],
  ["bookmark-clear", call("bookmarks-clear")],
  ["branch-add-insert draft", call("branch-insert", "draft")],
  ["branch-insert draft", call("branch-insert", "draft")],
  ["branch-add", { call: "branch-insert", args: [] }],
  ["branch-activate draft", call("branch-toggle", "draft")],
  ["branch-deactivate", null],
  ["branches-rename old new", call("branch-rename", "old", "new")],
  ["branches-rename old", null],
  ["box-insert", action("insert.box.rect")],
  ["box-insert Boxed", action("insert.box.rect")],
  ["box-insert frameless", action("insert.box.frameless")],
  ["box-insert ovalbox", action("insert.box.oval")],
  ["box-insert ovalbox_thick", action("insert.box.ovalthick")],
  ["box-insert ovalbox-thick", action("insert.box.ovalthick")],
  ["box-insert shadowbox", action("insert.box.shadow")],
  ["box-insert doublebox", action("insert.box.double")],
  ["box-insert shaded", action("insert.box.shaded")],
  ["box-insert fbox", null],
  ["float-insert figure", action("insert.image")],
  ["float-wide-insert table", action("insert.table")],
  ["wrap-insert algorithm", action("insert.code")],
  ["float-insert listing", action("insert.code")],
  ["float-insert chart", null],
  ["float-list-insert figure", action("insert.contents.figures")],
  ["float-list-insert table", action("insert.contents.tables")],
  ["float-list-insert algorithm", action("insert.contents.listings")],
  ["float-list-insert listing", action("insert.contents.listings")],
  ["float-list-insert", null],
  ["index-insert", call("index")],
  ["index-print", action("insert.indexlist")],
  ["nomencl-insert", call("nomenclature")],
  ["nomencl-print", action("insert.nomenclist")],
  ["nomenclature-print", action("insert.nomenclist")],
  ["marginalnote-insert", action("insert.marginal")],
  ["phantom-insert hphantom", action("insert.phantom.h")],
  ["phantom-insert vphantom", action("insert.phantom.v")],
  ["phantom-insert", action("insert.phantom.full")],
  ["citation-insert knuth84|p. 3", call("citation", "knuth84|p.", "3")],
  ["reference-insert eq:one", call("reference", "eq:one")],
  ["label-goto", { call: "label-goto", args: [] }],
  ["space-insert quad", action("insert.hspace.quad")],
  ["space-insert downbracefill", action("insert.hspace.downbracefill")],
  ["space-insert negmedspace", action("insert.hspace.negmed")],
  ["space-insert negthinspace", action("insert.hspace.negthin")],
  ["space-insert negthickspace", action("insert.hspace.negthick")],
  ["space-insert hfill*", action("insert.hspace.hfillstar")],
  ["space-insert protected", null],
  ["info-insert buffer name", action("insert.field.filename")],
  ["info-insert buffer path-and-name", action("insert.field.filename")],
  ["info-insert date", action("insert.field.date")],
  ["info-insert date moddate", action("insert.field.fixdate")],
  ["info-insert DATE fixdate", action("insert.field.fixdate")],
  ["info-insert date ISO", action("insert.field.date")],
  ["info-insert time", action("insert.field.time")],
  ["info-insert time modtime", action("insert.field.fixtime")],
  ["info-insert time fixtime", action("insert.field.fixtime")],
  ["info-insert buffer path", null],
  ["tabular-style-insert default 3 4", call("table", "3", "4")],
  ["word-upcase partial", action("case.upper")],
  ["word-lowcase", action("case.lower")],
  ["word-capitalize", action("case.capitalize")],
  ["word-invertcase", action("case.invert")],
  ["word-find", action("edit.find")],
  ["word-find-forward", action("edit.find")],
  ["word-find-backward", action("edit.find")],
  ["word-findadv", action("edit.find")],
  ["word-replace", action("edit.find")],
  ["section-select", call("section-select")],
  ["inset-select-all", call("inset-select-all")],
  ["cell-split", call("cell-split")],
  ["changes-track", action("panel.versions")],
  ["changes-merge", action("panel.versions")],
  ["change-reject", call("changes-explain", "reject")],
  ["all-changes-reject", call("changes-explain", "reject")],
  ["all-changes-accept", call("changes-explain", "accept")],
  ["spelling-continuously", action("panel.writing")],
  ["spelling-add", action("panel.writing")],
  ["spelling-add-local", action("panel.writing")],
  ["spelling-ignore", action("panel.writing")],
  ["unicode-insert 0x3b1 u+3b2", steps("self-insert αβ")],
  ["unicode-insert 1F600", steps("self-insert 😀")],
  ["unicode-insert U+05D0", steps("self-insert א")],
  ["unicode-insert 10FFFF", steps("self-insert \u{10ffff}")],
  ["unicode-insert zz", null],
  ["unicode-insert 110000", null],
  ["unicode-insert 0x1234567", null],
  ["unicode-insert 41 0xg1", null],
  ["unicode-insert", null],
  ["script-insert subscript", steps("math-subscript")],
  ["script-insert superscript", steps("math-superscript")],
  ["script-insert", null],
  ["math-ams-matrix 3 2", steps("math-matrix 3 2")],
  ["math-size displaystyle", steps("math-insert \\displaystyle")],
  ["math-size scriptscriptstyle", steps("math-insert \\scriptscriptstyle")],
  ["math-size huge", null],
  ["math-bigdelim big ( big )", steps("math-insert \\big(", "math-insert \\big)", "char-left")],
  ["math-bigdelim big (", null],
  ["math-macro-unfold", steps("math-macro-fold")],
  ["math-macro", action("insert.macros")],
  ["math-extern maxima", action("math.calculate")],
  ["ipa-insert", steps("toolbar-toggle math")],
  ["ipamacro-insert tone", steps("toolbar-toggle math")],
];

const ruled = (text: string) => typeof lyxFunctionTable.get(commandParts(text).name) === "function";
const cases = allCases.filter(([text]) => ruled(text));

/// The argument lists a function is tried with: none, and each list its
/// rows above give it.
const argumentListsOf = (name: string): (readonly string[])[] => [[], ...allCases
  .map(([text]) => commandParts(text))
  .filter((parts) => parts.name === name && parts.args.length > 0)
  .map((parts) => parts.args)];

let views: EditorView[] = [];
afterEach(() => {
  for (const view of views) view.destroy();
  views = [];
});

/// A view of a document of one empty paragraph, the caret in it.
function emptyView(): EditorView {
  const doc = schema.node("doc", newBlankDocument().attrs, [schema.node("paragraph")]);
  const view = new EditorView(document.createElement("div"), { state: EditorState.create({ schema, doc, plugins: [history()] }) });
  views.push(view);
  return view;
}

/// The steps handed to the interface while `run` runs, each as its name
/// and arguments; every one is answered as served.
function handedOn(run: () => void): { name: string; args: readonly string[] }[] {
  const heard: { name: string; args: readonly string[] }[] = [];
  const stop = serveBindSteps((name, args) => {
    heard.push({ name, args: [...args] });
    return true;
  });
  try {
    run();
  } finally {
    stop();
  }
  return heard;
}

// Texts the editing functions take before the table: they reach the
// interface under their LyX name and arguments, and the window serves them
// by that name, not by their translation.
const handedOnByOwnName: ReadonlySet<string> = new Set(["float-insert figure", "dialog-show-new-inset ref", "dialog-show-new-inset graphics", "dialog-toggle toc"]);

describe("every LyX function the table translates", () => {
  const names = [...lyxFunctionTable.keys()];

  it.each(names)("%s translates without arguments or by a rule over them", (name) => {
    const rule = lyxFunctionTable.get(name)!;
    if (typeof rule !== "function") expect(translateLyxFunction(name, [])).toEqual(rule);
    else expect(allCases.some(([text]) => commandParts(text).name === name), "a row for its rule").toBe(true);
  });

  it.each(names)("%s runs as its translation says, whatever its arguments", (name) => {
    for (const args of argumentListsOf(name)) {
      const text = [name, ...args].join(" ");
      const translation = translateLyxFunction(name, args);
      if (translation === null) continue;
      if ("steps" in translation) {
        // Each step is a command of its own that the executor runs.
        for (const step of translation.steps) expect(isCommandSupported(step), `${text}: ${step}`).toBe(true);
        expect(isCommandSupported(text), text).toBe(true);
        expect(() => runCommand(text, emptyView()), text).not.toThrow();
        continue;
      }
      // An action or a call reaches the interface under its own name, with
      // the arguments the translation gives it.
      const heard = handedOn(() => expect(runCommand(text, emptyView()), text).toBe(true));
      const want = handedOnByOwnName.has(text)
        ? { name, args: [...args] }
        : "action" in translation
          ? { name: translation.action, args: [...args] }
          : { name: translation.call, args: [...(translation.args ?? [])] };
      expect(heard, text).toEqual([want]);
    }
  });
});

describe("the LyX translation table's rules over arguments", () => {
  it.each(cases)("translates %s", (text, expected) => {
    const { name, args } = commandParts(text);
    expect(translateLyxFunction(name, args)).toEqual(expected);
  });

  // An action or a call is handed to the interface and so always runs;
  // further steps run only when every one of them can.
  it.each(allCases.filter(([, expected]) => expected !== null))("supports %s as its translation says", (text, expected) => {
    const want = expected !== null && "steps" in expected ? expected.steps.every(isCommandSupported) : true;
    expect(isCommandSupported(text)).toBe(want);
  });

  it.each([
    ["selection-paste", true],
    ["ipa-insert", true],
    ["math-macro-unfold", true],
    ["math-size textstyle", true],
    ["math-bigdelim big ( big )", true],
    ["unicode-insert 0x3b1 u+3b2", true],
    ["unicode-insert zz", false],
    ["unicode-insert 110000", false],
    ["dialog-show templates", false],
    ["buffer-switch", false],
    ["ui-toggle statusbar", false],
  ])("answers whether %s is supported: %s", (text, supported) => {
    expect(isCommandSupported(text)).toBe(supported);
  });

  it.each(allCases.filter(([, expected]) => expected !== null && "action" in expected))(
    "names the palette command of %s and describes it by its own name",
    (text, expected) => {
      expect(commandAction(text)).toBe((expected as { action: string }).action);
      const { name } = commandParts(text);
      if (name !== "tessarel-action" && name !== "dialog-show" && name !== "space-insert") {
        expect(describeCommand(text)).toBe(name.replaceAll("-", " "));
      }
    },
  );
});
