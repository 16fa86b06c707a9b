/// The pagination plugin: measures the drawn blocks, lays them into pages
/// with the page flow, and makes the drawing agree without touching the
/// document: blank gaps before what must start a new page, and the sheets
/// of paper with their numbers and running heads behind the text. Its
/// transactions carry only its meta and stay out of the undo history.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { readSettings, type DocSettings } from "../document/settings";
import { isFreeWriting, subscribeFreeWriting } from "./freeWriting";
import { MeasureCache, measureBlocks, pageZoomOf, readBlockAfresh, readLinesAhead, type MeasuredBlock } from "./measureBlocks";
import { formulaCutOf } from "../formulas/formulaCuts";
import { areaBox, layOut, layoutGaps, layoutLength, type AreaSettings, type Fragment, type Gap, type Layout } from "./pageFlow";
import { holdsMarginNotes, pageStyle, writePageStyle } from "./pageStyle";
import { RunawayGuard } from "./runawayGuard";
import { paperShadow, shadowReach, shadowSlice } from "./paperShadow";
import { pageAt, publishPageState } from "./pageState";
import { pageZoom } from "../zoom/pageZoom";
import { SettleWaiters, settleTimeoutMs } from "./settleWaiters";
import { SkippedDrawing, skipPays, type FarBlock } from "./skippedDrawing";
import { drawsOnlyText, maySkipDrawing } from "../editing/skipPermits";
import { keepDrawnBlocks } from "./keepDrawnBlocks";
import { askedStartsTold, keptLayoutHolds, type AskedStart, type LaidOut } from "./keptLayout";
import { anyMoved, columnStarts, flowDecorations, layoutOffsets, offsetsKey, type ColumnStarts, type Offset } from "./flowRuns";
import { pageBox } from "../document/derived";
import { differingRange } from "../document/changeTouches";
import { drawPageNotes, gatherNotes, NoteHeights, notesKey, pushNotesToFoot, reserveRoom, type NoteEntry, type ReservedLayout } from "./pageNotes";
import { t } from "../language/uiLanguage";
import { pagesPassed, watchPagePasses } from "../notes/noteRailState";
import { drawsBox, paintSkins, skinsOf, tearCandidates, type Skin } from "./boxSkins";

export const paginationKey = new PluginKey<DecorationSet>("tessarel-pagination");

/// The gap drawn between two sheets.
export const sheetGap = 28;
/// The longest run of follow-up passes after one request.
export const passLimit = 12;
/// How long a view update without a document change waits for its pass.
export const viewPassDelayMs = 250;

/// What one pass decided, compared with the next to tell a stable layout.
interface Signature {
  pages: number;
  gaps: Gap[];
  look: string;
}

/// The signature `sig` of a layout drawn before a change that replaced
/// `from`…`to` (`to` in the new document) and moved what follows by
/// `shift`, with its gaps where the change moved them, as the drawn gaps'
/// widgets are mapped. A gap inside the change, or at its start (before or
/// after what was put in there, nobody can tell), stands nowhere: it
/// matches no gap of a later layout. Without this, every pass after a key
/// would find each later gap moved by the key and draw every page again,
/// and a page drawn again is one not yet found to stand, so the next key
/// would lay out every page again, and so on while the user types.
function movedSignature(sig: Signature, from: number, to: number, shift: number): Signature {
  const oldEnd = Math.max(from, to - shift);
  const gaps = sig.gaps.map((g) => {
    const pos = g.pos < from ? g.pos : g.pos > from && g.pos >= oldEnd ? g.pos + shift : Number.NaN;
    return pos === g.pos ? g : { ...g, pos };
  });
  return { ...sig, gaps };
}

/// Where a footnote that stood at `pos` stands after a change that replaced
/// `from`…`to` (`to` in the new document) and moved what follows by
/// `shift`; null when it stood inside what the change replaced. A note at
/// the change's start stands after what was put in before it.
function movedNotePos(pos: number, from: number, to: number, shift: number): number | null {
  const oldEnd = Math.max(from, to - shift);
  if (pos < from) return pos;
  if (pos >= oldEnd) return pos + shift;
  return null;
}

function sameSignature(a: Signature | null, b: Signature): boolean {
  if (!a || a.pages !== b.pages || a.look !== b.look || a.gaps.length !== b.gaps.length) return false;
  return a.gaps.every((g, i) => g.pos === b.gaps[i].pos && Math.abs(g.height - b.gaps[i].height) <= 1.5);
}

/// The area settings read from the page element.
export function areaSettings(page: HTMLElement, columns: number): AreaSettings {
  const cs = getComputedStyle(page);
  const px = (name: string, fallback: number) => {
    const v = parseFloat(cs.getPropertyValue(name));
    return Number.isFinite(v) ? v : fallback;
  };
  const height = px("--page-h", 1123);
  const left = parseFloat(cs.paddingLeft) || 0;
  const right = px("--page-pad-r", left);
  return {
    height, step: height + sheetGap, margin: parseFloat(cs.paddingTop) || 0, left,
    width: px("--page-w", 794) - left - right, columns: Math.max(1, columns), gutter: 13.333, rtl: cs.direction === "rtl",
  };
}

function runningHead(state: EditorState): string {
  let head = "";
  state.doc.forEach((node) => {
    if (!head && node.type.name === "paragraph" && node.attrs.layout === "Title") head = node.textContent;
  });
  return head;
}

/// How long a sheet that goes away stays, folding.
export const sheetLeaveMs = 260;

/// The sheets of paper behind the text. `before`: the page count drawn
/// until now (null on a document's first pass, which is simply there):
/// sheets beyond it arrive unfolding, those no longer needed fold away.
function sheetsWidget(pages: number, s: AreaSettings, settings: DocSettings, head: string, before: number | null): Decoration {
  // The count drawn before is not part of the key: a later pass of the same
  // count keeps the sheets, and their arrival goes on.
  // The heads and numbers stand in the margins, given to the layer: the
  // page's own sizes do not reach the boxes inside it.
  const { vars } = pageStyle(settings);
  const padX = vars["--page-pad-x"];
  const padY = vars["--page-pad-y"];
  const key = `sheets:${pages}:${s.height}:${s.step}:${settings.pageNumbers}:${settings.runningHead ? head : ""}:${padX}:${padY}`;
  return Decoration.widget(0, (view) => {
    const doc = view.dom.ownerDocument;
    const layer = doc.createElement("div");
    layer.className = "page-sheets";
    layer.setAttribute("aria-hidden", "true");
    layer.contentEditable = "false";
    for (const face of ["light", "dark"] as const) {
      const picture = paperShadow(face, doc);
      if (picture) layer.style.setProperty(`--paper-shadow-${face}`, `url("${picture}")`);
    }
    layer.style.setProperty("--paper-shadow-reach", `${shadowReach}px`);
    layer.style.setProperty("--paper-shadow-slice", String(shadowSlice));
    layer.style.setProperty("--sheet-pad-x", padX);
    layer.style.setProperty("--sheet-pad-y", padY);
    const drawn = Math.max(pages, before ?? 0);
    for (let i = 0; i < drawn; i++) {
      const sheet = doc.createElement("div");
      sheet.className = "page-sheet";
      if (before !== null && i >= before) {
        sheet.classList.add("entering");
        sheet.addEventListener("animationend", () => sheet.classList.remove("entering"), { once: true });
      } else if (i >= pages) {
        sheet.classList.add("leaving");
        setTimeout(() => sheet.remove(), sheetLeaveMs);
      }
      sheet.style.top = `${i * s.step}px`;
      sheet.style.height = `${s.height}px`;
      if (settings.runningHead && i > 0 && head) {
        const h = doc.createElement("div");
        h.className = "page-sheet-head";
        h.textContent = head;
        sheet.append(h);
      }
      if (settings.pageNumbers) {
        const n = doc.createElement("div");
        n.className = "page-sheet-number";
        n.textContent = String(i + 1);
        sheet.append(n);
      }
      layer.append(sheet);
    }
    return layer;
  }, { side: -1, key, ignoreSelection: true });
}

const lists = new Set(["bullet_list", "ordered_list"]);

