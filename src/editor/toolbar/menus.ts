/// The toolbar's menus as tables of palette ids: what each menu lists, in
/// its order. Labels and keys come from the registry; an entry names its
/// own words only where the menu says it otherwise than the palette (a
/// form that opens takes "…"). Every entry runs through the command
/// table's bind step, never an editor function of its own.
import { textKey } from "../language/uiLanguage";

/// What an entry's tick or greying reads of the window.
export interface MenuState {
  /// Documents open, and whether two are side by side.
  readonly documents: number;
  readonly sideBySide: boolean;
  /// The notes' side setting ("auto", "right", "left").
  readonly notesSide: string;
  /// The active document was saved before, and has unsaved changes.
  readonly saved: boolean;
  readonly dirty: boolean;
}

export type MenuEntry =
  | {
      readonly kind: "item";
      /// A palette id, or the name of a command-table call.
      readonly id: string;
      readonly label?: string;
      readonly note?: string;
      /// It is a toggle: its tick.
      readonly on?: (s: MenuState) => boolean;
      readonly disabled?: (s: MenuState) => boolean;
      /// Listed only when this holds.
      readonly when?: (s: MenuState) => boolean;
      /// The id is a call of the command table, not a palette id.
      readonly call?: boolean;
    }
  | { readonly kind: "section"; readonly title: string }
  /// Every registry item whose id starts with the prefix, in registry order.
  | { readonly kind: "family"; readonly prefix: string; readonly at_most?: number };

const item = (id: string, more: Omit<Extract<MenuEntry, { kind: "item" }>, "kind" | "id"> = {}): MenuEntry => ({ kind: "item", id, ...more });
const section = (title: string): MenuEntry => ({ kind: "section", title });
const family = (prefix: string, at_most?: number): MenuEntry => ({ kind: "family", prefix, ...(at_most ? { at_most } : {}) });

/// The menus of the first row, by name.
export const menuTables: Readonly<Record<"file" | "edit" | "view" | "document", readonly MenuEntry[]>> = Object.freeze({
  file: [
    item("file.new", { label: textKey("New") }),
    item("file.template"),
    item("file.open", { note: textKey(".tsrl, Word, LaTeX, Markdown…") }),
    item("panel.recent", { label: textKey("Open recent…") }),
    item("file.newNotebook"),
    item("file.openNotebook"),
    item("file.save"),
    item("file.saveAs"),
    item("file.rename"),
    item("file.saveTemplate"),
    item("revert", { call: true, label: textKey("Revert to saved"), when: (s) => s.saved, disabled: (s) => !s.dirty }),
    item("file.keepInAccount", { on: () => false }),
    item("file.sendCopy"),
    item("file.exportTex", { label: textKey("Export LaTeX…") }),
    item("file.exportTexPdf", { label: textKey("Export PDF through LaTeX…") }),
    item("file.exportPdf", { label: textKey("Export PDF…") }),
  ],
  edit: [
    item("edit.find"),
    item("edit.copyLatex", { note: textKey("The selection as source, with no preamble") }),
    item("case.capitalize"),
    item("case.upper"),
    item("case.lower"),
    item("case.invert"),
    item("cite.kind", { note: textKey("Halvek (1907), rather than (Halvek, 1907)") }),
    item("outline.promote"),
    item("outline.demote"),
    item("nav.bookmark.set"),
    item("nav.bookmark.clear"),
  ],
  view: [
    item("view.zoomIn"),
    item("view.zoomOut"),
    item("view.zoomReset"),
    item("view.fitWidth"),
    item("view.fitPage"),
    item("view.fullscreen"),
    item("view.notices"),
    item("view.free", { on: () => false }),
    item("view.split", { on: (s) => s.sideBySide, disabled: (s) => s.documents < 2 && !s.sideBySide }),
    item("view.swapSides", { when: (s) => s.sideBySide }),
    section(textKey("Notes beside the page")),
    item("view.notes.auto", { label: textKey("Where the lines end"), on: (s) => s.notesSide === "auto" }),
    item("view.notes.right", { label: textKey("On the right"), on: (s) => s.notesSide === "right" }),
    item("view.notes.left", { label: textKey("On the left"), on: (s) => s.notesSide === "left" }),
    item("panel.outline"),
    item("panel.versions"),
    item("panel.writing"),
    item("panel.recent"),
  ],
  document: [
    section(textKey("This document is")),
    family("doc.class."),
    section(textKey("Modules")),
    family("doc.module."),
    section(textKey("Text")),
    family("doc.language."),
    family("doc.fontsize."),
    family("doc.spacing."),
    item("doc.blockSpace"),
    family("doc.parasep."),
    item("doc.textLook.tessarel", { label: textKey("Tessarel"), note: textKey("The app's own: roomy lines") }),
    item("doc.textLook.latex", { label: textKey("LaTeX"), note: textKey("As LaTeX sets a page: close lines, and Latin Modern unless the document has a face of its own") }),
    family("doc.columns."),
    section(textKey("Colors")),
    item("doc.headingColor"),
    item("doc.tableColor"),
    item("doc.noteColor"),
    item("doc.formulaColor"),
    family("doc.face.", 8),
    item("font.choose"),
    item("font.hebrew"),
    item("font.arabic"),
    item("font.forNew"),
    section(textKey("Headings")),
    family("doc.numberdepth."),
    family("doc.listdepth."),
    section(textKey("Theorems and proofs")),
    item("doc.numberbykind", { note: textKey("Theorem 1, Lemma 1 rather than Theorem 1, Lemma 2") }),
    item("doc.qedfilled", { note: textKey("■ rather than □, in the editor and in the PDF alike") }),
    section(textKey("Paper")),
    family("doc.paper."),
    item("doc.landscape"),
    item("doc.twosided", { note: textKey("the margins swap from page to page") }),
    family("doc.margins."),
    section(textKey("On every page")),
    item("doc.pagenumbers"),
    item("doc.runninghead", { note: textKey("the title, at the top of every page but the first") }),
    item("doc.linenumbers"),
    item("doc.footnoteplace"),
    section(textKey("Citations")),
    family("doc.cite."),
    section(textKey("Programs")),
    item("doc.codeTheme"),
    section(textKey("Formulas")),
    item("math.rowGap"),
    section(textKey("Branches")),
    family("doc.branch."),
    section(textKey("Lists and references")),
    family("insert.contents."),
    item("insert.nomenclist"),
    item("insert.indexlist"),
    item("insert.bibFile"),
    item("insert.bibliography"),
    item("document.references"),
    section(textKey("Structure")),
    item("insert.appendix"),
    item("insert.child"),
    section(textKey("LaTeX")),
    item("insert.macros"),
    item("document.preamble"),
    item("tools.chktex"),
    item("layout.declare"),
    section(""),
    item("doc.readOnly"),
    item("settings.open"),
    item("app.discover"),
    item("app.whatsNew"),
  ],
});

