/// The translation of LyX's function names into the system's own actions:
/// palette commands, calls that only the interface can serve, or further
/// command texts. LyX's names are used exactly as LyX spells them.

/// What a LyX function stands for here.
export type LyxTranslation =
  /// Run the palette command with this id.
  | { readonly action: string }
  /// A request only the interface can serve (see the calls of the interface).
  | { readonly call: string; readonly args?: readonly string[] }
  /// Run these command texts in turn through the executor.
  | { readonly steps: readonly string[] };

/// A row of the table: a fixed result, or a rule over the arguments that
/// may give nothing (the function is then not translated).
export type LyxRule = LyxTranslation | ((args: readonly string[]) => LyxTranslation | null);

const action = (id: string): LyxTranslation => ({ action: id });
const call = (name: string, args?: readonly string[]): LyxTranslation => (args === undefined ? { call: name } : { call: name, args: [...args] });
const steps = (...texts: string[]): LyxTranslation => ({ steps: texts });

/// The first argument, lower-cased; empty without arguments.
const word = (args: readonly string[]) => (args[0] ?? "").toLowerCase();

/// A rule choosing by the first argument (lower-cased) from a table.
const byWord = (choices: Readonly<Record<string, LyxTranslation>>) => (args: readonly string[]) =>
  Object.hasOwn(choices, word(args)) ? choices[word(args)] : null;

/// The dialogs `dialog-show` names, by their LyX name.
export const dialogNames: Readonly<Record<string, LyxTranslation>> = Object.freeze({
  prefs: action("settings.open"),
  toc: action("panel.outline"),
  versions: action("panel.versions"),
  spellchecker: action("panel.writing"),
  aboutlyx: action("settings.about"),
  print: action("file.exportPdf"),
  sendto: action("file.exportPdf"),
  ref: call("reference"),
  label: steps("label-insert"),
  citation: call("citation"),
  bibtex: action("insert.bibFile"),
  symbols: steps("toolbar-toggle math"),
  document: call("menu", ["document"]),
  character: call("menu", ["format"]),
  tabular: call("menu", ["table"]),
  mathmatrix: steps("math-matrix 2 2"),
  include: action("insert.child"),
});

/// The insets `dialog-show-new-inset` names, by their LyX name.
export const newInsetNames: Readonly<Record<string, LyxTranslation>> = Object.freeze({
  ref: call("reference"),
  graphics: action("insert.image"),
  citation: call("citation"),
  box: action("insert.box.rect"),
  href: action("insert.link"),
  index: call("index"),
  nomenclature: call("nomenclature"),
  tabular: action("insert.table"),
  listings: action("insert.code"),
  space: action("insert.hspace.quad"),
  vspace: action("insert.vspace.medskip"),
  ert: action("insert.ert"),
  note: action("insert.note"),
  phantom: action("insert.phantom.full"),
  branch: action("insert.branch"),
  label: steps("label-insert"),
  include: action("insert.child"),
  line: action("insert.hrule"),
  bibtex: action("insert.bibFile"),
});

const texExports = new Set(["latex", "pdflatex", "xetex", "luatex", "platex", "literate"]);
const namedSpaces = new Set([
  "quad", "qquad", "enspace", "enskip", "visible", "hfill", "dotfill", "hrulefill", "leftarrowfill", "rightarrowfill",
  "upbracefill", "downbracefill",
]);
const negativeSpaces: Readonly<Record<string, string>> = {
  negthinspace: "insert.hspace.negthin",
  negmedspace: "insert.hspace.negmed",
  negthickspace: "insert.hspace.negthick",
  "hfill*": "insert.hspace.hfillstar",
};
const fields: Readonly<Record<string, string>> = {
  date: "insert.field.date",
  "date fixdate": "insert.field.fixdate",
  "date moddate": "insert.field.fixdate",
  time: "insert.field.time",
  "time fixtime": "insert.field.fixtime",
  "time modtime": "insert.field.fixtime",
};
const formulaStyles = new Set(["displaystyle", "textstyle", "scriptstyle", "scriptscriptstyle"]);

/// The highest code point Unicode has.
const lastCodePoint = 0x10ffff;

/// The character an argument of `unicode-insert` names: 1 to 6 hexadecimal
/// digits, optionally after "0x" or "u+" (any case), naming a code point not
/// above 10FFFF. A surrogate half is refused too: alone it is no character,
/// and text holding one cannot be saved intact.
export function codePointArgument(arg: string): string | null {
  const m = /^(?:0x|u\+)?([0-9a-f]{1,6})$/i.exec(arg);
  if (!m) return null;
  const code = parseInt(m[1], 16);
  if (code > lastCodePoint || (code >= 0xd800 && code <= 0xdfff)) return null;
  return String.fromCodePoint(code);
}