/// A gap's widget. A gap at the start of a list item stands before the
/// item instead (else the item's mark would sit on the page it leaves);
/// inside a list it is a list item itself, elsewhere a block hidden from
/// assistive technology. Its key tells its notes apart without their marks'
/// places, unless `placed`: a note whose mark only moved keeps its drawing,
/// whose place moves with the text (`moveNotes`), so that a key typed
/// before the notes draws no page's notes again.
function gapWidget(state: EditorState, gap: Gap, upto: number, notes?: readonly NoteEntry[], placed = false): Decoration {
  let pos = gap.pos;
  // A line that starts inside a footnote's text starts, on the page, at its
  // mark: the text itself is not drawn in the sentence.
  const $at = state.doc.resolve(pos);
  for (let d = $at.depth; d > 0; d--) if ($at.node(d).type.name === "footnote") pos = $at.before(d);
  for (let $pos = state.doc.resolve(pos); $pos.depth > 0 && $pos.parent.type.name === "list_item" && $pos.index() === 0; ) {
    pos = $pos.before();
    $pos = state.doc.resolve(pos);
  }
  const inList = lists.has(state.doc.resolve(pos).parent.type.name);
  // Between two rows of a table read by its rows, a row of its own.
  const inTable = state.doc.resolve(pos).parent.type.name === "table";
  return Decoration.widget(pos, (view) => {
    const el = view.dom.ownerDocument.createElement(inList ? "li" : inTable ? "tr" : "div");
    el.className = "page-gap";
    el.style.height = `${gap.height}px`;
    el.dataset.page = String(gap.page + 1);
    if (inList) el.setAttribute("role", "listitem");
    else if (!notes?.length) el.setAttribute("aria-hidden", "true");
    el.contentEditable = "false";
    if (notes?.length) el.append(pageNotesOf(view, notes));
    return el;
  }, { side: -1, key: `gap:${gap.page}:${Math.round(gap.height * 10)}:${inList}:${inTable}:${notesKey(notes, placed)}`, ignoreSelection: true, height: gap.height, page: gap.page, upto, notes });
}

/// The drawn notes of each view that carry the place of their mark.
const placedNotes = new WeakMap<EditorView, Set<HTMLElement>>();

/// One page's notes, drawn for `view`.
function pageNotesOf(view: EditorView, notes: readonly NoteEntry[]): HTMLElement {
  const doc = view.dom.ownerDocument;
  const uiDir = doc.documentElement.dir === "rtl" ? "rtl" : "ltr";
  const box = drawPageNotes(doc, notes, uiDir, t("Go to the text"), t("Where this note is marked in the text"));
  let placed = placedNotes.get(view);
  if (!placed) placedNotes.set(view, (placed = new Set()));
  for (const el of box.querySelectorAll<HTMLElement>(".page-note[data-pos]")) placed.add(el);
  return box;
}

/// The notes of the pages no gap ends (the last page), at the document's end.
function endNotesWidget(state: EditorState, notes: readonly NoteEntry[], placed = false): Decoration {
  return Decoration.widget(state.doc.content.size, (view) => {
    const el = view.dom.ownerDocument.createElement("div");
    el.className = "page-notes-end";
    el.contentEditable = "false";
    el.append(pageNotesOf(view, notes));
    return el;
  }, { side: 1, key: `notes-end:${notesKey(notes, placed)}`, ignoreSelection: true });
}

/// The widgets of the gaps `drawn` (those not handed to a formula or a
/// printed list), each with `upto`: the heights of the widgets through it.
/// The room a formula's cut or a list's split takes is left out: it is
/// drawn in the block, and a pass that keeps these widgets while it cuts
/// anew knows what it changed there (see `keptGaps`).
function gapWidgets(state: EditorState, drawn: readonly Gap[], notes?: Map<number, NoteEntry[]>, placed = false): Decoration[] {
  let upto = 0;
  const out: Decoration[] = [];
  for (const g of drawn) {
    upto += g.height;
    out.push(gapWidget(state, g, upto, notes?.get(g.page), placed));
    const mark = afterHeading(state, g.pos);
    if (mark) out.push(mark);
  }
  return out;
}

/// The mark of a paragraph that a page gap parts from the heading before it
/// (the class `after-heading-gap`): it is still the heading's first. A
/// style rule reaching it across the gap would name the gap in a sibling
/// selector, and the browser answers a gap put in or taken out beside such
/// a selector by restyling every paragraph of the page.
function afterHeading(state: EditorState, pos: number): Decoration | null {
  const $pos = state.doc.resolve(pos);
  const after = $pos.nodeAfter;
  if (after?.type.name !== "paragraph" || $pos.nodeBefore?.type.name !== "heading") return null;
  return Decoration.node(pos, pos + after.nodeSize, { class: "after-heading-gap" }, { key: "after-heading" });
}

/// Line numbers: for every text block, a widget at its start holding one
/// number per line, each at the line's drawn top (where the layout puts it,
/// page gaps included), numbered on through the document.
function lineNumbering(view: EditorView, blocks: readonly MeasuredBlock[], fragments: readonly Fragment[]): { widgets: Decoration[]; key: string } {
  const widgets: Decoration[] = [];
  const keys: string[] = [];
  let next = 1;
  for (const b of blocks) {
    const node = view.state.doc.nodeAt(b.pos);
    if (!node?.isTextblock) continue;
    const pieces = fragments.filter((f) => f.end === b.end && f.pos >= b.pos);
    if (pieces.length === 0) continue;
    const lines = b.breakable ? b.lines : null;
    const tops: number[] = [];
    if (!lines) tops.push(pieces[0].top);
    else {
      for (let i = 0; i < lines.tops.length; i++) {
        const piece = [...pieces].reverse().find((f) => f.line <= i) ?? pieces[0];
        tops.push(piece.top + lines.tops[i] - lines.tops[piece.line]);
      }
    }
    const first = next;
    next += tops.length;
    const key = `lines:${first}:${tops.map((t) => Math.round(t)).join(",")}`;
    keys.push(key);
    widgets.push(
      Decoration.widget(b.pos + 1, (v) => {
        const doc = v.dom.ownerDocument;
        const box = doc.createElement("span");
        box.className = "line-numbers";
        box.setAttribute("aria-hidden", "true");
        box.contentEditable = "false";
        tops.forEach((t, i) => {
          const n = doc.createElement("span");
          n.className = "line-number";
          n.style.top = `${t}px`;
          n.textContent = String(first + i);
          box.append(n);
        });
        return box;
      }, { side: -1, key, ignoreSelection: true }),
    );
  }
  return { widgets, key: keys.join("|") };
}

/// Hands the gaps that fall between two rows of a displayed formula to the
/// formula, which opens the space between its rows, and takes the cut back
/// from the other measured formulas; answers the gaps left to draw as
/// widgets. A pass that knows only some pages (`known` tells their gaps)
/// cuts for those gaps and uncuts only the formulas before the last of them.
/// `moved`, when given, is told each formula whose cut changed, and by how
/// much the room it takes grew.
function cutFormulas(blocks: readonly MeasuredBlock[], gaps: readonly Gap[], known: ((g: Gap) => boolean) | null = null, moved: HandedRoom[] | null = null): Gap[] {
  const formulas = new Map(blocks.filter((b) => formulaCutOf(b.el)).map((b) => [b.pos, b]));
  const cuts = new Map<number, Gap>();
  const rest: Gap[] = [];
  for (const g of gaps) {
    if (g.line > 0 && formulas.has(g.pos)) cuts.set(g.pos, g);
    else rest.push(g);
  }
  const decided = known ? gaps.filter(known) : gaps;
  const reach = known ? Math.max(-1, ...decided.map((g) => g.pos)) : Infinity;
  for (const [pos, b] of formulas) {
    const g = cuts.get(pos);
    const was = cutRoom(b.el);
    if (g && (!known || known(g))) formulaCutOf(b.el)!.set(g.line, g.height);
    else if (!g && pos < reach) formulaCutOf(b.el)!.set(null, 0);
    const now = cutRoom(b.el);
    if (moved && now !== was) moved.push({ pos, px: now - was });
  }
  return rest;
}

/// The room a gap handed to a block takes there, where it changed: the
/// block's place, and how much the room grew (less than 0: shrank).
interface HandedRoom {
  pos: number;
  px: number;
}

// The room a formula's cut opens, as drawn.
const cutRoom = (el: HTMLElement) => Number(el.dataset.cutGap ?? 0) || 0;

// The room the split rows of a printed list open, as drawn.
const splitRoom = (el: HTMLElement) => {
  let px = 0;
  for (const row of el.querySelectorAll<HTMLElement>(".doc-print-row")) px += Number(row.dataset.splitGap ?? 0) || 0;
  return px;
};

