/// The palette's fixed items, in registry order: each row is one named
/// action with its label, where it belongs, its keys, and what it runs, or
/// the mark of what it waits for.
import { exportInColour, setExportInColour } from "../export/pdfChoices";
import type { Command } from "prosemirror-state";
import { runCommand } from "../commands/executor";
import { readSettings, type DocSettings } from "../document/settings";
import {
  setFootnotePlace, setLandscape, setLineNumbers, setNumberByKind, setPageNumbers, setQedFilled, setRunningHead, setTextLook, setTwoSided,
} from "../document/settingCommands";
import { textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { t } from "../language/uiLanguage";
import { macrosEvent } from "../macros/macroCommands";
import { askPictureSize, restorePictureProportions } from "../figures/figureOperations";
import { toggleKeepHere } from "../figures/captionCommands";
import { EDIT_PICTURE_EVENT } from "../figures/figureView";
import type { EditorOperations } from "../provider/EditorProvider";
import type { ItemRun, PaletteKind, RunContext } from "./item";
import { waitTexts } from "./waits";
import { requestSettings } from "../settings/settingsRequest";
import { setNoteSideSetting } from "../notes/noteSide";
import { FIND_EVENT } from "../commands/windowEvents";
import { bookmarkNumbers } from "../navigation/bookmarks";
import { labelTarget, suggestedLabel } from "../formulas/equationCommands";
import { ask } from "../ui/askStore";

/// The window event that opens the vertical spacing form.
const BLOCK_SPACE_EVENT = "tessarel-block-space";
/// The window event asking for the side-by-side view (its detail's `how`).
const SIDE_BY_SIDE_EVENT = "tessarel-side-by-side";

/// One row of the fixed table.
export interface FixedItem {
  readonly id: string;
  readonly label: string;
  readonly where: string;
  /// As the standard notation writes them ("Ctrl+Shift+S").
  readonly keys?: string;
  readonly kind?: PaletteKind;
  readonly note?: string;
  readonly opens?: boolean;
  readonly demote?: boolean;
  readonly needs?: string;
  readonly menuItem?: string;
  /// The label while the document is read-only, when it differs.
  readonly readOnlyLabel?: string;
  /// Offered only when this holds.
  readonly when?: (c: RunContext) => boolean;
  readonly waits?: string;
  readonly run?: ItemRun;
}

// Places.
const File = textKey("File"), Edit = textKey("Edit"), Document = textKey("Document"), View = textKey("View");
const Insert = textKey("Insert"), Figure = textKey("Figure"), MathWhere = textKey("Math"), Toolbar = textKey("Toolbar");
const Format = textKey("Format"), Table = textKey("Table"), Settings = textKey("Settings"), ExportPdf = textKey("Export PDF");

// A failed save or export tells the user itself.
const quietly = (run: () => Promise<unknown> | unknown) => {
  void Promise.resolve().then(run).catch(() => {});
};

/// Runs with the active document's operations; false without a document.
const withOps = (f: (ops: EditorOperations) => boolean): ItemRun => ({ ops }) => (ops ? f(ops) : false);
/// Runs a change of the document; false when it is read-only.
const writing = (f: (ops: EditorOperations) => boolean): ItemRun => withOps((ops) => !ops.readOnly && f(ops));
/// Runs a command text of the command table in the active document.
const text = (command: string): ItemRun => writing((ops) => ops.view !== null && runCommand(command, ops.view));
/// Runs an editor command on the document.
const edit = (command: Command): ItemRun => writing((ops) => ops.run(command));
/// Sends a window event that a part of the window answers.
const announce = (event: string, detail?: unknown) => (window.dispatchEvent(new CustomEvent(event, { detail })), true);
const send = (event: string, detail?: unknown): ItemRun => () => announce(event, detail);
/// Flips a yes/no setting of the document.
const flip = (name: keyof DocSettings, set: (on: boolean) => Command): ItemRun =>
  writing((ops) => ops.run(set(!readSettings(ops.core.state.doc.attrs)[name])));
/// An operation another part of the window fills in, when it has.
const optional = (name: string, ...args: unknown[]): ItemRun =>
  withOps((ops) => {
    const f = (ops as unknown as Record<string, unknown>)[name];
    if (typeof f !== "function") return false;
    quietly(() => (f as (...a: unknown[]) => unknown)(...args));
    return true;
  });

/// Runs an operation the insets fill in, answering what it answers; false
/// while it is not there.
const inset = (name: string, ...args: unknown[]): ItemRun =>
  writing((ops) => {
    const f = (ops as unknown as Record<string, unknown>)[name];
    return typeof f === "function" && (f as (...a: unknown[]) => boolean)(...args) === true;
  });

const phantomNote = textKey("room the size of the words, printing nothing");

export const labelTexts = Object.freeze({
  title: textKey("Label"),
  message: textKey("The name a reference points at. Leave it empty to take the label away."),
});

/// "Label…": asks for the label of the equation, figure, table or heading
/// at the caret, offering its suggested label with the caret after it;
/// false when there is nothing there to label.
const askLabel: ItemRun = writing((ops) => {
  const state = ops.core.state;
  if (!labelTarget(state)) return false;
  quietly(async () => {
    const text = await ask({
      title: t(labelTexts.title),
      message: t(labelTexts.message),
      field: { value: suggestedLabel(state), optional: true, caretAtEnd: true },
      confirm: t(labelTexts.title),
      tone: "offer",
    });
    if (text !== null) ops.setLabel(text);
    ops.view?.focus();
  });
  return true;
});

/// The fixed items, in registry order.
export const fixedItems: readonly FixedItem[] = Object.freeze([
  { id: "file.new", label: textKey("New file"), where: File, keys: "Ctrl+N", run: ({ host }) => (host.newDoc(), true) },
  { id: "file.template", label: textKey("New from template…"), where: File, note: textKey("Starts from a copy. The template itself is never written over."), waits: waitTexts.templates },
  { id: "file.open", label: textKey("Open…"), where: File, keys: "Ctrl+O", run: ({ host }) => (host.openPath(), true) },
  { id: "file.newNotebook", label: textKey("New notebook…"), where: File, waits: waitTexts.notebooks },
  { id: "file.openNotebook", label: textKey("Open a notebook…"), where: File, waits: waitTexts.notebooks },
  { id: "file.save", label: textKey("Save"), where: File, keys: "Ctrl+S", run: withOps((ops) => (quietly(() => ops.save()), true)) },
  { id: "file.saveAs", label: textKey("Save As…"), where: File, keys: "Ctrl+Shift+S", run: withOps((ops) => (quietly(() => ops.saveAs()), true)) },
  { id: "file.rename", label: textKey("Rename…"), where: File, opens: true, waits: waitTexts.form },
  { id: "file.saveTemplate", label: textKey("Save as template…"), where: File, note: textKey("Keeps this document to start others from. It is listed under New from template."), waits: waitTexts.templates },
  { id: "file.keepInAccount", label: textKey("Keep a copy in the cloud"), where: File, waits: waitTexts.account },
  { id: "file.sendCopy", label: textKey("Send a copy…"), where: File, waits: waitTexts.account },
  { id: "file.exportTex", label: textKey("Export LaTeX"), where: File, run: optional("exportTex") },
  { id: "file.exportTexPdf", label: textKey("Export PDF through LaTeX"), where: File, run: optional("exportTexPdf") },
  { id: "file.exportPdf", label: textKey("Export PDF"), where: File, keys: "Ctrl+P", run: optional("exportPdf") },
  { id: "edit.copyLatex", label: textKey("Copy as LaTeX"), where: Edit, keys: "Ctrl+Shift+C", run: ({ host }) => host.keyAction({ do: "copyLatex" }) },
  { id: "cite.kind", label: textKey("Citation in the sentence"), where: Edit, run: writing((ops) => ops.toggleCitationKind()) },
  { id: "doc.spacing.own", label: textKey("A line spacing of your own"), where: Document, opens: true, waits: waitTexts.form },
  { id: "doc.textLook.latex", label: textKey("Set the page as LaTeX does"), where: Document, menuItem: textKey("Look"), run: edit(setTextLook("latex")) },
  { id: "doc.textLook.tessarel", label: textKey("Set the page in Tessarel's own look"), where: Document, menuItem: textKey("Look"), run: edit(setTextLook("tessarel")) },
  { id: "doc.blockSpace", label: textKey("Vertical spacing…"), where: Document, opens: true, run: writing(() => announce(BLOCK_SPACE_EVENT)) },
  { id: "doc.headingColor", label: textKey("Heading color…"), where: Document, opens: true, waits: waitTexts.form },
  { id: "doc.tableColor", label: textKey("Table line color…"), where: Document, opens: true, waits: waitTexts.form },
  { id: "doc.noteColor", label: textKey("Note color…"), where: Document, opens: true, waits: waitTexts.form },
  { id: "doc.formulaColor", label: textKey("Formula color…"), where: Document, opens: true, waits: waitTexts.form },
  { id: "doc.linenumbers", label: textKey("Numbered lines"), where: Document, run: flip("lineNumbers", (on) => setLineNumbers(on)) },
  {
    id: "doc.footnoteplace", label: textKey("Footnotes at the foot"), where: Document,
    run: writing((ops) => ops.run(setFootnotePlace(readSettings(ops.core.state.doc.attrs).footnotes === "foot" ? "end" : "foot"))),
  },
  { id: "doc.qedfilled", label: textKey("Filled proof box"), where: Document, run: flip("qedFilled", (on) => setQedFilled(on)) },
  { id: "doc.numberbykind", label: textKey("Number each kind separately"), where: Document, run: flip("numberByKind", (on) => setNumberByKind(on)) },
  { id: "doc.runninghead", label: textKey("Running head"), where: Document, run: flip("runningHead", (on) => setRunningHead(on)) },
  { id: "doc.pagenumbers", label: textKey("Page numbers"), where: Document, run: flip("pageNumbers", (on) => setPageNumbers(on)) },
  { id: "doc.twosided", label: textKey("Two-sided"), where: Document, run: flip("twoSided", (on) => setTwoSided(on)) },
  { id: "doc.landscape", label: textKey("Landscape"), where: Document, run: flip("landscape", (on) => setLandscape(on)) },
  { id: "file.exportColour", label: textKey("In the colors you see"), where: ExportPdf, run: () => (setExportInColour(!exportInColour()), true) },
  { id: "edit.find", label: textKey("Find and replace"), where: Edit, keys: "Ctrl+F", opens: true, run: withOps(() => announce(FIND_EVENT)) },
  { id: "panel.outline", label: textKey("Outline"), where: View, waits: waitTexts.sidePanel },
  { id: "panel.versions", label: textKey("Versions"), where: View, waits: waitTexts.sidePanel },
  { id: "view.notes.auto", label: textKey("Notes where the lines end"), where: View, run: () => setNoteSideSetting("auto") },
  { id: "view.notes.right", label: textKey("Notes on the right"), where: View, run: () => setNoteSideSetting("right") },
  { id: "view.notes.left", label: textKey("Notes on the left"), where: View, run: () => setNoteSideSetting("left") },
  { id: "view.free", label: textKey("Free writing"), where: View, waits: waitTexts.views },
  { id: "view.split", label: textKey("Split the view"), where: View, run: send(SIDE_BY_SIDE_EVENT, { how: "toggle" }) },
  { id: "app.whatsNew", label: textKey("What's new"), where: Document, opens: true, waits: waitTexts.whatsNew },
  { id: "app.discover", label: textKey("Discover features…"), where: Document, opens: true, waits: waitTexts.whatsNew },
  { id: "view.swapSides", label: textKey("Swap sides"), where: View, run: send(SIDE_BY_SIDE_EVENT, { how: "swap" }) },
  { id: "tools.chktex", label: textKey("Check the LaTeX"), where: Document, waits: waitTexts.chktex },
  { id: "panel.writing", label: textKey("Proofing"), where: View, waits: waitTexts.sidePanel },
  { id: "panel.recent", label: textKey("Recent files"), where: View, waits: waitTexts.sidePanel },
  { id: "app.measureSpeed", label: textKey("Measure Tessarel's speed"), where: View, waits: waitTexts.speed },
  { id: "insert.math", label: textKey("Inline equation"), where: Insert, keys: "Ctrl+M", opens: true, run: writing((ops) => ops.insertMath(false)) },
  { id: "insert.displayMath", label: textKey("Display equation"), where: Insert, keys: "Ctrl+Shift+M", opens: true, run: writing((ops) => ops.insertMath(true)) },
  { id: "insert.image", label: textKey("Figure"), where: Insert, run: writing((ops) => typeof ops.insertImage === "function" && (quietly(() => (ops.insertImage as () => Promise<boolean>)()), true)) },
  { id: "insert.table", label: textKey("Table"), where: Insert, run: text("tabular-insert 2 2") },
  { id: "math.rowGap", label: textKey("Spacing between a formula's lines…"), where: Document, run: withOps((ops) => (ops.askFormulaSpacing(), true)) },
  {
    id: "caption.number", label: textKey("Numbered caption"), where: Figure,
    run: writing((ops) => typeof ops.toggleCaptionNumber === "function" && (ops.toggleCaptionNumber as () => boolean)()),
  },
  { id: "caption.rename", label: textKey("Rename the caption…"), where: Figure, run: writing((ops) => typeof ops.renameCaption === "function" && (quietly(() => (ops.renameCaption as () => Promise<boolean>)()), true)) },
  { id: "figure.edit", label: textKey("Edit picture…"), where: Figure, run: writing((ops) => ops.view !== null && (window.dispatchEvent(new CustomEvent(EDIT_PICTURE_EVENT, { detail: { view: ops.view } })), true)) },
  { id: "figure.width", label: textKey("Picture width…"), where: Figure, run: writing((ops) => askPictureSize(ops, "width")) },
  { id: "figure.height", label: textKey("Picture height…"), where: Figure, run: writing((ops) => askPictureSize(ops, "height")) },
  { id: "figure.proportions", label: textKey("Restore proportions"), where: Figure, run: writing((ops) => restorePictureProportions(ops)) },
  { id: "figure.read", label: textKey("Read the picture"), where: Figure, waits: waitTexts.assistant },
  { id: "figure.readCarefully", label: textKey("Read the picture carefully"), where: Figure, waits: waitTexts.assistant },
  { id: "figure.here", label: textKey("Keep it exactly here"), where: Figure, run: edit(toggleKeepHere) },
  { id: "insert.code", label: textKey("Program"), where: Insert, waits: waitTexts.programs },
  { id: "insert.lineBreak", label: textKey("Line break"), where: Insert, keys: "Ctrl+Return", run: text("newline-insert newline") },
  { id: "heading.listInContents", label: textKey("List in the contents"), where: Insert, waits: waitTexts.form },
  { id: "heading.contentsEntry", label: textKey("Contents entry…"), where: Insert, waits: waitTexts.form },
  { id: "reasoning.title", label: textKey("Theorem title…"), where: Insert, waits: waitTexts.form },
  { id: "math.draw", label: textKey("Draw a symbol…"), where: MathWhere, waits: waitTexts.symbols },
  { id: "math.ask", label: textKey("Say it in words…"), where: MathWhere, demote: true, waits: waitTexts.assistant },
  {
    id: "math.numberLine", label: textKey("Number this line"), where: MathWhere, keys: "Ctrl+Shift+N", demote: true,
    needs: textKey("Put the caret on a line of an equation with several lines first."),
    run: writing((ops) => ops.toggleEquationLineNumber()),
  },
  { id: "insert.importMacros", label: textKey("Import macros from a file…"), where: Document, run: optional("importMacros") },
  { id: "insert.functions", label: textKey("Named functions…"), where: Insert, waits: waitTexts.functions },
  { id: "insert.footnote", label: textKey("Footnote"), where: Insert, run: text("footnote-insert") },
  { id: "insert.comment", label: textKey("Comment"), where: Insert, waits: waitTexts.sidePanel },
  { id: "insert.branch", label: textKey("Branch"), where: Insert, run: inset("insertBranch", "") },
  { id: "insert.marginal", label: textKey("Margin note"), where: Insert, note: textKey("Printed beside the text rather than at the foot of the page."), run: inset("insertMarginal") },
  {
    id: "doc.readOnly", label: textKey("Stop editing this document"), readOnlyLabel: textKey("Edit this document again"), where: Document,
    note: textKey("A stray key cannot change a paper you have finished. It is not saved with the document."),
    run: withOps((ops) => (ops.setReadOnly(!ops.readOnly), true)),
  },
  { id: "insert.phantom.full", label: textKey("Phantom"), where: Insert, note: phantomNote, waits: waitTexts.insets },
  { id: "insert.phantom.h", label: textKey("Horizontal phantom"), where: Insert, note: textKey("Its width, and no height."), waits: waitTexts.insets },
  { id: "insert.phantom.v", label: textKey("Vertical phantom"), where: Insert, note: textKey("Its height, and no width."), waits: waitTexts.insets },
  { id: "insert.indexlist", label: textKey("Index"), where: Document, note: textKey("Every marked word, with the pages it is on."), waits: waitTexts.insets },
  { id: "insert.nomenclist", label: textKey("List of symbols"), where: Insert, note: textKey("Every symbol you have recorded, in order."), waits: waitTexts.insets },
  { id: "insert.child", label: textKey("Chapter from another file"), where: Document, note: textKey("Its words are kept in that file; this document saves only the link to it."), run: writing((ops) => typeof ops.insertChild === "function" && (quietly(() => (ops.insertChild as () => Promise<boolean>)()), true)) },
  { id: "insert.note", label: textKey("Note (not printed)"), where: Insert, note: textKey("Kept in the document and left out of the PDF."), run: text("note-insert") },
  { id: "insert.ert", label: textKey("Raw LaTeX"), where: Insert, note: textKey("Raw LaTeX, passed through untouched."), run: text("ert-insert") },
  { id: "insert.link", label: textKey("Hyperlink"), where: Insert, keys: "Ctrl+Shift+K", opens: true, run: writing((ops) => ops.insertLink()) },
  { id: "outline.promote", label: textKey("Promote section"), where: Edit, keys: "Alt+P ←", needs: textKey("Put the caret in a section that can be promoted."), run: text("outline-out") },
  { id: "outline.demote", label: textKey("Demote section"), where: Edit, keys: "Alt+P →", needs: textKey("Put the caret in a section that can be demoted."), run: text("outline-in") },
  { id: "note.openAll", label: textKey("Open every note"), where: Insert, needs: textKey("There is no closed note to open."), run: inset("setAllNotesOpen", true) },
  { id: "note.closeAll", label: textKey("Close every note"), where: Insert, needs: textKey("There is no open note to close."), run: inset("setAllNotesOpen", false) },
  { id: "insert.bibliography", label: textKey("Bibliography"), where: Document, opens: true, run: writing((ops) => ops.insertBibliography()) },
  { id: "document.references", label: textKey("Edit references…"), where: Document, waits: waitTexts.references },
  { id: "insert.bibFile", label: textKey("References from a .bib file…"), where: Document, waits: waitTexts.references },
  {
    id: "nav.bookmark.clear", label: textKey("Clear the bookmarks"), where: Edit,
    when: ({ ops, assume }) => (assume ? assume.bookmarks.length > 0 : ops?.core?.state !== undefined && bookmarkNumbers(ops.core.state).length > 0),
    run: withOps((ops) => ops.clearBookmarks()),
  },
  { id: "nav.bookmark.set", label: textKey("Put a bookmark here"), where: Edit, run: withOps((ops) => ops.setBookmark(freeBookmark(ops))) },
  { id: "insert.appendix", label: textKey("Start the appendix here"), where: Document, run: inset("insertAppendix") },
  { id: "insert.hrule", label: textKey("Horizontal line"), where: Insert, run: inset("insertHorizontalLine") },
  { id: "insert.pageBreak", label: textKey("Page break"), where: Insert, run: text("newpage-insert") },
  { id: "insert.page", label: textKey("Add page"), where: Insert, run: inset("appendPage") },
  {
    id: "document.preamble", label: textKey("LaTeX preamble…"), where: Document,
    note: textKey("Packages and definitions for this document. They go into the exported LaTeX and into every drawing."), waits: waitTexts.form,
  },
  { id: "insert.macros", label: textKey("Macros and environments…"), where: Document, opens: true, run: withOps(() => announce(macrosEvent)) },
  { id: "layout.declare", label: textKey("Declare your own…"), where: Document, waits: waitTexts.form },
  { id: "insert.graph", label: textKey("Graph"), where: Insert, waits: waitTexts.graphs },
  { id: "insert.graph3d", label: textKey("3D graph"), where: Insert, waits: waitTexts.graphs },
  { id: "insert.drawing", label: textKey("Drawing"), where: Insert, run: inset("insertDrawing") },
  { id: "mark.bold", label: textKey("Bold"), where: Toolbar, keys: "Ctrl+B", run: writing((ops) => ops.toggleMark("strong")) },
  { id: "mark.italic", label: textKey("Italic"), where: Toolbar, keys: "Ctrl+I", run: writing((ops) => ops.toggleMark("em")) },
  { id: "mark.underline", label: textKey("Underline"), where: Toolbar, keys: "Ctrl+U", run: writing((ops) => ops.toggleMark("underline")) },
  { id: "mark.strike", label: textKey("Strikeout"), where: Format, run: writing((ops) => ops.toggleMark("strikeout")) },
  { id: "mark.highlight", label: textKey("Highlight"), where: Format, run: writing((ops) => ops.toggleMark("highlight")) },
  { id: "mark.noun", label: textKey("Small caps"), where: Format, run: writing((ops) => ops.toggleMark("noun")) },
  { id: "case.capitalize", label: textKey("Capitalize"), where: Edit, run: writing((ops) => ops.changeCase("capitalize")) },
  { id: "case.upper", label: textKey("Uppercase"), where: Edit, run: writing((ops) => ops.changeCase("upper")) },
  { id: "case.lower", label: textKey("Lowercase"), where: Edit, run: writing((ops) => ops.changeCase("lower")) },
  { id: "case.invert", label: textKey("Invert case"), where: Edit, run: writing((ops) => ops.changeCase("invert")) },
  { id: "format.clear", label: textKey("Clear formatting"), where: Format, run: writing((ops) => ops.clearFormatting()) },
  { id: "doc.codeTheme", label: textKey("Code colors…"), where: Document, opens: true, waits: waitTexts.programs },
  { id: "math.makeMacro", label: textKey("Make a macro of this…"), where: MathWhere, waits: waitTexts.form },
  { id: "math.derivative", label: textKey("Differentiate"), where: MathWhere, waits: waitTexts.calculus },
  { id: "math.integral", label: textKey("Integrate"), where: MathWhere, waits: waitTexts.calculus },
  { id: "math.calculate", label: textKey("Calculate"), where: MathWhere, waits: waitTexts.calculus },
  {
    id: "math.vertical", label: textKey("Lay out vertically"), where: MathWhere,
    note: textKey("Works on a sum in a formula or written as ordinary text — put the caret in 123 × 45."), waits: waitTexts.calculus,
  },
  { id: "math.explain", label: textKey("Explain this step"), where: MathWhere, waits: waitTexts.calculus },
  { id: "math.number", label: textKey("Number equation"), where: MathWhere, needs: textKey("Put the caret on a displayed equation first."), run: writing((ops) => ops.toggleEquationNumber()) },
  { id: "math.fitLines", label: textKey("Fit the lines to the page"), where: MathWhere, run: writing((ops) => (quietly(() => ops.fitFormulaLines()), true)) },
  { id: "insert.label", label: textKey("Label…"), where: Insert, opens: true, needs: textKey("Put the caret on a heading, an equation, a figure or a table to label it."), run: askLabel },
  { id: "math.ref", label: textKey("Cross-reference"), where: Insert, opens: true, waits: waitTexts.form },
  { id: "cell.shade", label: textKey("Shade the cell…"), where: Table, opens: true, menuItem: textKey("Shading"), needs: textKey("Put the caret in a table first."), waits: waitTexts.form },
  { id: "view.fullscreen", label: textKey("Fullscreen"), where: View, keys: "F11", run: ({ host }) => host.keyAction({ do: "fullscreen" }) },
  {
    id: "view.notices", label: textKey("Go to the notices"), where: View, keys: "F6",
    run: ({ host }) => {
      // The notice may still be arriving: look on the next frame.
      requestAnimationFrame(() => {
        if (!host.keyAction({ do: "notices" })) toast(t(noNotice), "info");
      });
      return true;
    },
  },
  { id: "view.zoomIn", label: textKey("Zoom in"), where: View, keys: "Ctrl+=", run: ({ host }) => (host.zoom("view.zoomIn"), true) },
  { id: "view.zoomOut", label: textKey("Zoom out"), where: View, keys: "Ctrl+-", run: ({ host }) => (host.zoom("view.zoomOut"), true) },
  { id: "view.zoomReset", label: textKey("Actual size"), where: View, keys: "Ctrl+0", run: ({ host }) => (host.zoom("view.zoomReset"), true) },
  { id: "view.fitWidth", label: textKey("Fit the width"), where: View, run: ({ host }) => (host.zoom("view.fitWidth"), true) },
  { id: "view.fitPage", label: textKey("Fit the page"), where: View, run: ({ host }) => (host.zoom("view.fitPage"), true) },
  { id: "settings.open", label: textKey("Settings"), where: Document, keys: "Ctrl+,", kind: "setting", run: () => (requestSettings({ keep: true }), true) },
  { id: "settings.appearance", label: textKey("Appearance"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "appearance", keep: true }), true) },
  { id: "settings.editor", label: textKey("Editor"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "editor", keep: true }), true) },
  { id: "settings.assistant", label: textKey("Assistant"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "assistant", keep: true }), true) },
  { id: "settings.working", label: textKey("Calculations"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "working", keep: true }), true) },
  { id: "settings.uses", label: textKey("What Tessarel can use"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "uses", keep: true }), true) },
  { id: "settings.account", label: textKey("Account"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "account", keep: true }), true) },
  { id: "settings.about", label: textKey("About Tessarel"), where: Settings, kind: "setting", run: () => (requestSettings({ pane: "about", keep: true }), true) },
  { id: "settings.shortcuts", label: textKey("Make a keyboard shortcut…"), where: Settings, waits: waitTexts.settingsParts },
  { id: "settings.importShortcuts", label: textKey("Import shortcuts from a .bind file…"), where: Settings, waits: waitTexts.settingsParts },
  { id: "settings.report", label: textKey("Report a problem…"), where: Settings, waits: waitTexts.settingsParts },
  { id: "settings.macroLibrary", label: textKey("Import macros for every document…"), where: Settings, waits: waitTexts.settingsParts },
  { id: "app.suggest", label: textKey("Suggest a feature"), where: Settings, waits: waitTexts.suggest },
] satisfies readonly FixedItem[]);

const noNotice = textKey("No notice is showing.");


/// The first bookmark slot 1–9 not in use, else 1.
export function freeBookmark(ops: EditorOperations): number {
  const used = new Set(ops.core?.state ? bookmarkNumbers(ops.core.state) : []);
  for (let n = 1; n <= 9; n++) if (!used.has(n)) return n;
  return 1;
}