const floats = byWord({ figure: action("insert.image"), table: action("insert.table"), algorithm: action("insert.code"), listing: action("insert.code") });
const tabClose = call("tab-close");

/// The translation table: every LyX function name the system translates,
/// with its result or its rule.
export const lyxFunctionTable: ReadonlyMap<string, LyxRule> = new Map<string, LyxRule>([
  ["tessarel-action", (args) => (args.length > 0 ? action(args[0]) : null)],
  ["buffer-new", action("file.new")],
  ["buffer-new-template", action("file.template")],
  ["lyxfiles-open", action("file.template")],
  ["file-open", action("file.open")],
  ["buffer-import", action("file.open")],
  ["buffer-write", action("file.save")],
  ["buffer-write-as", action("file.saveAs")],
  ["buffer-write-as-template", action("file.saveTemplate")],
  ["buffer-write-all", call("save-all")],
  ["buffer-export", (args) => action(texExports.has(word(args)) ? "file.exportTex" : "file.exportPdf")],
  ["buffer-export-as", (args) => action(texExports.has(word(args)) ? "file.exportTex" : "file.exportPdf")],
  ["buffer-chktex", action("tools.chktex")],
  ["error-next", action("tools.chktex")],
  ["errors-show", action("tools.chktex")],
  ["buffer-toggle-read-only", action("doc.readOnly")],
  ["buffer-reload", call("revert")],
  ["buffer-close", tabClose],
  ["view-close", tabClose],
  ["buffer-close-all", call("tab-close-all")],
  ["buffer-next", call("tab-next")],
  ["buffer-previous", call("tab-previous")],
  ["buffer-move-next", call("tab-move", ["1"])],
  ["buffer-move-previous", call("tab-move", ["-1"])],
  ["buffer-switch", (args) => (args.length > 0 ? call("tab-switch", args) : null)],
  [
    "buffer-language",
    (args) => {
      const w = word(args);
      if (w.startsWith("hebrew")) return action("doc.language.he");
      if (w.startsWith("english")) return action("doc.language.en");
      if (w.startsWith("arabic")) return action("doc.language.ar");
      return null;
    },
  ],
  ["buffer-zoom", (args) => (args.length > 0 ? call("zoom", args) : action("view.zoomReset"))],
  ["view-split", call("split")],
  ["tab-group-close", call("unsplit")],
  ["tab-group-next", call("other-pane")],
  ["tab-group-previous", call("other-pane")],
  ["selection-paste", steps("paste")],
  ["primary-selection-paste", steps("paste")],
  ["ui-toggle", byWord({ fullscreen: action("view.fullscreen") })],
  [
    "menu-open",
    byWord({
      file: call("menu", ["file"]),
      edit: call("menu", ["edit"]),
      view: call("menu", ["view"]),
      insert: call("menu", ["insert"]),
      document: call("menu", ["document"]),
      layout: call("menu", ["style"]),
    }),
  ],
  ["command-execute", call("palette")],
  ["help-open", call("palette")],
  ["drop-layouts-choice", call("palette", [":"])],
  ["dialog-show", byWord(dialogNames)],
  ["dialog-toggle", (args) => (args.length > 0 ? byWord(dialogNames)(args) : action("panel.outline"))],
  ["dialog-show-new-inset", byWord(newInsetNames)],
  ["message", (args) => call("message", args)],
  [
    "textclass-apply",
    (args) => (["article", "report", "book", "letter"].includes(word(args)) ? action(`doc.class.${word(args)}`) : null),
  ],
  [
    "layout-module-add",
    (args) => {
      const w = word(args);
      if (w.includes("theorem")) return action("doc.module.theorems");
      if (w.includes("front") || w.includes("title")) return action("doc.module.frontmatter");
      return null;
    },
  ],
  ["layout-toggle", (args) => (args.length > 0 ? call("layout-toggle", args) : null)],
  ["appendix", action("insert.appendix")],
  ["argument-insert", call("menu", ["document"])],
  ["bibtex-database-add", action("insert.bibFile")],
  ["bookmark-clear", call("bookmarks-clear")],
  ["branch-add-insert", (args) => call("branch-insert", args)],
  ["branch-insert", (args) => call("branch-insert", args)],
  ["branch-add", (args) => call("branch-insert", args)],
  ["branch-activate", (args) => (args.length > 0 ? call("branch-toggle", args) : null)],
  ["branch-deactivate", (args) => (args.length > 0 ? call("branch-toggle", args) : null)],
  ["branches-rename", (args) => (args.length >= 2 ? call("branch-rename", args) : null)],
  [
    "box-insert",
    byWord({
      "": action("insert.box.rect"),
      boxed: action("insert.box.rect"),
      frameless: action("insert.box.frameless"),
      ovalbox: action("insert.box.oval"),
      ovalbox_thick: action("insert.box.ovalthick"),
      "ovalbox-thick": action("insert.box.ovalthick"),
      shadowbox: action("insert.box.shadow"),
      doublebox: action("insert.box.double"),
      shaded: action("insert.box.shaded"),
    }),
  ],
  ["float-insert", floats],
  ["float-wide-insert", floats],
  ["wrap-insert", floats],
  [
    "float-list-insert",
    byWord({
      figure: action("insert.contents.figures"),
      table: action("insert.contents.tables"),
      algorithm: action("insert.contents.listings"),
      listing: action("insert.contents.listings"),
    }),
  ],
  ["index-insert", call("index")],
  ["index-print", action("insert.indexlist")],
  ["nomencl-insert", call("nomenclature")],
  ["nomencl-print", action("insert.nomenclist")],
  ["nomenclature-print", action("insert.nomenclist")],
  ["marginalnote-insert", action("insert.marginal")],
  [
    "phantom-insert",
    (args) => action(word(args) === "hphantom" ? "insert.phantom.h" : word(args) === "vphantom" ? "insert.phantom.v" : "insert.phantom.full"),
  ],
  ["citation-insert", (args) => call("citation", args)],
  ["reference-insert", (args) => call("reference", args)],
  ["label-goto", (args) => call("label-goto", args)],
  [
    "space-insert",
    (args) => {
      const w = word(args);
      if (namedSpaces.has(w)) return action(`insert.hspace.${w}`);
      return Object.hasOwn(negativeSpaces, w) ? action(negativeSpaces[w]) : null;
    },
  ],
  [
    "info-insert",
    (args) => {
      const first = word(args);
      const rest = args.slice(1).join(" ").toLowerCase();
      if (first === "buffer" && rest.includes("name")) return action("insert.field.filename");
      const both = `${first} ${rest}`;
      if (Object.hasOwn(fields, both)) return action(fields[both]);
      return Object.hasOwn(fields, first) ? action(fields[first]) : null;
    },
  ],
  ["tabular-style-insert", (args) => call("table", args.slice(1))],
  ["word-upcase", action("case.upper")],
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
  ["change-reject", call("changes-explain", ["reject"])],
  ["all-changes-reject", call("changes-explain", ["reject"])],
  ["all-changes-accept", call("changes-explain", ["accept"])],
  ["spelling-continuously", action("panel.writing")],
  ["spelling-add", action("panel.writing")],
  ["spelling-add-local", action("panel.writing")],
  ["spelling-ignore", action("panel.writing")],
  [
    "unicode-insert",
    (args) => {
      if (args.length === 0) return null;
      const chars = args.map(codePointArgument);
      return chars.every((c) => c !== null) ? steps(`self-insert ${chars.join("")}`) : null;
    },
  ],
  ["script-insert", byWord({ subscript: steps("math-subscript"), superscript: steps("math-superscript") })],
  ["math-ams-matrix", (args) => steps(["math-matrix", ...args].join(" "))],
  ["math-size", (args) => (formulaStyles.has(word(args)) ? steps(`math-insert \\${word(args)}`) : null)],
  [
    "math-bigdelim",
    (args) => (args.length === 4 ? steps(`math-insert \\${args[0]}${args[1]}`, `math-insert \\${args[2]}${args[3]}`, "char-left") : null),
  ],
  ["math-macro-unfold", steps("math-macro-fold")],
  ["math-macro", action("insert.macros")],
  ["math-extern", action("math.calculate")],
  ["ipa-insert", steps("toolbar-toggle math")],
  ["ipamacro-insert", steps("toolbar-toggle math")],
]);

/// The translation of a LyX function with its arguments, or null when the
/// function is not in the table or its rule gives nothing for them.
export function translateLyxFunction(name: string, args: readonly string[]): LyxTranslation | null {
  const rule = lyxFunctionTable.get(name);
  if (rule === undefined) return null;
  return typeof rule === "function" ? rule(args) : rule;
}