/// Hands the gaps that fall between two rows of a printed list to the
/// list: the row after the gap stands lower by the gap (class
/// `page-split-row`, its top margin the gap's height and its own margin,
/// rounded, the room taken for the gap in `data-split-gap`); rows no gap
/// falls before any more stand where they did. Answers the gaps left to
/// draw as widgets. A pass that knows only some pages (`known` tells their
/// gaps) splits for those gaps and leaves the lists after the last of them,
/// and the rows split for the end of a page not known, as they are drawn
/// (the page a row's split ends, `data-split-page`).
/// `notesOf` draws the footnotes of the page a gap ends: those of a page
/// that ends inside a list stand in the room the gap opened, at that page's
/// foot (`page-split-notes`), where the layout kept room for them.
/// `moved`, when given, is told each list whose split rows' room changed.
function splitPrintedRows(
  blocks: readonly MeasuredBlock[],
  gaps: readonly Gap[],
  known: ((g: Gap) => boolean) | null = null,
  notesOf: ((page: number) => { key: string; draw(): HTMLElement } | null) | null = null,
  moved: HandedRoom[] | null = null,
): Gap[] {
  const lists = new Map(blocks.filter((b) => b.el.classList.contains("doc-printed")).map((b) => [b.pos, b]));
  if (lists.size === 0) return [...gaps];
  const splits = new Map<number, Map<number, Gap>>();
  const rest: Gap[] = [];
  for (const g of gaps) {
    if (g.line > 0 && lists.has(g.pos)) {
      if (known && !known(g)) continue;
      let at = splits.get(g.pos);
      if (!at) splits.set(g.pos, (at = new Map()));
      at.set(g.line, g);
    } else rest.push(g);
  }
  const reach = known ? Math.max(-1, ...gaps.filter(known).map((g) => g.pos)) : Infinity;
  for (const [pos, b] of lists) {
    const at = splits.get(pos);
    if (!at && pos >= reach) continue;
    // A list that runs on past the pages known keeps, after its last split
    // known, the rows split for the end of a page not known as drawn: that
    // page is not laid out yet.
    const keepFrom = known && at && reach <= pos ? Math.max(...at.keys()) + 1 : Infinity;
    const was = moved ? splitRoom(b.el) : 0;
    b.el.querySelectorAll<HTMLElement>(".doc-print-row").forEach((row, i) => {
      const g = at?.get(i);
      if (!g && i >= keepFrom && row.dataset.splitPage !== undefined && !known!({ pos, line: i, height: 0, page: Number(row.dataset.splitPage) })) return;
      splitRow(row, g?.height ?? 0, g && notesOf ? notesOf(g.page) : null, g?.page);
    });
    const now = moved ? splitRoom(b.el) : 0;
    if (moved && now !== was) moved.push({ pos, px: now - was });
  }
  return rest;
}

// Opens a gap of `px` above a printed list's row (none with px ≤ 0), with
// the notes of the page that ends there in it, or none.
function splitRow(row: HTMLElement, px: number, notes: { key: string; draw(): HTMLElement } | null = null, page?: number): void {
  const split = row.classList.contains("page-split-row");
  const held = row.querySelector<HTMLElement>(":scope > .page-split-notes");
  if (px <= 0) {
    held?.remove();
    if (!split) return;
    row.classList.remove("page-split-row");
    row.style.marginTop = "";
    delete row.dataset.splitGap;
    delete row.dataset.ownMargin;
    delete row.dataset.splitPage;
    return;
  }
  if (page === undefined) delete row.dataset.splitPage;
  else row.dataset.splitPage = String(page);
  const own = split ? Number(row.dataset.ownMargin ?? 0) || 0 : parseFloat(getComputedStyle(row).marginTop) || 0;
  const margin = Math.round(px + own);
  // The notes stand from the top of the room the gap opens (the foot of
  // the page before, where the notes are then pushed down to its foot).
  if (!notes) held?.remove();
  else if (!held || held.dataset.key !== notes.key || held.style.top !== `${-margin}px`) {
    const holder = row.ownerDocument.createElement("div");
    holder.className = "page-split-notes";
    holder.contentEditable = "false";
    holder.dataset.key = notes.key;
    holder.style.top = `${-margin}px`;
    holder.append(notes.draw());
    // After the row's own parts, which the list's view fills by their places.
    if (held) held.replaceWith(holder);
    else row.append(holder);
  }
  if (split && row.style.marginTop === `${margin}px`) return;
  row.classList.add("page-split-row");
  row.dataset.ownMargin = String(own);
  row.dataset.splitGap = String(margin - own);
  row.style.marginTop = `${margin}px`;
}

/// The range of the document an edit changed, in the new document, or null.
function changedRange(before: EditorState, after: EditorState): { from: number; to: number } | null {
  const differ = differingRange(before.doc, after.doc);
  return differ && { from: differ.from, to: Math.min(after.doc.content.size, differ.toB) };
}

/// How many pages after the first changed one an edit's own frame draws:
/// the typed page and the one it pushes its end onto.
const nearPages = 1;

class PaginationView {
  private frame: number | null = null;
  private asked: { reason: string; forced: boolean } | null = null;
  // Where the edits since the last pass start, the earliest.
  private editAt: number | null = null;
  // Whether only the typed page's gaps of the last layout are drawn.
  private partlyDrawn = false;
  // Whether a pass that drew only the typed page's gaps cut a formula or
  // split a list anew: the room those take then differs from the last
  // layout's by more than the next such pass can tell.
  private handedMoved = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private inRow = 0;
  private last: Signature | null = null;
  private lastStable = false;
  // The layout drawn before the last one, and the document each was drawn
  // for: a pass that would bring that layout back over an unchanged
  // document is one turn of a cycle (notes at the feet moving a line, which
  // moves the notes back), and the layout drawn stays.
  private beforeLast: { signature: Signature; doc: PMNode } | null = null;
  private lastDoc: PMNode | null = null;
  // A pass waited for blocks to be read anew: once they are, every block is
  // laid out again, whatever the request that runs the next pass asks for
  // (an unforced one, asked for before the last block was read, would find
  // the heights of the layout before and do nothing).
  private wholePassOwed = false;
  private heights = new Map<Element, number>();
  // The natural tops of the blocks in the layout whose gaps were last drawn
  // whole: the later pages keep that layout's gaps until the next whole pass.
  private drawnTops = new Map<Element, number>();
  // The notes the drawn pages were drawn from: a change moves their places
  // (and the places the drawn notes go to) with the text, so that a page
  // whose notes are the same but moved is not drawn again for it.
  private drawnNotes = new Set<NoteEntry>();
  // Set when a change replaced a drawn note's mark: until the pages are
  // drawn again, a page's notes are the same only where they stand at the
  // same places.
  private notesUnsure = false;
  private readonly readings = new MeasureCache();
  private readonly noteHeights = new NoteHeights();
  // What the last whole layout was made from, and what it made.
  private laidOut: LaidOut<MeasuredBlock, { reserved: ReservedLayout | null; layout: Layout }> | null = null;
  // The blocks far from the view whose drawing is skipped.
  private readonly skipped = new SkippedDrawing();
  // The node each far block of the last skipping showed, and the document's
  // content they were read in: while it is the view's (the document's own
  // attributes may have changed), a batch knows each block's node without
  // finding it from its element, which walks the document's blocks up to it
  // (on a long page, longer than reading the block's lines).
  private far: { content: PMNode["content"]; nodes: Map<HTMLElement, PMNode> } | null = null;
  private edited: EditedBlock | "any" | null = "any";
  private pages = 1;
  // How many layouts were drawn (each pass that put its gaps and sheets in
  // the page): while it stays, every block stands on the sheet it stood on.
  private drawnLayouts = 0;
  // Where the columns of the last multi-column layout begin, and the
  // document it was laid out for.
  private laidColumns: { doc: PMNode; starts: ColumnStarts } | null = null;
  // Whether the last drawing moved pieces (columns, two-sided pages).
  private moved = false;
  private readonly resize: ResizeObserver | null;
  private readonly stopFree: () => void;
  private readonly stopTelling: () => void;
  // Whether the last pass ended early, finding every height it looked at
  // kept: nothing outside the edited block moved.
  private passKept = false;
  private readonly guard = new RunawayGuard();
  private wasFree = false;
  private destroyed = false;
  private geometry = "";
  private step = 1151;
  private readonly waiters = new SettleWaiters();
  private readonly pane: HTMLElement | null;
  private readonly onScroll = () => {
    this.showNearView();
    this.publish();
  };
  private readonly onFonts = () => {
    this.forgetReadings();
    this.request("fonts", true);
  };

