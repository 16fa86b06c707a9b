/// Footnotes set at the foot of the page they are marked on: the entries
/// gathered from the drawn footnotes, the room reserved for them at each
/// page's foot (laid out again until every page's notes fit), the notes
/// drawn in the gap that ends their page, and pushed down to that page's
/// foot after every pass.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { blockHolds } from "../document/blockHolds";
import { firstStrongDir } from "../language/letters";
import { areaBox, type AreaSettings, type Layout } from "./pageFlow";
import { flattenDrawings } from "../mathcore/surface/drawingRoot";
import { pageZoomOf } from "./measureBlocks";

/// One footnote as the foot of its page shows it.
export interface NoteEntry {
  pos: number;
  number: string;
  /// The drawn HTML of the footnote's text.
  body: string;
  dir: "ltr" | "rtl";
}

/// The most layouts one pass makes to find room for the notes.
export const reserveRounds = 6;

/// The most room a page keeps for notes, as a share of its usable height:
/// a page whose notes would take more still carries some text, so that the
/// flow goes on and never turns into empty pages.
const reserveShare = 0.8;

/// The page of a note: that of the last fragment starting at or before its mark.
export function pageOfNote(area: AreaSettings, layout: Layout, pos: number): number {
  let page = 0;
  for (const f of layout.fragments) {
    if (f.pos > pos) break;
    page = areaBox(area, f.area).page;
  }
  return page;
}

/// The entries by page (page index from 0), in document order.
export function notesByPage(area: AreaSettings, layout: Layout, entries: readonly NoteEntry[]): Map<number, NoteEntry[]> {
  const out = new Map<number, NoteEntry[]>();
  for (const e of entries) {
    const page = pageOfNote(area, layout, e.pos);
    const list = out.get(page);
    if (list) list.push(e);
    else out.set(page, [e]);
  }
  return out;
}

export interface ReservedLayout {
  layout: Layout;
  byPage: Map<number, NoteEntry[]>;
  reserves: Map<number, number>;
  /// The layouts made.
  rounds: number;
}

/// Lays out the pages with room at each foot for the notes marked on it:
/// `lay` lays the blocks out with the given reserve per page, `measure`
/// answers the height of the notes of each page. A page whose notes need
/// more than its reserve gets that much (reserves only grow) and the pages
/// are laid out again, at most `rounds` times. When the last round still
/// does not fit, the pages are laid out once more with the largest reserve
/// each page has needed: text may then run short of a page's foot, but a
/// note that moves between two pages finds room on either.
export function reserveRoom(
  area: AreaSettings,
  entries: readonly NoteEntry[],
  lay: (reserve: (page: number) => number) => Layout,
  measure: (byPage: Map<number, NoteEntry[]>) => Map<number, number>,
  rounds = reserveRounds,
): ReservedLayout {
  const usable = Math.max(0, area.height - 2 * area.margin);
  const most = usable * reserveShare;
  const reserves = new Map<number, number>();
  const reserve = (page: number) => reserves.get(page) ?? 0;
  for (let round = 1; ; round++) {
    const layout = lay(reserve);
    const byPage = notesByPage(area, layout, entries);
    const heights = measure(byPage);
    let fits = true;
    for (const [page, h] of heights) {
      const need = Math.min(most, h);
      if (need > reserve(page) + 1) {
        fits = false;
        reserves.set(page, need);
      }
    }
    if (fits) return { layout, byPage, reserves, rounds: round };
    if (round >= rounds) {
      const last = lay(reserve);
      return { layout: last, byPage: notesByPage(area, last, entries), reserves, rounds: round + 1 };
    }
  }
}

/// The top margin that puts a notes element of height `height`, standing at
/// `reference` (its top without the margin, in the page's pixels), at the
/// foot of the page that holds the reference.
export function footMargin(reference: number, height: number, area: { step: number; height: number; margin: number }): number {
  const foot = Math.floor(reference / area.step) * area.step + area.height - area.margin;
  return Math.max(0, foot - height - reference);
}

/// The footnotes of the drawn document, each with the number its mark
/// shows (else its order among the footnotes) and its drawn text.
export function gatherNotes(view: EditorView): NoteEntry[] {
  const found: { node: PMNode; pos: number }[] = [];
  // The pages gather them after most keys: only the blocks holding one are
  // walked, and a note's own notes go with it.
  view.state.doc.forEach((block, offset) => {
    if (!holdsFootnotes(block)) return;
    block.descendants((node, pos) => {
      if (node.type.name !== "footnote") return true;
      found.push({ node, pos: offset + 1 + pos });
      return false;
    });
  });
  const els = drawnFootnotes(view, found);
  const out: NoteEntry[] = [];
  found.forEach(({ node, pos }, i) => {
    const drawn = els[i];
    const mark = drawn?.querySelector(":scope > .inset-marker")?.textContent?.trim();
    const body = drawn?.querySelector(":scope > .inset-body");
    const around = drawn?.parentElement ? getComputedStyle(drawn.parentElement).direction : "ltr";
    const dir = firstStrongDir(node.textContent) ?? (around === "rtl" ? "rtl" : "ltr");
    out.push({ pos, number: mark && mark !== "*" ? mark : String(out.length + 1), body: body ? notesHTML(body) : "", dir });
  });
  return out;
}

