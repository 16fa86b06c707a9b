/// The self-contained page that is printed to PDF: the editor's laid-out
/// page, cloned, with everything only the editor needs taken out and the
/// editor's own page ends made page breaks, so the PDF breaks exactly where
/// the editor did. One style element carries every sheet it needs (the
/// formula faces inlined), so it renders the same with no network and no
/// folder beside it.
import type { Node as PMNode } from "prosemirror-model";
import { pageBox } from "../document/derived";
import type { DocSettings } from "../document/settings";
import { t } from "../language/uiLanguage";
import { fitPagesScript } from "./fitPages";
import { flattenDrawings } from "../mathcore/surface/drawingRoot";

/// The texts of the export's style module.
export interface ExportStyles {
  katexCss: string;
  /// The `@font-face` rules of the text faces, their files inlined.
  facesCss: string;
  tokensCss: string;
  appCss: string;
  editorCss: string;
}

/// The current face and its seeds, for an export "In the colors you see".
export interface ExportColour {
  /// The window body's `data-theme`.
  theme: string;
  /// The window body's own style attribute (the theme's seed tokens).
  style: string;
  /// The page's `--paper`.
  paper: string;
}

/// A drawn place in the editor's page where a column begins: a DOM point
/// (a node and an offset in it) and the area (page × columns + column).
export interface ColumnCut {
  node: Node;
  offset: number;
  area: number;
}

/// The columns of a laid-out multi-column document, in the page's pixels.
export interface ColumnSheets {
  pages: number;
  columns: number;
  /// A column's width and each column's left edge from the text's left.
  width: number;
  lefts: number[];
  /// The usable height of a page.
  height: number;
}

/// A multi-column layout to print: its columns' geometry and where each of
/// them begins in the drawn page.
export interface PrintedColumns {
  starts: ColumnSheets;
  cuts: ColumnCut[];
}

export interface ExportPageOptions {
  /// The editor's laid-out page element (its pages settled).
  page: HTMLElement;
  /// The columns of a multi-column document; null or absent for one column.
  columns?: PrintedColumns | null;
  settings: DocSettings;
  /// The document's title paragraph text, if it has one.
  title: string | null;
  /// The title when the document has none: the chosen file's name.
  titleFallback: string | null;
  /// Whether page numbers are printed at the foot.
  pageNumbers: boolean;
  /// The colours as the screen shows them; null prints on white.
  colour: ExportColour | null;
  styles: ExportStyles;
}

/// The text of the document's first "Title" paragraph, or null.
export function documentTitle(doc: PMNode): string | null {
  let title: string | null = null;
  doc.descendants((node) => {
    if (title !== null) return false;
    if (node.type.name === "paragraph" && node.attrs.layout === "Title") {
      title = node.textContent.trim() || null;
      return false;
    }
    return node.isBlock && !node.isTextblock;
  });
  return title;
}