  constructor(private readonly view: EditorView) {
    keepDrawnBlocks(view);
    // The blocks of text only are laid out apart (the style sheet) only
    // where far ones are skipped: elsewhere that containment buys nothing.
    (view.dom as HTMLElement).toggleAttribute("data-skips-far", this.skipped.skips);
    this.skipped.beforeSkipping = (els) => this.readLinesAhead(els);
    this.skipped.reread = (els) => this.reread(els);
    // Every block read anew: the pages are laid out again from them.
    this.skipped.onRedrawn = () => this.request("later", true);
    this.resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => this.request("resize", false));
    this.resize?.observe(view.dom);
    this.pane = view.dom.closest(".editor-wrap");
    if (this.pane) this.resize?.observe(this.pane);
    this.pane?.addEventListener("scroll", this.onScroll, { passive: true });
    views.set(view, this);
    this.stopFree = subscribeFreeWriting(() => this.request("view", true));
    this.stopTelling = watchPagePasses(view, () => this.frame !== null);
    view.dom.ownerDocument.fonts?.addEventListener?.("loadingdone", this.onFonts);
    this.request("first", true);
  }

  update(view: EditorView, prev: EditorState): void {
    keepDrawnBlocks(view);
    if (view.state.doc === prev.doc) {
      this.later();
      return;
    }
    const range = changedRange(prev, view.state);
    if (range) {
      const shift = view.state.doc.content.size - prev.doc.content.size;
      if (this.last) this.last = movedSignature(this.last, range.from, range.to, shift);
      this.moveNotes(range.from, range.to, shift);
    }
    this.editAt = range ? Math.min(range.from, this.editAt ?? range.from) : 0;
    // A change confined to one text block, wherever it stands (in a list, a
    // note, a table's cell), may keep the layout; edits in two blocks before
    // a pass looks at them may not.
    const block = range && view.state.doc.attrs === prev.doc.attrs ? editedBlock(view.state.doc, range) : "any";
    if (this.edited === null) this.edited = block;
    else if (this.edited !== "any" && (block === "any" || block.within[0].from !== this.edited.within[0].from)) this.edited = "any";
    this.request("edit", true);
  }

  // Moves the drawn notes' places, and those they were drawn from, with a
  // change of the text (see movedNotePos).
  private moveNotes(from: number, to: number, shift: number): void {
    if (this.drawnNotes.size === 0) return;
    for (const e of this.drawnNotes) {
      const pos = movedNotePos(e.pos, from, to, shift);
      if (pos === null) this.notesUnsure = true;
      else e.pos = pos;
    }
    for (const el of placedNotes.get(this.view) ?? []) {
      const pos = movedNotePos(Number(el.dataset.pos), from, to, shift);
      if (pos === null) this.notesUnsure = true;
      else if (pos !== Number(el.dataset.pos)) el.dataset.pos = String(pos);
    }
  }

  destroy(): void {
    this.destroyed = true;
    this.skipped.stop();
    (this.view.dom as HTMLElement).removeAttribute("data-skips-far");
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    if (this.timer !== null) clearTimeout(this.timer);
    this.resize?.disconnect();
    this.pane?.removeEventListener("scroll", this.onScroll);
    this.waiters.clear();
    views.delete(this.view);
    this.stopFree();
    this.stopTelling();
    // Whoever waits for the pass asked for must not wait for ever.
    pagesPassed(this.view, false);
    this.view.dom.ownerDocument.fonts?.removeEventListener?.("loadingdone", this.onFonts);
  }

  /// The page count of the last pass.
  get pageCount(): number {
    return this.pages;
  }

  /// How many layouts this view has drawn.
  get layoutsDrawn(): number {
    return this.drawnLayouts;
  }

  /// The column starts of the last layout, when it was laid out for `doc`.
  columnsFor(doc: PMNode): ColumnStarts | null {
    return this.laidColumns && this.laidColumns.doc === doc ? this.laidColumns.starts : null;
  }

  /// Asks for a full pass, as after a change of the view. The blocks' lines
  /// are read again: the LaTeX look sets a paragraph anew at the same height.
  remeasure(): void {
    this.forgetReadings();
    this.request("view", true);
  }

  // What the readings held no longer holds: every block is drawn again, so
  // that the passes read each as the browser lays it out now: those near
  // the view at once, the skipped ones far from it in idle batches that read
  // them anew; the pages are laid out again once the last is read.
  private forgetReadings(): void {
    this.readings.clear();
    this.noteHeights.forget();
    // The blocks waiting to be skipped are dropped with the readings, and
    // only a whole pass asks for them again: a pass that finds every height
    // kept (one already asked for a resize or a move of the selection, which
    // a later request joins) would leave a long page with none ever skipped.
    this.wholePassOwed = true;
    const page = this.view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    const near = stagedRedraw && this.skipped.any ? this.nearView(this.step, zoom) : null;
    if (near) this.skipped.redrawAll(near.from, near.to);
    else this.skipped.showAll();
  }

  /// Whether a pass is asked for or running, or waits for blocks to be read anew.
  get pending(): boolean {
    return this.frame !== null || this.timer !== null || this.skipped.redrawing;
  }

  /// Whether anything is still to do: a pass, or blocks waiting to be skipped.
  get busy(): boolean {
    return this.pending || this.skipped.waiting;
  }

  whenSettled(fn: () => void, timeoutMs: number): void {
    this.waiters.whenSettled(fn, this.pending, timeoutMs);
  }

  /// Scrolls the pane smoothly so that page n (clamped to the pages) starts
  /// 24 px below its top.
  goToPage(n: number): void {
    const pane = this.pane;
    if (!pane) return;
    const page = this.view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    const k = Math.min(this.pages, Math.max(1, Math.floor(n)));
    const sheetTop = page.getBoundingClientRect().top + (k - 1) * this.step * zoom;
    const top = pane.scrollTop + sheetTop - pane.getBoundingClientRect().top - 24;
    pane.scrollTo({ top: Math.max(0, top), behavior: "smooth" });
  }

  // The current page, from the caret when the editor has the focus and the
  // caret is in view, else from the middle of the pane; only a shown pane tells.
  private publish(): void {
    const page = this.view.dom as HTMLElement;
    const pane = this.pane;
    if (!pane || page.offsetParent === null) return;
    const box = pane.getBoundingClientRect();
    const zoom = pageZoomOf(page);
    let y = box.top + box.height / 2;
    if (this.view.hasFocus()) {
      try {
        const caret = this.view.coordsAtPos(this.view.state.selection.head).top;
        if (caret >= box.top && caret <= box.bottom) y = caret;
      } catch {
        // No place for the caret: the middle of the pane it is.
      }
    }
    publishPageState({ page: pageAt(y, page.getBoundingClientRect().top, this.step, zoom, this.pages), pages: this.pages });
  }

  private later(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.request("view", false);
    }, viewPassDelayMs);
  }

  private request(reason: string, forced: boolean): void {
    if (this.destroyed) return;
    if (forced) this.inRow = 0;
    if (this.frame !== null) {
      // An edit while the later pages wait draws its own page first again;
      // a forced request is never lost to an unforced one already asked for.
      if (reason === "edit" || (forced && !this.asked?.forced)) this.asked = { reason, forced };
      return;
    }
    this.asked = { reason, forced };
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      const { reason, forced } = this.asked ?? { reason: "self", forced: false };
      this.asked = null;
      // A zoom still moving is waited out: its last step decides.
      if (pageZoom().panes.inProgress) {
        if (this.timer !== null) clearTimeout(this.timer);
        this.timer = setTimeout(() => {
          this.timer = null;
          this.request(reason, forced);
        }, 160);
        pagesPassed(this.view, false);
        return;
      }
      this.passKept = false;
      try {
        this.pass(reason, forced);
        if (!this.pending) this.waiters.settled();
        this.publish();
      } finally {
        pagesPassed(this.view, this.passKept);
      }
    });
  }

  private pass(reason: string, forced: boolean): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    if (this.destroyed || !page.isConnected || page.offsetParent === null) return;
    const settings = readSettings(view.state.doc.attrs);
    const zoom = pageZoomOf(page);
    const free = isFreeWriting();
    const pane = page.closest(".editor-wrap") as HTMLElement | null;
    pane?.classList.toggle("free-writing", free);
    const paneWidth = pane ? pane.clientWidth : page.offsetWidth;
    writePageStyle(page, pageStyle(settings, free ? { paneWidth, zoom } : null, holdsMarginNotes(view.state.doc)));
    if (free) {
      this.tellGeometry(page, free);
      page.style.minHeight = "";
      page.style.height = "";
      this.moved = false;
      this.drawnNotes = new Set();
      this.notesUnsure = false;
      if (!this.wasFree || paginationKey.getState(view.state) !== DecorationSet.empty) this.dispatch(DecorationSet.empty);
      this.wasFree = true;
      this.last = null;
      this.beforeLast = null;
      this.pages = 1;
      this.laidColumns = null;
      return;
    }
    this.wasFree = false;
    // A new measure or face changes every block's lines, skipped or not.
    this.tellGeometry(page, free);
    // Blocks still skipped at the sizes of the drawing before would be read
    // wrong or drawn again all at once: the pass waits until they are read
    // anew, which asks for it.
    if (this.skipped.redrawing) {
      this.wholePassOwed = true;
      return;
    }
    const owed = this.wholePassOwed;
    this.wholePassOwed = false;

    // Nothing to do when an edit or a resize left every block its height.
    if (!owed && (!forced || reason === "edit")) {
      const kept = this.heightsKept(reason === "edit" ? this.edited : null);
      // The edits looked at: the next one starts afresh.
      if (kept && reason === "edit") this.edited = null;
      if (kept) {
        this.passKept = true;
        return;
      }
    }
    const started = performance.now();
    const area = areaSettings(page, settings.columns);
    this.step = area.step;
    const columns = area.columns;
    // Two-sided pages: the left-hand ones stand shifted by the difference of
    // the inner and outer margins.
    const mirror = columns === 1 ? pageBox(settings).mirrorShift : 0;
    const moves = columns > 1 || Math.abs(mirror) > 0.5;
    // After an edit, the typed page and the next are laid out and drawn in
    // this frame from the blocks down to a little beyond them; every page
    // is laid out and drawn in the next, so that typing is not held up by
    // measuring and redrawing every later page.
    // Footnotes at the foot: which page each note lands on decides the room
    // kept at the pages' feet, found again for the pages drawn first too.
    const notes = page.dataset.footnotes === "foot" ? gatherNotes(view) : [];
    if (!owed && reason === "edit" && !settings.lineNumbers && !moves && !this.moved && this.editAt !== null && this.last && this.nearPass(area, notes)) {
      this.editAt = null;
      if (notes.length > 0) pushNotesToFoot(page, area);
      this.request("later", true);
      return;
    }
    this.editAt = null;
    // Moved pieces are read where the text draws them, and skipped blocks
    // would keep sizes that a move changes nothing of: every block is drawn.
    if (settings.lineNumbers || moves) this.skipped.showAll();
    // Several columns: the text is drawn in one long column of a column's
    // width, and read there with every move taken back (`laying-out`); the
    // layout asks for line positions, so the state lasts until it is done.
    if (columns > 1) page.classList.add("laying-out");
    // The cells pushed down beside a page break inside a row are read
    // where they stand without the push.
    const pushed = page.querySelector(".page-split-beside") !== null;
    if (pushed) page.classList.add("measuring-flow");
    let blocks: MeasuredBlock[];
    let reserved: ReservedLayout | null;
    let layout: Layout;
    let heights: Map<Element, number> | null = null;
    try {
      blocks = measureBlocks(view, page, zoom, columns > 1 ? [] : this.drawnGaps(), this.readings, null, this.skipped, columns > 1 ? null : area.height - 2 * area.margin);
      if (columns > 1) blocks = keepBoxesWhole(view, page, zoom, blocks).map(withinColumn(view.state.doc));
      // The pass that looks again after drawing its own gaps keeps the
      // layout when it read what that layout was made from.
      const kept = reason === "self" && columns === 1 && !pushed ? this.laidOut : null;
      if (kept && keptLayoutHolds(kept, view.state.doc, area, blocks, notes)) {
        const made = kept.made;
        // The pages drawn from it take the notes read now, which later
        // changes move with the text as the drawn pages' own.
        const now = new Map(kept.notes.map((e, i) => [e, notes[i]]));
        reserved = made.reserved && { ...made.reserved, byPage: new Map([...made.reserved.byPage].map(([p, list]) => [p, list.map((e) => now.get(e) ?? e)])) };
        layout = made.layout;
      } else {
        const asked: AskedStart[] = [];
        const laying = askedStartsTold(blocks, asked);
        reserved = notes.length > 0
          ? reserveRoom(area, notes, (reserve) => layOut({ ...area, reserve }, laying), (byPage) => this.noteHeights.measure(page, area, byPage, (list) => pageNotesOf(view, list)))
          : null;
        layout = reserved ? reserved.layout : layOut(area, laying);
        this.laidOut = columns === 1 && !pushed ? { doc: view.state.doc, area, blocks, notes, asked, made: { reserved, layout } } : null;
      }
      // Read while the page is laid out for measuring: read after, each
      // height would lay the whole page out again.
      if (columns > 1 || pushed) heights = new Map(blocks.map((b) => [b.el, b.el.getBoundingClientRect().height / zoom]));
    } finally {
      if (columns > 1) page.classList.remove("laying-out");
      if (pushed) page.classList.remove("measuring-flow");
    }
    const offsets = moves ? layoutOffsets(area, layout, mirror) : [];
    this.laidColumns = columns > 1 ? { doc: view.state.doc, starts: columnStarts(area, layout) } : null;
    const flowArea = reserved ? { ...area, reserve: (p: number) => reserved.reserves.get(p) ?? 0 } : area;
    const gaps = area.columns === 1 ? layoutGaps(flowArea, layout) : [];
    const byPage = reserved?.byPage ?? new Map<number, NoteEntry[]>();
    // The notes of a page that ends inside a printed list stand in the gap
    // its rows open.
    const inLists = new Set<number>();
    const listNotes = (p: number) => {
      const list = byPage.get(p);
      if (!list?.length) return null;
      inLists.add(p);
      return { key: notesKey(list, this.notesUnsure), draw: () => pageNotesOf(view, list) };
    };
    const widgetGaps = splitPrintedRows(blocks, cutFormulas(blocks, gaps), null, listNotes);
    // The notes of a page that no drawn gap ends stand at the document's end.
    const gapPages = new Set([...widgetGaps.map((g) => g.page), ...inLists]);
    const endNotes = [...byPage].filter(([p]) => !gapPages.has(p)).sort((a, b) => a[0] - b[0]).flatMap(([, list]) => list);
    const notesLook = [...byPage].sort((a, b) => a[0] - b[0]).map(([p, list]) => `${p}=${notesKey(list, false)}`).join("|");
    this.heights = heights ?? new Map(blocks.map((b) => [b.el, b.drawnHeight ?? b.el.getBoundingClientRect().height / zoom]));
    this.edited = null;
    const head = runningHead(view.state);
    const numbers = settings.lineNumbers ? lineNumbering(view, blocks, layout.fragments) : null;
    const signature: Signature = {
      pages: layout.pages, gaps,
      look: `${area.height}:${area.step}:${settings.pageNumbers}:${settings.runningHead ? head : ""}:${numbers ? numbers.key : ""}:${notesLook}:${columns}:${offsetsKey(offsets)}`,
    };
    if (layout.pages !== this.pages) {
      const line = this.guard.record(Date.now(), layout.pages, view.state.doc.content.size);
      if (line) console.warn(line);
    }
    this.pages = layout.pages;
    const flowHeight = `${layout.pages * area.height + (layout.pages - 1) * sheetGap}px`;
    page.style.minHeight = flowHeight;
    // In columns the text runs on below the sheets as drawn in one column:
    // the page is as tall as its sheets, no taller.
    page.style.height = columns > 1 ? flowHeight : "";
    const ms = performance.now() - started;
    if (ms > 300) console.info(`pagination pass (${reason}) ${Math.round(ms)}ms over ${blocks.length} blocks`);
    if (!this.partlyDrawn && !this.notesUnsure && sameSignature(this.last, signature)) {
      this.lastStable = true;
      if (columns === 1) pushNotesToFoot(page, area);
      if (!settings.lineNumbers && !moves) this.skipFar(blocks, gaps, area, zoom);
      return;
    }
    const doc = view.state.doc;
    if (!this.partlyDrawn && !this.notesUnsure && this.beforeLast && this.lastDoc === doc && this.beforeLast.doc === doc && sameSignature(this.beforeLast.signature, signature)) {
      this.lastStable = true;
      if (columns === 1) pushNotesToFoot(page, area);
      if (!settings.lineNumbers && !moves) this.skipFar(blocks, gaps, area, zoom);
      return;
    }
    this.partlyDrawn = false;
    this.handedMoved = false;
    const before = this.last ? this.last.pages : null;
    this.beforeLast = this.last && this.lastDoc ? { signature: this.last, doc: this.lastDoc } : null;
    this.lastDoc = doc;
    this.last = signature;
    this.lastStable = false;
    this.drawnTops = new Map(blocks.map((b) => [b.el, b.top]));
    const decorations = [sheetsWidget(layout.pages, area, settings, head, before), ...gapWidgets(view.state, widgetGaps, byPage, this.notesUnsure), ...(numbers?.widgets ?? [])];
    this.moved = anyMoved(offsets);
    if (this.moved) decorations.push(...flowDecorations(view.state.doc, offsets));
    if (endNotes.length > 0) decorations.push(endNotesWidget(view.state, endNotes, this.notesUnsure));
    this.drawnNotes = new Set(notes);
    this.notesUnsure = false;
    this.dispatch(DecorationSet.create(view.state.doc, decorations));
    // The notes drawn before and drawn no more.
    const placed = placedNotes.get(view);
    if (placed) for (const el of placed) if (!el.isConnected) placed.delete(el);
    // Notes stand at the foot of the pages of one column only.
    if (columns === 1) pushNotesToFoot(page, area);
    if (!settings.lineNumbers && !moves) this.skipFar(blocks, gaps, area, zoom);
    this.lookAgain();
  }

  // Skips drawing the blocks far from the view that the pass read in full:
  // top-level paragraphs and headings of plain text (nothing inside them is
  // drawn later or reaches outside them), read showing their node, with no
  // page gap inside; a page around the view and the caret's page stay
  // drawn. Every other block is drawn.
  private skipFar(blocks: readonly MeasuredBlock[], gaps: readonly Gap[], area: AreaSettings, zoom: number): void {
    const view = this.view;
    const doc = view.state.doc;
    const near = this.nearView(area.step, zoom);
    // The caret's block and a page around it.
    const head = view.state.selection.head;
    let caret: { from: number; to: number } | null = null;
    let upto = 0;
    for (let i = 0, g = 0; i < blocks.length && !caret; i++) {
      while (g < gaps.length && gaps[g].pos <= blocks[i].pos) upto += gaps[g++].height;
      if (blocks[i].pos <= head && head <= blocks[i].end) caret = { from: blocks[i].top + upto - area.step, to: blocks[i].top + upto + blocks[i].height + area.step };
    }
    const far: FarBlock[] = [];
    const nodes = new Map<HTMLElement, PMNode>();
    let gapIndex = 0;
    let above = 0;
    let k = 0;
    // The far blocks read whole that stay drawn, by their height.
    let drawnFar = 0;
    doc.forEach((node, pos) => {
      while (k < blocks.length && blocks[k].pos < pos) k++;
      const b = k < blocks.length && blocks[k].pos === pos ? blocks[k] : null;
      while (gapIndex < gaps.length && gaps[gapIndex].pos <= pos) above += gaps[gapIndex++].height;
      if (!b) return;
      const top = b.top + above;
      if (near && top < near.to && top + b.height > near.from) return;
      if (caret && top < caret.to && top + b.height > caret.from) return;
      const inside = gapIndex < gaps.length && gaps[gapIndex].pos < pos + node.nodeSize;
      if (inside || !drawsOnlyText(node) || !maySkipDrawing(b.el) || !this.readings.shows(b.el, node)) {
        drawnFar += b.height;
        return;
      }
      far.push({ el: b.el, height: b.height, top });
      nodes.set(b.el, node);
    });
    this.far = { content: doc.content, nodes };
    this.skipped.skipOnly(skipPays(far, drawnFar, this.skipped.any) ? far : []);
  }

  // The lines of blocks about to be skipped, read while they are drawn.
  private readLinesAhead(els: readonly HTMLElement[]): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    for (const el of els) {
      const node = this.farNodeOf(el);
      if (node) readLinesAhead(view, el, node, this.readings, zoom);
    }
  }

  // Reads anew the blocks of a redrawing batch, drawn again: each one's
  // height, or null for one that no longer shows its node.
  private reread(els: readonly HTMLElement[]): (number | null)[] {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    return els.map((el) => {
      const node = this.farNodeOf(el);
      if (!node || !drawsOnlyText(node)) return null;
      return readBlockAfresh(view, el, node, this.readings, zoom);
    });
  }

  // The node a far block's element shows: the one it showed when skipped,
  // while the document's content is the same, else the one it shows now
  // (null when it is no node's own element any more).
  private farNodeOf(el: HTMLElement): PMNode | null {
    const known = this.far && this.far.content === this.view.state.doc.content ? this.far.nodes.get(el) : undefined;
    return known ?? nodeOfElement(this.view, el)?.node ?? null;
  }

  // The part of the drawn page within a page (`step`, a sheet and its gap)
  // of the pane's view, in the page's own pixels; null when the pane is not known.
  private nearView(step: number, zoom: number): { from: number; to: number } | null {
    const pane = this.pane;
    if (!pane) return null;
    const box = pane.getBoundingClientRect();
    const origin = (this.view.dom as HTMLElement).getBoundingClientRect().top;
    return { from: (box.top - origin) / zoom - step, to: (box.bottom - origin) / zoom + step };
  }

  // Draws the blocks that scrolling brought near the view.
  private showNearView(): void {
    if (!this.skipped.any) return;
    const page = this.view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    const near = this.nearView(this.step, zoom);
    if (near) this.skipped.showBetween(near.from, near.to);
  }

  // The new gaps move what follows them: look again in the next frame.
  private lookAgain(): void {
    if (++this.inRow < passLimit) this.request("self", false);
  }

  // Lays out the blocks from the start to a little beyond the typed page
  // and draws the gaps of the typed page and the next; the pages after them
  // keep their gaps as drawn until the pass that follows. False when that
  // is not enough to know those pages (then the whole pass runs now). With
  // footnotes at the foot (`notes`), the room for the notes of the pages
  // read is found as the whole pass finds it: a page's notes are all marked
  // on it, so those of the pages known are among the blocks read.
  private nearPass(area: AreaSettings, notes: readonly NoteEntry[]): boolean {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const zoom = pageZoomOf(page);
    const set = paginationKey.getState(view.state);
    const sheets = set?.find(0, 0, (spec) => typeof spec.key === "string" && spec.key.startsWith("sheets:")) ?? [];
    if (sheets.length === 0 || area.columns !== 1 || (this.partlyDrawn && this.handedMoved)) return false;
    const usable = area.height - 2 * area.margin;
    const drawn = this.drawnGapDecorations();
    const blocks = measureBlocks(view, page, zoom, drawn.map((d) => ({ pos: d.from, height: drawnHeight(d) })), this.readings, {
      pos: this.editAt ?? 0, height: (nearPages + 2) * usable,
    }, this.skipped, usable);
    const readTo = blocks.length > 0 ? blocks[blocks.length - 1].end : 0;
    const reached = notes.filter((n) => n.pos < readTo);
    const reserved = reached.length > 0
      ? reserveRoom(area, reached, (reserve) => layOut({ ...area, reserve }, blocks), (byPage) => this.noteHeights.measure(page, area, byPage, (list) => pageNotesOf(view, list)))
      : null;
    const layout = reserved ? reserved.layout : layOut(area, blocks);
    const byPage = reserved?.byPage ?? new Map<number, NoteEntry[]>();
    const lastFragment = layout.fragments[layout.fragments.length - 1];
    if (!lastFragment) return false;
    // The last page read may yet take blocks from beyond, and the one before
    // it lend a heading to it: the pages before those two are known.
    const known = areaBox(area, lastFragment.area).page - 2;
    const decided = (g: Gap) => g.page <= known;
    const listNotes = (p: number) => {
      const list = byPage.get(p);
      return list?.length ? { key: notesKey(list, this.notesUnsure), draw: () => pageNotesOf(view, list) } : null;
    };
    // The room the cuts and splits of the known pages took anew, by place:
    // the later pages' kept gaps make up for it as for the own gaps.
    const handed: HandedRoom[] = [];
    const gaps = splitPrintedRows(blocks, cutFormulas(blocks, layoutGaps(area, layout), decided, handed), decided, listNotes, handed).filter(decided);
    const sameNotes = (g: Gap, d: Decoration) => !this.notesUnsure && notesKey(byPage.get(g.page), false) === notesKey(drawnNotes(d), false);
    let k = 0;
    while (k < gaps.length && k < drawn.length && gaps[k].pos === drawn[k].from && Math.abs(gaps[k].height - drawnHeight(drawn[k])) <= 1.5 && sameNotes(gaps[k], drawn[k])) k++;
    // With every widget of the known pages as drawn, the edit can still move
    // the later pages: the breaks there may be a list's split rows or a
    // formula's cut, which stand inside the blocks. The later pages' kept
    // gaps make up for that as for new gaps of their own.
    const ownSame = k === gaps.length;
    const lastPage = ownSame ? known : gaps[k].page + nearPages;
    if (lastPage > known) return false;
    const own = gaps.filter((g) => g.page <= lastPage);
    const boundary = own.length > 0 ? own[own.length - 1].pos : -1;
    const laterDrawn = drawn.filter((d) => drawnPage(d) > lastPage && d.from > boundary);
    const later = this.keptGaps(blocks, laterDrawn, own, handed);
    if (!later) return ownSame;
    if (ownSame && later.every((d, i) => d === laterDrawn[i])) return true;
    // The marks of the paragraphs after the kept gaps stay with them.
    const kept = new Set(later.map((d) => d.from));
    const marks = set?.find(0, view.state.doc.content.size, (spec) => spec.key === "after-heading").filter((d) => kept.has(d.from)) ?? [];
    // The notes of the last page stand at the document's end until the whole pass.
    const endNotes = set?.find(view.state.doc.content.size, view.state.doc.content.size, (spec) => typeof spec.key === "string" && spec.key.startsWith("notes-end:")) ?? [];
    for (const e of reached) this.drawnNotes.add(e);
    this.dispatch(DecorationSet.create(view.state.doc, [sheets[0], ...gapWidgets(view.state, own, byPage, this.notesUnsure), ...later, ...marks, ...endNotes]));
    // A skipped block keeps its written size: one a new gap falls inside is drawn.
    for (const b of blocks) if (own.some((g) => g.pos > b.pos && g.pos < b.end)) this.skipped.show(b.el);
    // What is drawn now is no pass's whole result: the next one draws its own.
    this.partlyDrawn = true;
    if (handed.length > 0) this.handedMoved = true;
    this.lastStable = false;
    return true;
  }

  // The later pages' gaps as drawn, their heights made up for what the edit
  // and the new gaps above moved: the flow below the edit is shifted by how
  // far its blocks now stand from their natural tops in the layout those
  // gaps come from, and each later gap takes up the difference, so that the
  // later pages' text stays on its sheets until the whole pass. The room
  // the pass's cuts and splits took anew (`handed`, by place) moves the flow
  // after it as a gap would. Null when no block read below the edit tells
  // the shift.
  private keptGaps(blocks: readonly MeasuredBlock[], later: readonly Decoration[], own: readonly Gap[], handed: readonly HandedRoom[]): Decoration[] | null {
    if (later.length === 0) return [];
    let shift: number | null = null;
    for (let i = blocks.length - 1; i >= 0 && shift === null; i--) {
      const then = this.drawnTops.get(blocks[i].el);
      if (blocks[i].pos < (this.editAt ?? 0)) break;
      if (then !== undefined) shift = blocks[i].top - then;
    }
    if (shift === null) return null;
    let above = own.reduce((sum, g) => sum + g.height, 0) + shift;
    const rooms = [...handed].sort((a, b) => a.pos - b.pos);
    let r = 0;
    return later.map((d) => {
      while (r < rooms.length && rooms[r].pos < d.from) above += rooms[r++].px;
      const upto = (d.spec as { upto?: number }).upto;
      const height = upto === undefined ? drawnHeight(d) : layoutLength(Math.max(0, upto - above));
      if (upto === undefined || Math.abs(height - drawnHeight(d)) < 0.5) {
        above += drawnHeight(d);
        return d;
      }
      above += height;
      return gapWidget(this.view.state, { pos: d.from, line: 0, height, page: drawnPage(d) }, upto, drawnNotes(d), this.notesUnsure);
    });
  }

  // Whether every measured block kept its height (only the one that holds
  // the edited text block, for an edit inside one text block: the text
  // block itself, or the nearest block around it that the pages measured,
  // such as a table, when it holds no gap).
  private heightsKept(edited: EditedBlock | "any" | null): boolean {
    if (!this.lastStable || this.heights.size === 0) return false;
    if (edited === "any") return false;
    if (edited) {
      // Only the block holding the edit can have changed: one height to read.
      for (const around of edited.within) {
        const el = this.view.nodeDOM(around.from);
        if (!(el instanceof HTMLElement)) return false;
        // A skipped block would answer the height written for it.
        this.skipped.show(el);
        const h = this.heights.get(el);
        if (h === undefined) continue;
        if (this.drawnGaps().some((g) => g.pos > around.from && g.pos < around.to)) return false;
        // Typing in a split block moves its lines between its pieces while
        // the block keeps its height.
        if (this.movedPieceIn(around.from, around.to)) return false;
        return this.sameHeight(el, h, pageZoomOf(this.view.dom as HTMLElement));
      }
      return false;
    }
    const zoom = pageZoomOf(this.view.dom as HTMLElement);
    for (const [el, h] of this.heights) {
      if (!el.isConnected || !this.sameHeight(el, h, zoom)) return false;
    }
    return true;
  }

  // Whether `el` is drawn as tall as `h` (divided by the zoom) still: within
  // half a pixel, the rounding of a layout's own heights, so that a skipped
  // block's written height (to a 64th) reads as the height it was written from.
  private sameHeight(el: Element, h: number, zoom: number): boolean {
    return Math.abs(el.getBoundingClientRect().height / zoom - h) < 0.5;
  }

  // Whether a moved piece of a split block is drawn inside from…to.
  private movedPieceIn(from: number, to: number): boolean {
    if (!this.moved) return false;
    const set = paginationKey.getState(this.view.state);
    return (set?.find(from, to, (spec) => spec.key === "flow-run" && spec.piece === true) ?? []).length > 0;
  }

  // Tells the page when what the line breaker depends on changed: the text
  // width, the type size and faces, the side pads, the columns.
  private tellGeometry(page: HTMLElement, free: boolean): void {
    const cs = getComputedStyle(page);
    const now = [page.offsetWidth, cs.fontSize, cs.getPropertyValue("--doc-face"), cs.paddingLeft, cs.paddingRight, page.dataset.columns ?? "1", free].join("|");
    if (now === this.geometry) return;
    const first = this.geometry === "";
    this.geometry = now;
    // The lines read before were broken for another measure or face.
    this.forgetReadings();
    if (!first) window.dispatchEvent(new CustomEvent("tessarel-page-geometry", { detail: page }));
  }

  // The gaps drawn now, where the document's changes have moved them.
  private drawnGaps(): { pos: number; height: number }[] {
    return this.drawnGapDecorations().map((d) => ({ pos: d.from, height: drawnHeight(d) }));
  }

  private drawnGapDecorations(): Decoration[] {
    const set = paginationKey.getState(this.view.state);
    if (!set) return [];
    return set
      .find(0, this.view.state.doc.content.size, (spec) => typeof spec.key === "string" && spec.key.startsWith("gap:"))
      .sort((a, b) => a.from - b.from);
  }

  private dispatch(set: DecorationSet): void {
    this.drawnLayouts++;
    const tr: Transaction = this.view.state.tr.setMeta(paginationKey, set).setMeta("addToHistory", false);
    this.view.dispatch(tr);
    this.pushBeside();
    this.skinTornBoxes();
  }

  // A page break inside a table row (in its tallest cell) would leave the
  // row's other cells running on across the desk: in each, the first block
  // that reaches past the break's top goes down to the next page's head, by
  // a top margin of its own and the part of the break still ahead of it
  // (`page-split-beside`, the added part in `--beside-margin`).
  private pushBeside(): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const marks: Decoration[] = [];
    const gaps = page.querySelectorAll<HTMLElement>(":is(td, th) .page-gap");
    if (gaps.length > 0) {
      const box = page.getBoundingClientRect();
      const zoom = page.offsetWidth > 0 ? box.width / page.offsetWidth : 1;
      const y = (v: number) => (v - box.top) / zoom;
      // Per cell, the margins added so far: {child index, added}, in order.
      const added = new Map<Element, { index: number; px: number }[]>();
      const pushes: { el: HTMLElement; px: number }[] = [];
      for (const gap of gaps) {
        const cell = gap.closest("td, th");
        const row = cell?.parentElement;
        if (!cell || !row) continue;
        const g = gap.getBoundingClientRect();
        const gapTop = y(g.top);
        const gapBottom = y(g.bottom);
        for (const other of row.children) {
          if (other === cell || !(other instanceof HTMLElement)) continue;
          const list = added.get(other) ?? [];
          added.set(other, list);
          const children = [...other.children].filter((c): c is HTMLElement => c instanceof HTMLElement && !c.classList.contains("page-gap"));
          for (let i = 0; i < children.length; i++) {
            const before = list.filter((a) => a.index <= i).reduce((sum, a) => sum + a.px, 0);
            const r = children[i].getBoundingClientRect();
            if (y(r.bottom) + before <= gapTop + 0.5) continue;
            const px = Math.round(Math.max(0, gapBottom - (y(r.top) + before)));
            if (px > 0) {
              list.push({ index: i, px });
              pushes.push({ el: children[i], px });
            }
            break;
          }
        }
      }
      const byEl = new Map<HTMLElement, number>();
      for (const p of pushes) byEl.set(p.el, (byEl.get(p.el) ?? 0) + p.px);
      for (const [el, px] of byEl) {
        const owned = nodeOfElement(view, el);
        if (!owned) continue;
        const { pos, node } = owned;
        const own = parseFloat(getComputedStyle(el).marginTop) || 0;
        const style = `margin-top:${Math.round(own + px)}px;--beside-margin:${px}px;--beside-own:${own}px`;
        marks.push(Decoration.node(pos, pos + node.nodeSize, { class: "page-split-beside", style }, { key: "page-split-beside", style }));
      }
    }
    const set = paginationKey.getState(view.state) ?? DecorationSet.empty;
    const drawn = set.find(0, view.state.doc.content.size, (spec) => spec.key === "page-split-beside");
    if (drawn.length === 0 && marks.length === 0) return;
    const same = drawn.length === marks.length && marks.every((m) => drawn.some((d) => d.from === m.from && d.spec.style === m.spec.style));
    if (same) return;
    view.dispatch(view.state.tr.setMeta(paginationKey, set.remove(drawn).add(view.state.doc, marks)).setMeta("addToHistory", false));
  }

  // Boxes the pages tear apart (a framed program across a page's foot, a
  // shaded box in two columns) are painted again piece by piece behind the
  // text, and their own boxes hidden; read with every box shown.
  private skinTornBoxes(): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const layer = page.querySelector<HTMLElement>(":scope > .page-sheets");
    const skins: Skin[] = [];
    const torn: { from: number; to: number }[] = [];
    const candidates = layer ? tearCandidates(page) : [];
    const set = paginationKey.getState(view.state) ?? DecorationSet.empty;
    const marked = set.find(0, view.state.doc.content.size, (spec) => spec.key === "flow-skinned");
    if (candidates.length > 0) {
      const zoom = pageZoomOf(page);
      // Only a box hidden before reads otherwise than it looks; showing
      // them all restyles the whole page twice, so it is done only then.
      const reading = marked.length > 0;
      if (reading) page.classList.add("reading-split");
      try {
        for (const el of candidates) {
          if (!drawsBox(el)) continue;
          // Only a node's own element can be told to hide its box.
          const owned = nodeOfElement(view, el);
          if (!owned) continue;
          const { pos, node } = owned;
          const own = skinsOf(el, page, zoom, this.step);
          if (!own) continue;
          skins.push(...own);
          torn.push({ from: pos, to: pos + node.nodeSize });
        }
      } finally {
        if (reading) page.classList.remove("reading-split");
      }
    }
    if (layer) paintSkins(layer, skins);
    const same = marked.length === torn.length && torn.every((t) => marked.some((d) => d.from === t.from && d.to === t.to));
    if (same) return;
    const next = set.remove(marked).add(view.state.doc, torn.map((t) => Decoration.node(t.from, t.to, { class: "flow-skinned" }, { key: "flow-skinned" })));
    view.dispatch(view.state.tr.setMeta(paginationKey, next).setMeta("addToHistory", false));
  }
}