// The element each of the `found` footnotes is drawn in. The view draws
// them in the document's order, so one query of the page finds them all,
// where a lookup by position walks the document's blocks from its start
// for each note. The outermost ones only, and none of the copies of their
// texts at the pages' feet. Should the page hold another number of them
// (a note not drawn), each is looked up by its position.
function drawnFootnotes(view: EditorView, found: readonly { pos: number }[]): (HTMLElement | null)[] {
  const els = [...view.dom.querySelectorAll<HTMLElement>(".inset-footnote")].filter((el) => !el.parentElement?.closest(".inset-footnote, .page-notes"));
  if (els.length === found.length) return els;
  return found.map(({ pos }) => {
    const el = view.nodeDOM(pos);
    return el instanceof HTMLElement ? el : null;
  });
}

const holdsFootnotes = blockHolds((node) => node.type.name === "footnote");

// The text of a drawn footnote body, without what the editor adds to it
// (the browser's own break that keeps an empty line open).
function notesHTML(body: Element): string {
  const copy = body.cloneNode(true) as HTMLElement;
  // A formula's drawing is held in a shadow root, which a copy leaves out.
  flattenDrawings(body as HTMLElement, copy);
  copy.querySelectorAll("br.ProseMirror-trailingBreak, img.ProseMirror-separator, .ProseMirror-widget").forEach((e) => e.remove());
  copy.querySelectorAll("[contenteditable]").forEach((e) => e.removeAttribute("contenteditable"));
  return copy.innerHTML;
}

// The notes drawn lately, by what they show. A page's notes are drawn again
// whenever its gap changes, which an edit above them does to every later
// page; reading a note's text anew is the dear part, a copy of the drawn
// note is not. Bounded: past it, the notes are read anew once.
const drawnNotes = new WeakMap<Document, Map<string, HTMLElement>>();
const keptNotes = 512;

/// Draws the notes of one page.
export function drawPageNotes(doc: Document, entries: readonly NoteEntry[], uiDir: "ltr" | "rtl", goLabel: string, goTitle: string): HTMLElement {
  const box = doc.createElement("div");
  box.className = "page-notes";
  box.contentEditable = "false";
  let drawn = drawnNotes.get(doc);
  if (!drawn) drawnNotes.set(doc, (drawn = new Map()));
  for (const e of entries) {
    const look = [e.number, e.dir, uiDir, goLabel, goTitle, e.body].join("\u0001");
    const known = drawn.get(look);
    if (known) {
      const note = known.cloneNode(true) as HTMLElement;
      note.dataset.pos = String(e.pos);
      box.append(note);
      continue;
    }
    const note = doc.createElement("div");
    note.className = "page-note";
    note.dataset.pos = String(e.pos);
    note.dir = e.dir;
    const mark = doc.createElement("sup");
    mark.className = "page-note-mark";
    mark.textContent = e.number;
    const body = doc.createElement("span");
    body.className = "page-note-body";
    body.dir = "auto";
    body.innerHTML = e.body;
    const end = doc.createElement("span");
    end.className = "page-note-end";
    const go = doc.createElement("button");
    go.type = "button";
    go.className = "page-note-go";
    go.title = goTitle;
    go.dir = uiDir;
    const label = doc.createElement("span");
    label.textContent = goLabel;
    const arrow = doc.createElement("span");
    arrow.className = "page-note-go-arrow";
    arrow.setAttribute("aria-hidden", "true");
    arrow.textContent = uiDir === "rtl" ? "→" : "←";
    go.append(label, arrow);
    end.append(go);
    note.append(mark, body, end);
    box.append(note);
    if (drawn.size >= keptNotes) drawn.clear();
    drawn.set(look, note.cloneNode(true) as HTMLElement);
  }
  return box;
}

/// The key of one page's notes: a widget holding them is kept while it is
/// unchanged. With `placed` false it leaves out where each note's mark
/// stands, which a key typed before the marks moves: the pages tell by it
/// whether a page's notes are still the ones drawn, and move the drawn
/// notes' places with the text themselves.
export function notesKey(entries: readonly NoteEntry[] | undefined, placed = true): string {
  if (!entries || entries.length === 0) return "";
  return entries.map((e) => `${placed ? e.pos : ""}:${e.number}:${e.dir}:${e.body}`).join("\u0001");
}