/// The menus of the first row in their order, with the words of their buttons.
export const firstRowMenus = Object.freeze([
  { name: "file", label: textKey("File") },
  { name: "edit", label: textKey("Edit") },
  { name: "view", label: textKey("View") },
  { name: "document", label: textKey("Document") },
] as const);

/// A row of a drawn menu.
export type MenuRow =
  | { readonly kind: "section"; readonly title: string }
  /// A place in the rows for a control the menu's owner draws (a row of chips).
  | { readonly kind: "slot"; readonly name: string }
  | {
      readonly kind: "item";
      readonly id: string;
      readonly label: string;
      readonly keys?: string;
      readonly note?: string;
      readonly on?: boolean;
      readonly disabled?: boolean;
      readonly call?: boolean;
      /// A command-table text the row runs on the active document instead of an id.
      readonly command?: string;
    };

/// What resolving reads of a registry item.
export interface RegistryEntry {
  readonly id: string;
  readonly keys?: string;
  readonly note?: string;
  /// The label as the interface shows it, and the menu's own word for it.
  readonly shown: string;
  readonly menuItem?: string;
}

/// The rows of a menu: each entry taken from the registry as it is now (an
/// id the registry does not offer now is left out; a call keeps its own
/// words), a family as the registry's items of its prefix, and a section
/// with nothing under it left out. `translate` gives a text of the
/// interface language.
export function resolveMenu(
  entries: readonly MenuEntry[],
  registry: readonly RegistryEntry[],
  state: MenuState,
  translate: (text: string) => string,
): MenuRow[] {
  const byId = new Map(registry.map((r) => [r.id, r]));
  const rows: MenuRow[] = [];
  const item = (r: RegistryEntry, label?: string, more: Partial<Extract<MenuRow, { kind: "item" }>> = {}): MenuRow => ({
    kind: "item",
    id: r.id,
    label: label ? translate(label) : r.menuItem ? translate(r.menuItem) : r.shown,
    ...(r.keys ? { keys: r.keys } : {}),
    ...(r.note ? { note: translate(r.note) } : {}),
    ...more,
  });
  for (const entry of entries) {
    if (entry.kind === "section") {
      rows.push({ kind: "section", title: entry.title === "" ? "" : translate(entry.title) });
      continue;
    }
    if (entry.kind === "family") {
      const found = registry.filter((r) => r.id.startsWith(entry.prefix));
      for (const r of found.slice(0, entry.at_most ?? found.length)) rows.push(item(r, undefined));
      continue;
    }
    if (entry.when && !entry.when(state)) continue;
    const extra = {
      ...(entry.on ? { on: entry.on(state) } : {}),
      ...(entry.disabled?.(state) ? { disabled: true } : {}),
      ...(entry.note ? { note: translate(entry.note) } : {}),
    };
    if (entry.call) {
      rows.push({ kind: "item", id: entry.id, label: translate(entry.label ?? entry.id), call: true, ...extra });
      continue;
    }
    const r = byId.get(entry.id);
    if (r) rows.push(item(r, entry.label, extra));
  }
  // A section with no item before the next section (or the end) goes.
  return rows.filter((row, i) => row.kind === "item" || rows[i + 1]?.kind === "item");
}