/// The text block an edit changed and the blocks around it, innermost
/// first, each as its range in the document.
interface EditedBlock {
  within: { from: number; to: number }[];
}

/// The innermost text block that holds the whole changed range (a footnote's
/// text stands in its paragraph), or "any" when the change reaches beyond one.
function editedBlock(doc: PMNode, range: { from: number; to: number }): EditedBlock | "any" {
  const $from = doc.resolve(range.from);
  let depth = $from.sharedDepth(range.to);
  // A footnote's text is drawn at its page's foot, and its mark may move
  // between pages with the block's height kept.
  for (let d = depth; d >= 1; d--) if ($from.node(d).type.name === "footnote") return "any";
  if (depth >= 1) {
    let holds = false;
    $from.node(1).descendants((n) => {
      if (n.type.name === "footnote") holds = true;
      return !holds;
    });
    if (holds) return "any";
  }
  while (depth >= 1 && !$from.node(depth).isTextblock) depth--;
  if (depth < 1) return "any";
  const within: { from: number; to: number }[] = [];
  for (let d = depth; d >= 1; d--) within.push({ from: $from.before(d), to: $from.after(d) });
  return { within };
}

/// In columns, the blocks inside a container that draws a box (a branch's
/// bar, a framed quote) become one whole block, the container: moved apart
/// into two columns, its box would be drawn as one frame where the one flow
/// lays it, across the column's foot. Read with the page laid out for measuring.
function keepBoxesWhole(view: EditorView, page: HTMLElement, zoom: number, blocks: MeasuredBlock[]): MeasuredBlock[] {
  const doc = view.state.doc;
  const origin = page.getBoundingClientRect();
  const out: MeasuredBlock[] = [];
  for (let i = 0; i < blocks.length; ) {
    const $pos = doc.resolve(blocks[i].pos);
    let box: { pos: number; end: number; el: HTMLElement } | null = null;
    for (let d = 1; d <= $pos.depth && !box; d++) {
      const el = view.nodeDOM($pos.before(d));
      if (el instanceof HTMLElement && drawsBox(el)) box = { pos: $pos.before(d), end: $pos.after(d), el };
    }
    if (!box) {
      out.push(blocks[i++]);
      continue;
    }
    let j = i;
    while (j < blocks.length && blocks[j].pos < box.end) j++;
    const r = box.el.getBoundingClientRect();
    out.push({ el: box.el, pos: box.pos, end: box.end, top: (r.top - origin.top) / zoom, height: r.height / zoom, whole: true, keepWithNext: blocks[i].keepWithNext });
    i = j;
  }
  return out;
}