/// The height of each page's notes, measured in a hidden element of the page
/// frame that takes the page's type and the column's width. The notes of a
/// page stand one below the other in their box, each laid out alone: the
/// box is as tall as an empty one (its rule) and each note's own share, the
/// height a box with that note alone adds to the empty one. Each note is
/// measured once for as long as the type and width stay: the pages are laid
/// out again after most keys, the notes are the same, and an edit above
/// them moves them between pages; every measure would lay the whole page
/// out again. The heights are forgotten when the drawing no longer holds
/// (fonts loaded, the view changed), which the owner tells with `forget`.
export class NoteHeights {
  private look = "";
  private empty: number | null = null;
  private readonly shares = new Map<string, number>();

  forget(): void {
    this.empty = null;
    this.shares.clear();
  }

  measure(page: HTMLElement, area: AreaSettings, byPage: Map<number, NoteEntry[]>, draw: (entries: readonly NoteEntry[]) => HTMLElement): Map<number, number> {
    const out = new Map<number, number>();
    if (byPage.size === 0) return out;
    const cs = getComputedStyle(page);
    const style: [string, string][] = [
      ["font-family", cs.fontFamily], ["font-size", cs.fontSize], ["text-align", cs.textAlign],
      ["letter-spacing", cs.letterSpacing], ["word-spacing", cs.wordSpacing], ["hyphens", cs.getPropertyValue("hyphens")],
      ["font-weight", cs.fontWeight], ["font-style", cs.fontStyle], ["line-height", cs.lineHeight], ["direction", cs.direction],
      ...["--doc-face", "--doc-scale", "--doc-leading", "--size-footnotesize"].map((name): [string, string] => [name, cs.getPropertyValue(name)]),
    ];
    const textLook = page.dataset.textLook ?? "";
    const look = `${area.width}\u0001${textLook}\u0001${style.map(([, v]) => v).join("\u0001")}`;
    if (look !== this.look) {
      this.look = look;
      this.forget();
    }
    const missing = new Map<string, NoteEntry>();
    for (const entries of byPage.values()) for (const e of entries) if (!this.shares.has(shareKey(e))) missing.set(shareKey(e), e);
    if (missing.size > 0 || this.empty === null) {
      const host = page.parentElement ?? page;
      let probe = host.querySelector<HTMLElement>(":scope > .page-notes-measure");
      if (!probe) {
        probe = page.ownerDocument.createElement("div");
        probe.className = "page-notes-measure";
        probe.setAttribute("aria-hidden", "true");
        host.append(probe);
      }
      for (const [name, value] of style) probe.style.setProperty(name, value);
      if (textLook) probe.dataset.textLook = textLook;
      else delete probe.dataset.textLook;
      probe.style.width = `${area.width}px`;
      // An empty box (once) and a box for every missing note, one below the
      // other, so that one layout answers them all.
      const empty = this.empty === null ? draw([]) : null;
      const boxes = [...missing.values()].map((e) => draw([e]));
      probe.replaceChildren(...(empty ? [empty] : []), ...boxes);
      // The frame may be scaled as the page is (or not): the probe's own scale counts.
      const zoom = probe.offsetWidth > 0 ? probe.getBoundingClientRect().width / probe.offsetWidth : 1;
      if (empty) this.empty = empty.getBoundingClientRect().height / zoom;
      const keys = [...missing.keys()];
      boxes.forEach((box, i) => this.shares.set(keys[i], box.getBoundingClientRect().height / zoom - this.empty!));
      probe.replaceChildren();
    }
    for (const [n, entries] of byPage) out.set(n, entries.reduce((sum, e) => sum + this.shares.get(shareKey(e))!, this.empty!));
    // A picture's height is known only once it has loaded, which tells no
    // one here: a note holding one is measured every time.
    for (const [key, e] of missing) if (e.body.includes("<img")) this.shares.delete(key);
    return out;
  }
}

// What a note's height depends on: its number, words and direction (not
// where its mark stands).
const shareKey = (e: NoteEntry) => `${e.number}:${e.dir}:${e.body}`;

/// Pushes every notes element of the page to the foot of its page. A box's
/// margin moves no other box (each stands in a gap of its own height, or
/// last), so every box is read before any is moved: one layout, not one a box.
export function pushNotesToFoot(page: HTMLElement, area: { step: number; height: number; margin: number }): void {
  const zoom = pageZoomOf(page);
  const origin = page.getBoundingClientRect().top;
  const moves: [HTMLElement, string][] = [];
  page.querySelectorAll<HTMLElement>(".page-notes").forEach((box) => {
    if (box.closest(".page-notes-measure")) return;
    const own = parseFloat(box.style.marginTop) || 0;
    const rect = box.getBoundingClientRect();
    const reference = (rect.top - origin) / zoom - own;
    const margin = footMargin(reference, rect.height / zoom, area);
    if (Math.abs(margin - own) <= 0.5) return;
    moves.push([box, margin > 0.5 ? `${margin}px` : ""]);
  });
  for (const [box, margin] of moves) box.style.marginTop = margin;
}