const escapeHtml = (text: string) =>
  text.replace(/[&<>"']/g, (ch) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[ch]!);

/// A text as a CSS string; a "<" is escaped so that no text can end the
/// style element it stands in.
const cssString = (text: string) => `"${text.replace(/[\\"<\n\r]/g, (ch) => `\\${ch.codePointAt(0)!.toString(16)} `)}"`;

/// Elements that are the editor's only and print nothing.
const EDITOR_ONLY = [
  ".page-sheets", ".line-numbers", ".ProseMirror-separator", ".ProseMirror-gapcursor", ".math-edit-input",
  ".classic-break", ".figure-grip", ".figure-handle", ".figure-code", ".figure-sizes", ".figure-caption-hint", ".column-grip", ".inset-note", ".note-anchor", ".note-rail-layer", ".note-point", "input", "textarea", "button",
  // A formula's caret, frames, bands and search marks.
  ".math-core-box", ".math-scopes", ".math-cells", ".math-core-finds", ".math-core-bands", ".math-core-caret",
].join(", ");

/// Attributes that only an editing element carries.
const EDITING_ATTRIBUTES = ["contenteditable", "spellcheck", "autocorrect", "autocapitalize", "writingsuggestions", "tabindex", "role", "aria-multiline", "translate", "draggable"];

/// The editor's state classes, stripped from every element.
const STATE_CLASSES = /^(ProseMirror(-.*)?|selected|has-focus|is-editing)$/;

function pageEnd(doc: Document, inList: boolean): HTMLElement {
  const el = doc.createElement(inList ? "li" : "div");
  el.className = "export-page-end";
  el.setAttribute("aria-hidden", "true");
  return el;
}

/// Makes each page gap an explicit page end. A gap inside a text block (a
/// paragraph the editor cut between two lines) splits the block there: the
/// rest goes into a copy marked as continued, after the page end.
function markPageEnds(root: HTMLElement): void {
  const doc = root.ownerDocument;
  for (const gap of Array.from(root.querySelectorAll<HTMLElement>(".page-gap"))) {
    const parent = gap.parentElement;
    if (!parent) continue;
    const inList = parent.tagName === "UL" || parent.tagName === "OL";
    // The footnotes of the page that ends here print at its end, before the break.
    const notes = Array.from(gap.querySelectorAll<HTMLElement>(":scope > .page-notes"));
    // A gap between two rows of a table is a row of its own; a page end
    // left in its place, no row, would be moved out before the table when
    // the printed copy is read again, and the page would break there. The
    // table is split at it instead, the rest going on in a copy of it.
    if (/^(TBODY|THEAD|TFOOT|TABLE)$/.test(parent.tagName)) {
      const end = pageEnd(doc, false);
      gap.replaceWith(end);
      liftToRoot(end, root);
      end.before(...notes);
      continue;
    }
    if (parent === root || inList || !splittable(parent)) {
      gap.replaceWith(...notes, pageEnd(doc, inList));
      continue;
    }
    const rest = parent.cloneNode(false) as HTMLElement;
    rest.removeAttribute("id");
    rest.classList.add("export-continued");
    while (gap.nextSibling) rest.append(gap.nextSibling);
    gap.remove();
    parent.after(...notes, pageEnd(doc, false), rest);
  }
}

/// Whether an element is a text block that a page end may split (a
/// paragraph, heading or program); anything else keeps the page end inside.
function splittable(el: HTMLElement): boolean {
  return /^(P|H[1-6]|PRE|BLOCKQUOTE|DD|DT)$/.test(el.tagName);
}

/// Prints each printed list that the editor broke between two rows at a
/// page end with a page end before the row that starts the next sheet, in
/// place of the room the screen opened above that row for the gap between
/// the sheets; the footnotes of the page that ends there print at its end,
/// before the break.
function splitPrintedLists(root: HTMLElement): void {
  const doc = root.ownerDocument;
  for (const row of Array.from(root.querySelectorAll<HTMLElement>(".page-split-row"))) {
    row.classList.remove("page-split-row");
    row.style.removeProperty("margin-top");
    delete row.dataset.splitGap;
    delete row.dataset.ownMargin;
    delete row.dataset.splitPage;
    const held = row.querySelector<HTMLElement>(":scope > .page-split-notes");
    const notes = held ? Array.from(held.querySelectorAll<HTMLElement>(":scope > .page-notes")) : [];
    held?.remove();
    row.before(...notes, pageEnd(doc, false));
  }
}

/// Prints each displayed formula that the editor cut between two of its
/// rows at a page end as two clipped parts of the same drawing: the rows
/// before the cut on the page it starts, then a page end, then the rows
/// after it, without the room the screen opened between them for the gap
/// between the sheets. `live` is the page `root` was copied from, whose
/// formulas give the margins the parts take over.
function splitCutFormulas(root: HTMLElement, live: HTMLElement): void {
  const doc = root.ownerDocument;
  const drawn = Array.from(live.querySelectorAll<HTMLElement>(".page-split-formula"));
  Array.from(root.querySelectorAll<HTMLElement>(".page-split-formula")).forEach((formula, i) => {
    const top = Number(formula.dataset.cutTop);
    const gap = Number(formula.dataset.cutGap);
    if (!(top > 0) || !(gap > 0) || !formula.parentElement) return;
    const style = drawn[i]?.ownerDocument.defaultView?.getComputedStyle(drawn[i]) ?? null;
    const before = doc.createElement("div");
    before.className = "export-cut-formula";
    before.style.height = `${top}px`;
    if (style) before.style.marginTop = style.marginTop;
    const after = doc.createElement("div");
    after.className = "export-cut-formula export-continued";
    if (style) after.style.marginBottom = style.marginBottom;
    const rest = formula.cloneNode(true) as HTMLElement;
    rest.removeAttribute("id");
    // The rows after the cut stand `gap` below their place: the part shown
    // starts where they start.
    rest.style.marginTop = `${-(top + gap)}px`;
    rest.style.marginBottom = "0";
    formula.style.margin = "0";
    formula.replaceWith(before, pageEnd(doc, false), after);
    before.append(formula);
    after.append(rest);
  });
}

/// With notes collected at the end, each footnote prints as its number
/// (as the sheet shows a folded one) and its words are listed after the
/// text under "Notes", so a note folded on the sheet still prints whole.
/// Footnotes inside footnotes go into the list with the words that hold
/// them.
function collectEndnotes(root: HTMLElement): void {
  const notes = Array.from(root.querySelectorAll<HTMLElement>(".inset-footnote")).filter((n) => !n.parentElement?.closest(".inset-footnote"));
  if (notes.length === 0) return;
  const doc = root.ownerDocument;
  const list = doc.createElement("ol");
  notes.forEach((note, i) => {
    const number = note.querySelector(":scope > .inset-marker")?.textContent?.trim() || String(i + 1);
    const mark = doc.createElement("sup");
    mark.className = "export-note-mark";
    mark.textContent = number;
    const item = doc.createElement("li");
    if (/^\d+$/.test(number)) item.value = Number(number);
    const body = note.querySelector(":scope > .inset-body");
    if (body) item.append(...Array.from(body.childNodes));
    list.append(item);
    note.replaceWith(mark);
  });
  const section = doc.createElement("section");
  section.className = "export-endnotes";
  const title = doc.createElement("div");
  title.className = "export-endnotes-title";
  title.textContent = t("Notes");
  section.append(title, list);
  root.append(section);
}

/// With notes at the foot of their pages, each footnote prints in its
/// sentence as its number: its words print with its page's notes.
function markFootnotes(root: HTMLElement): void {
  const notes = Array.from(root.querySelectorAll<HTMLElement>(".inset-footnote")).filter((n) => !n.parentElement?.closest(".inset-footnote, .page-notes"));
  notes.forEach((note, i) => {
    const mark = root.ownerDocument.createElement("sup");
    mark.className = "export-note-mark";
    mark.textContent = note.querySelector(":scope > .inset-marker")?.textContent?.trim() || String(i + 1);
    note.replaceWith(mark);
  });
}

const AREA_START = "export-area-start";

/// The node at the same place in `clone` as `node` stands in `live`.
function sameNodeIn(live: Node, clone: Node, node: Node): Node | null {
  const path: number[] = [];
  for (let n: Node = node; n !== live; n = n.parentNode!) {
    if (!n.parentNode) return null;
    path.push(Array.prototype.indexOf.call(n.parentNode.childNodes, n));
  }
  let at: Node | undefined = clone;
  for (let i = path.length - 1; i >= 0 && at; i--) at = at.childNodes[path[i]];
  return at ?? null;
}

/// Marks in `clone` each place of `live` where a column begins, with an
/// empty element that names the area. Marked from the last to the first,
/// so that no mark moves the places of those before it.
function markColumnStarts(live: HTMLElement, clone: HTMLElement, cuts: readonly ColumnCut[]): void {
  const doc = clone.ownerDocument;
  const places = cuts.map((c) => ({ node: sameNodeIn(live, clone, c.node), offset: c.offset, area: c.area }));
  for (let i = places.length - 1; i >= 0; i--) {
    const { node, offset, area } = places[i];
    if (!node) continue;
    const mark = doc.createElement("span");
    mark.className = AREA_START;
    mark.dataset.area = String(area);
    if (node.nodeType === 3) {
      const text = node as Text;
      if (offset <= 0) text.before(mark);
      else if (offset >= text.length) text.after(mark);
      else text.splitText(offset).before(mark);
    } else {
      const parent = node as Element;
      const next = parent.childNodes[offset] ?? null;
      parent.insertBefore(mark, next);
    }
  }
}

/// Whether an element holds anything that prints.
const holdsSomething = (el: Element) =>
  Array.from(el.childNodes).some((n) => (n.nodeType === 1 && !(n as Element).classList.contains(AREA_START)) || (n.nodeType === 3 && n.textContent!.trim() !== ""));

/// Splits every element around `mark` up to `root`, so that the mark
/// stands between root's children: what comes after it goes into a copy of
/// each element it stood in. A text block cut inside is marked continued;
/// an ordered list goes on numbering where it stopped.
function liftToRoot(mark: HTMLElement, root: HTMLElement): void {
  for (let parent = mark.parentElement; parent && parent !== root; parent = mark.parentElement) {
    const rest = parent.cloneNode(false) as HTMLElement;
    rest.removeAttribute("id");
    if (parent.tagName === "TABLE") for (const part of Array.from(parent.querySelectorAll(":scope > colgroup"))) rest.append(part.cloneNode(true));
    while (mark.nextSibling) rest.append(mark.nextSibling);
    parent.after(mark, rest);
    if (splittable(parent) || parent.tagName === "LI") rest.classList.add("export-continued");
    if (parent.tagName === "OL") {
      const before = parent.querySelectorAll(":scope > li").length;
      const split = rest.firstElementChild?.tagName === "LI" && rest.firstElementChild.classList.contains("export-continued");
      rest.setAttribute("start", String(Number(parent.getAttribute("start") ?? 1) + before - (split ? 1 : 0)));
    }
    if (!holdsSomething(parent)) parent.remove();
    if (!holdsSomething(rest)) rest.remove();
  }
}

/// Lays the one flow of a multi-column document out as the editor's pages:
/// each page a sheet as tall as its text, holding its columns at their
/// places, each column what the editor drew in it.
function layColumns(root: HTMLElement, columns: ColumnSheets): void {
  const doc = root.ownerDocument;
  for (const mark of Array.from(root.querySelectorAll<HTMLElement>(`.${AREA_START}`))) liftToRoot(mark, root);
  const endnotes = root.querySelector(":scope > .export-endnotes");
  endnotes?.remove();
  const cells: HTMLElement[] = [];
  const sheets = Array.from({ length: Math.max(1, columns.pages) }, () => {
    const sheet = doc.createElement("div");
    sheet.className = "export-sheet";
    sheet.style.height = px(columns.height);
    for (let k = 0; k < columns.columns; k++) {
      const column = doc.createElement("div");
      column.className = "export-column";
      column.style.left = px(columns.lefts[k] ?? 0);
      column.style.width = px(columns.width);
      sheet.append(column);
      cells.push(column);
    }
    return sheet;
  });
  let into = cells[0];
  for (const child of Array.from(root.childNodes)) {
    if (child.nodeType === 1 && (child as Element).classList.contains(AREA_START)) {
      into = cells[Math.min(cells.length - 1, Number((child as HTMLElement).dataset.area) || 0)];
      child.remove();
      continue;
    }
    into.append(child);
  }
  root.append(...sheets);
  if (endnotes) root.append(endnotes);
}

const SKIPPED_DRAWING = ["content-visibility", "contain-intrinsic-block-size"] as const;

/// The editor's page as a printable element: a deep copy without editing
/// aids, states or the sheets drawn behind the text.
export function printablePage(page: HTMLElement, columns: PrintedColumns | null = null): HTMLElement {
  const clone = page.cloneNode(true) as HTMLElement;
  flattenDrawings(page, clone);
  if (columns) markColumnStarts(page, clone, columns.cuts);
  markPageEnds(clone);
  splitPrintedLists(clone);
  splitCutFormulas(clone, page);
  if (page.getAttribute("data-footnotes") === "end") collectEndnotes(clone);
  else if (clone.querySelector(".page-notes")) markFootnotes(clone);
  for (const el of Array.from(clone.querySelectorAll(EDITOR_ONLY))) {
    // A page end inside what does not print (a note to the writer the
    // editor cut between two sheets) is still a page end, where it stood.
    // So is a column's start.
    const ends = el.querySelectorAll(".export-page-end").length;
    const list = el.parentElement?.tagName === "UL" || el.parentElement?.tagName === "OL";
    el.replaceWith(...Array.from({ length: ends }, () => pageEnd(clone.ownerDocument, list)), ...Array.from(el.querySelectorAll(`.${AREA_START}`)));
  }
  for (const el of [clone, ...Array.from(clone.querySelectorAll<HTMLElement>("*"))]) {
    for (const name of EDITING_ATTRIBUTES) el.removeAttribute(name);
    for (const name of Array.from(el.classList)) if (STATE_CLASSES.test(name)) el.classList.remove(name);
    if (el.getAttribute("class") === "") el.removeAttribute("class");
    // The screen skips drawing the blocks far from its view at a size of
    // its own; on paper every block is drawn and takes the room it needs.
    for (const name of SKIPPED_DRAWING) el.style?.removeProperty(name);
    if (el.getAttribute("style") === "") el.removeAttribute("style");
  }
  // Pieces the screen moved into columns and onto left-hand pages are
  // printed in their columns as pages of their own (multi-column), or where
  // the paper's own pages and margins put them (two-sided).
  for (const el of Array.from(clone.querySelectorAll<HTMLElement>(".flow-run, .flow-split"))) {
    if (el.classList.contains("flow-run")) for (const name of ["left", "top"]) el.style.removeProperty(name);
    el.classList.remove("flow-run", "flow-split");
    if (el.getAttribute("class") === "") el.removeAttribute("class");
    if (el.getAttribute("style") === "") el.removeAttribute("style");
  }
  clone.removeAttribute("data-columns");
  if (columns) layColumns(clone, columns.starts);
  clone.classList.add("page");
  // The zoom and the height of the sheets are the screen's: the paper
  // decides both in print.
  for (const name of ["min-height", "transform", "transform-origin", "width", "height"]) clone.style.removeProperty(name);
  return clone;
}

const px = (n: number) => `${Math.round(n * 100) / 100}px`;

/// What the page-fitting script is told of the paper: the printable height
/// in px and the text width in mm (two decimals, rounded down so the text
/// never comes out wider than the paper's).
export function paperRoom(settings: DocSettings): { room: string; width: string } {
  const box = pageBox(settings);
  const room = Math.round((box.height - box.padTop - box.padBottom) * 100) / 100;
  const mm = (Math.max(0, box.width - box.padLeft - box.padRight) * 25.4) / 96;
  return { room: String(room), width: (Math.floor(mm * 100 + 1e-6) / 100).toFixed(2) };
}

/// The export's own rules: the paper and its margins, the page box made
/// plain, page ends as breaks, breaks kept out of what must stay whole, and
/// the editing aids hidden.
export function paperRules(settings: DocSettings, o: { pageNumbers: boolean; title: string | null }): string {
  const box = pageBox(settings);
  const margins = (left: number, right: number) => `${px(box.padTop)} ${px(right)} ${px(box.padBottom)} ${px(left)}`;
  const folio = o.pageNumbers ? `@bottom-center { content: counter(page); font: 10pt serif; color: #444; }` : "";
  const head = settings.runningHead && o.title ? `@top-center { content: ${cssString(o.title)}; font: 9pt serif; color: #555; }` : "";
  const rules = [
    `@page { size: ${px(box.width)} ${px(box.height)}; margin: ${margins(box.padLeft, box.padRight)}; ${folio} ${head} }`,
    head ? `@page :first { @top-center { content: none; } }` : "",
    settings.twoSided ? `@page :left { margin: ${margins(box.padRight, box.padLeft)}; }` : "",
    `html, body { margin: 0; padding: 0; height: auto; overflow: visible; }`,
    `html { orphans: 2; widows: 2; }`,
    `.page-frame.export-frame { width: auto; margin: 0; position: static; }`,
    `.page-frame.export-frame > .page { position: static; width: auto; max-width: none; min-height: 0; height: auto; margin: 0; padding: 0;` +
      ` box-shadow: none; border: 0; border-radius: 0; transform: none; animation: none; overflow: visible; background: transparent; }`,
    // What runs past the text's width (a formula wider than the line) is
    // cut off as the sheet cuts it: left to widen the page, it would have
    // the printing browser shrink every page to fit it, and the pages
    // would no longer end where the sheets do.
    `.page-frame.export-frame > .page { overflow-x: clip; }`,
    `.export-page-end { display: block; break-before: page; height: 0; margin: 0; padding: 0; list-style: none; }`,
    `.export-page-end + * { margin-top: 0 !important; }`,
    `.export-continued { text-indent: 0 !important; }`,
    `li.export-continued { list-style-type: none !important; }`,
    // A multi-column page: its columns at their places on a sheet as tall
    // as the text, each starting at the sheet's top.
    `.export-sheet { position: relative; break-after: page; break-inside: avoid; overflow: hidden; }`,
    `.export-sheet:last-of-type { break-after: auto; }`,
    `.export-column { position: absolute; top: 0; }`,
    `.export-column > :first-child { margin-top: 0 !important; }`,
    `pre.doc-code { orphans: 1; widows: 1; }`,
    `.page h1, .page h2, .page h3, .page h4, .page h5, .page h6, .page dt { break-inside: avoid; break-after: avoid; }`,
    `.page .math-block, .page figure, .page tr, .page .footnote, .export-cut-formula, .page .doc-print-row { break-inside: avoid; }`,
    // A displayed formula's drawing is painted within its own box. The
    // renderer lays some parts out beyond it (the boxes of a row's scripts
    // reach a few pixels above a drawing whose rows are lapped, as in a
    // multline): where such a formula begins a page, the printing browser
    // would paint what lies above the page end at the foot of the page
    // before, a row of stray script tops the sheet never shows there.
    `.page .math-block .math-core-render { contain: paint; }`,
    // So is a formula in a line: the scripts of a tall one rise a few
    // pixels above its box, and on the line that begins a page they would
    // be painted at the foot of the page before as well.
    `.page .math-inline .math-core-render { contain: paint; }`,
    `.export-cut-formula { display: block; overflow: hidden; }`,
    `.math-core [data-hole] { box-shadow: none !important; }`,
    `.math-edit-input, .figure-grip, .column-grip, .inset-note, .inset-ert, .inset-macros, .inset-bibliography, .page-note-end { display: none !important; }`,
    `.export-note-mark { font-size: 0.7em; line-height: 0; }`,
    `.export-endnotes { margin-top: 28px; padding-top: 8px; border-top: 1px solid #999; font-size: 0.85em; }`,
    `.export-endnotes-title { font-weight: 700; }`,
    // Raw TeX in a line keeps its room, so the lines break as on the sheet.
    `.doc-ert-inline { visibility: hidden !important; }`,
  ];
  return rules.filter((r) => r !== "").join("\n");
}

/// Whether the window that laid `doc` out drops the fraction of a line
/// height (WebKit draws each line a whole number of pixels high): two lines
/// 20.5 px high come out 40 px, not 41. False where nothing is laid out.
export function dropsLineFraction(doc: Document): boolean {
  const probe = doc.createElement("div");
  probe.setAttribute("aria-hidden", "true");
  probe.style.cssText = "position:absolute;left:-9999px;top:0;visibility:hidden;width:40px;font:10px serif;line-height:20.5px";
  probe.append("a", doc.createElement("br"), "a");
  doc.body.append(probe);
  const height = probe.getBoundingClientRect().height;
  probe.remove();
  return height > 0 && height < 40.75;
}

/// The whole page to print.
export function exportHtml(o: ExportPageOptions): string {
  const title = o.title ?? o.titleFallback ?? "Untitled";
  const page = printablePage(o.page, o.columns ?? null);
  const paper = paperRoom(o.settings);
  page.setAttribute("data-page-room", paper.room);
  page.setAttribute("data-page-width", paper.width);
  // A sheet of columns is a whole page: never taller than the paper's room,
  // or the printing browser would carry its foot onto a page of its own.
  for (const sheet of Array.from(page.querySelectorAll<HTMLElement>(".export-sheet"))) sheet.style.height = px(Math.min(parseFloat(sheet.style.height), Number(paper.room)) - 1);
  if (dropsLineFraction(o.page.ownerDocument)) page.setAttribute("data-whole-lines", "1");
  const { katexCss, facesCss, tokensCss, appCss, editorCss } = o.styles;
  const style = [katexCss, facesCss, tokensCss, appCss, editorCss, paperRules(o.settings, { pageNumbers: o.pageNumbers, title: o.title })]
    // A sheet's text never ends the style element it stands in.
    .map((sheet) => sheet.replace(/<\/style/gi, "<\\/style"))
    .join("\n");
  const colour = o.colour;
  const background = colour ? `html, body { background: ${colour.paper}; } * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }` : "html, body { background: #fff; }";
  const bodyAttrs = colour
    ? ` data-theme="${escapeHtml(colour.theme)}"${colour.style ? ` style="${escapeHtml(colour.style)}"` : ""}`
    : ` data-theme="light"`;
  return (
    `<!doctype html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>` +
    `<style>${style}\n${background}</style></head>` +
    `<body${bodyAttrs}><div class="page-frame export-frame">${page.outerHTML}</div>${fitPagesScript()}</body></html>`
  );
}