/// A block read in a column that the column flow may split only between
/// lines of text: a formula's rows or a printed list's rows cut by a column
/// would need their own way of being moved apart, so those stay whole.
function withinColumn(doc: PMNode): (b: MeasuredBlock) => MeasuredBlock {
  return (b) => {
    if (!b.breakable) return b;
    const node = doc.nodeAt(b.pos);
    if (node?.isTextblock && node.type.name !== "math_display" && !b.el.classList.contains("doc-printed")) return b;
    const { el, pos, end, top, height, isBreak, breakToRight, isFill, keepWithNext, keepWithPrev, keep, ask, whole } = b;
    return { el, pos, end, top, height, isBreak, breakToRight, isFill, keepWithNext, keepWithPrev, keep, ask, whole };
  };
}

const drawnHeight = (d: Decoration) => Number((d.spec as { height?: number }).height ?? 0);
const drawnPage = (d: Decoration) => Number((d.spec as { page?: number }).page ?? -1);
const drawnNotes = (d: Decoration) => (d.spec as { notes?: readonly NoteEntry[] }).notes;

const views = new WeakMap<EditorView, PaginationView>();

// Whether a change of faces or measure draws the far blocks again in idle
// batches (else all at once, in the frame of the change).
let stagedRedraw = true;

/// Chooses how a change of faces or measure draws the skipped blocks again:
/// in idle batches (the default) or all at once in the frame of the change,
/// which a benchmark sets to compare the two in one run. @internal
export function setStagedRedraw(on: boolean): void {
  stagedRedraw = on;
}

/// Runs `fn` once the pages of `view` settle (no pass pending), or after
/// `timeoutMs` (600 ms by default), whichever comes first; at once for a
/// view without pagination.
export function whenPagesSettle(view: EditorView, fn: () => void, timeoutMs = settleTimeoutMs): void {
  const p = views.get(view);
  if (p) p.whenSettled(fn, timeoutMs);
  else fn();
}

/// Whether `view`'s pagination still has work waiting: a pass asked for or
/// running, or far blocks not yet skipped.
export function pagesBusy(view: EditorView): boolean {
  return views.get(view)?.busy ?? false;
}

/// Asks `view`'s pagination for a full pass: lines inside a block moved
/// while the block kept its height, which an unforced pass would not look at.
export function remeasurePages(view: EditorView): void {
  views.get(view)?.remeasure();
}

/// Scrolls `view`'s pane to page n (from 1, clamped to its pages).
export function goToPage(view: EditorView, n: number): void {
  views.get(view)?.goToPage(n);
}

/// The page count of `view`'s last pass (1 without pagination).
export function pageCountOf(view: EditorView): number {
  return views.get(view)?.pageCount ?? 1;
}

/// How many layouts `view`'s pagination has drawn, or null without one:
/// while the count stays, no block has moved to another sheet (the gaps and
/// sheets are those of the same layout, whatever was typed inside them).
export function layoutsDrawnOf(view: EditorView): number | null {
  return views.get(view)?.layoutsDrawn ?? null;
}

/// Where the columns of `view`'s multi-column layout begin, or null when it
/// has one column or its last layout is of another document than the
/// shown one (an edit that kept every height lays nothing out).
export function columnStartsOf(view: EditorView): ColumnStarts | null {
  return views.get(view)?.columnsFor(view.state.doc) ?? null;
}

/// The pagination plugin; add it to every editor view.
export function paginationPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: paginationKey,
    state: {
      init: () => DecorationSet.empty,
      apply: (tr, set) => {
        const given = tr.getMeta(paginationKey) as DecorationSet | undefined;
        if (given) return given;
        return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
      },
    },
    props: {
      decorations: (state) => paginationKey.getState(state),
    },
    view: (view) => new PaginationView(view),
  });
}

/// The node whose own element `el` is, and where it stands; null for an
/// element that draws no node of its own (or no longer does).
function nodeOfElement(view: EditorView, el: HTMLElement): { pos: number; node: PMNode } | null {
  let pos: number;
  try {
    pos = view.posAtDOM(el, 0) - 1;
  } catch {
    return null;
  }
  const node = pos >= 0 ? view.state.doc.nodeAt(pos) : null;
  return node && view.nodeDOM(pos) === el ? { pos, node } : null;
}
