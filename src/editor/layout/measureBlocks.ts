/// Reads the drawn blocks of a page into the flow's measured boxes: each
/// top-level block (the children of lists, quotes and the like instead of
/// the container), its natural place and height without page gaps (the
/// drawn place less the gaps drawn above it and inside it), and, for a
/// breakable one, its lines from the client rectangles of its text, those
/// below a gap inside it moved up by the gap. Lengths are divided by the zoom.
/// Reading layout once, with the gaps in place, costs one layout of the
/// document where hiding them would cost two.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import type { FlowBlock, LineMeasure } from "./pageFlow";
import { formulaCutOf } from "../formulas/formulaCuts";
import type { SkippedDrawing } from "./skippedDrawing";

const containers = new Set([
  "bullet_list", "ordered_list", "description_list", "blockquote", "list_item", "description_item", "description_body",
  "branch", "note",
]);
// A block of definitions (a document's macros, a LyX preamble) is split
// between its lines as a program is: kept whole, one taller than a sheet
// would run over the sheet's foot and the gap below it on screen, while
// the printed page goes on with it at the next page's head.
const unbreakable = new Set(["heading", "math_display", "pagebreak", "figure", "footnote", "note", "ert"]);

/// How much the page is scaled on screen: its drawn width over its own.
export function pageZoomOf(page: HTMLElement): number {
  return page.offsetWidth > 0 ? page.getBoundingClientRect().width / page.offsetWidth : 1;
}

/// One measured block with the element it was read from.
export interface MeasuredBlock extends FlowBlock {
  el: HTMLElement;
  /// Its drawn height, gaps inside it included, divided by the zoom: read
  /// with its place, so that whoever keeps it need not lay the page out again.
  drawnHeight?: number;
}

/// A gap drawn in the page: where it stands in the document and its height.
export interface DrawnGap {
  pos: number;
  height: number;
}

/// What a block's last reading found that holds while the block is drawn
/// the same: its node, its drawn size, whether it may be split, and its
/// lines once read (relative to its top; the positions are looked up anew).
interface Reading {
  node: PMNode;
  width: number;
  height: number;
  splittable: boolean;
  lines?: LineShape | null;
}

/// The lines of a block as read, and where each line asked for starts, from
/// the block's start (found by a search over the block's positions, which
/// holds as long as the reading does).
interface LineShape {
  tops: number[];
  bottoms: number[];
  drawnTops: number[];
  starts?: Map<number, number>;
}

/// The last reading of each block, keyed by its element. A reading stands
/// while the element shows the same node at the same width and height (as
/// far as a reading can tell them apart) with no page gap inside it: reading a block's lines (every text rectangle)
/// and its line height is what a pass after an edit need not do again.
/// Cleared when what the lines depend on beyond the block changes (the
/// faces, the type size, the zoom).
export class MeasureCache {
  private readings = new WeakMap<Element, Reading>();
  // The node each block's element was last found drawing, read or not (a
  // table, a formula, a list): which element draws which node holds
  // whatever the faces or the zoom, so it outlives the readings.
  private drawn = new WeakMap<Element, PMNode>();

  /// Forgets every reading.
  clear(): void {
    this.readings = new WeakMap();
  }

  /// Whether `el` was last read showing `node`.
  shows(el: Element, node: PMNode): boolean {
    return this.readings.get(el)?.node === node;
  }

  /// Whether `el` was read at all.
  has(el: Element): boolean {
    return this.readings.has(el);
  }

  /// Tells that the editing view draws `node` in `el`.
  found(el: Element, node: PMNode): void {
    this.drawn.set(el, node);
  }

  /// Whether `el` was last found drawing `node`, or read showing it.
  draws(el: Element, node: PMNode): boolean {
    return this.drawn.get(el) === node || this.shows(el, node);
  }

  /// Whether `el` was found drawing a node, or read.
  knows(el: Element): boolean {
    return this.drawn.has(el) || this.readings.has(el);
  }

  get(el: Element, node: PMNode, rect: DOMRect): Reading | null {
    const r = this.readings.get(el);
    if (!r || r.node !== node) return null;
    const slack = rectSlack(rect);
    return Math.abs(r.width - rect.width) <= slack && Math.abs(r.height - rect.height) <= slack ? r : null;
  }

  set(el: Element, reading: Reading): void {
    this.readings.set(el, reading);
  }

  delete(el: Element): void {
    this.readings.delete(el);
  }
}

/// How far a size read from `rect` may stray from the drawn one by the
/// reading alone. Under a transform (the zoom's scale, the page's arrival
/// slide) the engine maps each edge to the screen in single precision, so
/// the same box reads a unit in the last place of its edges' coordinates
/// larger or smaller as it stands higher or lower in the page from one pass
/// to the next. Four such units cover a reading taken where the box stood
/// up to twice as far down; a block drawn otherwise changes by a line or
/// more, far beyond them.
export function rectSlack(rect: { top: number; bottom: number; left: number; right: number }): number {
  const far = Math.max(Math.abs(rect.top), Math.abs(rect.bottom), Math.abs(rect.left), Math.abs(rect.right), 1);
  return 4 * 2 ** (Math.floor(Math.log2(far)) - 23);
}

/// Reads ahead the lines of the text block `el` shows (`node`), when its
/// reading stands and holds none yet: a block whose drawing is about to be
/// skipped. Reading the lines of a skipped block makes the browser lay out
/// its text again for every rectangle asked (tens of milliseconds a block),
/// and a later pass may well ask: an edit above moves other blocks to the
/// pages' ends. Read while the block is drawn, they cost a look at rectangles
/// already laid out.
export function readLinesAhead(view: EditorView, el: HTMLElement, node: PMNode, cache: MeasureCache, zoom: number): void {
  const rect = el.getBoundingClientRect();
  const reading = cache.get(el, node, rect);
  if (!reading || !reading.splittable || reading.lines !== undefined) return;
  reading.lines = measureLines(view, el, rect, zoom, false);
}

/// Reads anew the block `el` shows (`node`), drawn and with no page gap
/// inside, as a pass would read it (its lines too, when it may be split),
/// keeping the reading in `cache`; answers its drawn height in the page's
/// own pixels. A block about to be skipped again at a new size after the
/// faces or the measure changed: a later pass finds the reading standing and
/// the block's lines read while they were cheap to read.
export function readBlockAfresh(view: EditorView, el: HTMLElement, node: PMNode, cache: MeasureCache, zoom: number): number {
  const rect = el.getBoundingClientRect();
  let splittable = false;
  if (node.isTextblock && !unbreakable.has(node.type.name)) {
    const lineHeight = parseFloat(getComputedStyle(el).lineHeight);
    splittable = !Number.isFinite(lineHeight) || rect.height / zoom > lineHeight * 1.5;
  }
  const reading: Reading = { node, width: rect.width, height: rect.height, splittable };
  if (splittable) reading.lines = measureLines(view, el, rect, zoom, false);
  cache.set(el, reading);
  return rect.height / zoom;
}

/// How far to read: the top-level blocks from the start down to `height`
/// below the top of the one that holds `pos`.
export interface MeasureReach {
  pos: number;
  height: number;
}

/// Reads the blocks of `view`'s page; `page` is its page element, `zoom` its
/// zoom factor, `gaps` the gaps drawn now, in document order; `cache` keeps
/// what holds between passes; `reach`, when given, ends the reading early;
/// `skipped`, the blocks whose drawing is skipped: one that no longer shows
/// the node it was read showing is drawn again before it is read, since a
/// skipped block keeps the size written for it. `tallRows`, when given, is
/// the usable height of a page: a table with a row taller than that (and no
/// cell spanning rows) is read by its rows, the tall one by the blocks of
/// its tallest cell, so that a page may break inside the row.
export function measureBlocks(
  view: EditorView, page: HTMLElement, zoom: number, gaps: readonly DrawnGap[] = [], cache: MeasureCache | null = null, reach: MeasureReach | null = null,
  skipped: SkippedDrawing | null = null, tallRows: number | null = null,
): MeasuredBlock[] {
  const origin = page.getBoundingClientRect();
  const out: MeasuredBlock[] = [];
  // The heights of the gaps standing before a position, summed as the walk goes down.
  let gapIndex = 0;
  let above = 0;
  const gapsBefore = (pos: number) => {
    while (gapIndex < gaps.length && gaps[gapIndex].pos <= pos) above += gaps[gapIndex++].height;
    return above;
  };
  // Finding a node's element by position walks the blocks before it, from
  // the document's top; the walk over the blocks of one parent takes the
  // element after the last one read instead when it was last found drawing
  // the same node (widgets between them are passed over): a long page of
  // tables and formulas, none of them read as text, walked the blocks
  // before each of them on every pass. The first of a parent's blocks is
  // looked for first among the parent's own children. The last element
  // read, by depth, none at the start of each parent's blocks; and the
  // element of the parent whose blocks are read at each depth, when known.
  const last: (Element | null)[] = [];
  const within: (Element | null)[] = [];
  const elementOf = (node: PMNode, pos: number, depth: number): Node | null => {
    const start = last[depth] ? last[depth].nextElementSibling : (within[depth]?.firstElementChild ?? null);
    for (let e = start; e && cache; e = e.nextElementSibling) {
      if (cache.draws(e, node)) return e;
      if (cache.knows(e) || !(e instanceof HTMLElement) || e.contentEditable !== "false") break;
    }
    return view.nodeDOM(pos);
  };
  const visitChildren = (parent: PMNode, from: number, depth: number, parentEl: Element | null) => {
    last[depth] = null;
    within[depth] = parentEl;
    parent.forEach((child, offset) => visit(child, from + offset, depth));
  };
  // The rows of `table` (at `pos`) taller than a page, each with its
  // tallest cell by the reach of its content (a row's cells are drawn as tall
  // as the row); none when a cell spans several rows.
  const tallRowsOf = (table: PMNode, pos: number, tableEl: HTMLElement): Map<number, { node: PMNode; pos: number }> => {
    const out = new Map<number, { node: PMNode; pos: number }>();
    // A table no taller than a page holds no row taller than one.
    let gapped = 0;
    for (const g of gaps) if (g.pos > pos && g.pos < pos + table.nodeSize) gapped += g.height;
    if (tableEl.getBoundingClientRect().height / zoom - gapped <= tallRows!) return out;
    let spans = false;
    table.descendants((n) => {
      if ((n.attrs.rowspan ?? 1) > 1) spans = true;
      return !spans && n.type.name === "table_row";
    });
    if (spans) return out;
    table.forEach((row, offset) => {
      const rowPos = pos + 1 + offset;
      const rowEl = view.nodeDOM(rowPos);
      if (!(rowEl instanceof HTMLElement)) return;
      const r = rowEl.getBoundingClientRect();
      let inside = 0;
      for (const g of gaps) if (g.pos > rowPos && g.pos < rowPos + row.nodeSize) inside += g.height;
      if (r.height / zoom - inside <= tallRows!) return;
      let best: { node: PMNode; pos: number } | null = null;
      let reach = -Infinity;
      row.forEach((cell, o) => {
        const el = view.nodeDOM(rowPos + 1 + o);
        const last = el instanceof HTMLElement ? el.lastElementChild : null;
        const bottom = last ? last.getBoundingClientRect().bottom : -Infinity;
        if (cell.childCount > 0 && bottom > reach) {
          reach = bottom;
          best = { node: cell, pos: rowPos + 1 + o };
        }
      });
      if (best) out.set(rowPos, best);
    });
    return out;
  };
  const names = new Map<MeasuredBlock, string>();
  const visit = (node: PMNode, pos: number, depth: number) => {
    const el = elementOf(node, pos, depth);
    last[depth] = el instanceof Element ? el : null;
    if (!(el instanceof HTMLElement)) return;
    cache?.found(el, node);
    if (skipped?.has(el) && !cache?.shows(el, node)) skipped.show(el);
    // A note's card stands in a rail beside the sheet, out of the flow: the
    // note is measured whole, as its anchor of no height in the text.
    const beside = el.classList.contains("note-anchor") && !page.classList.contains("free-writing");
    if (!beside && containers.has(node.type.name) && node.childCount > 0 && depth < 4) {
      const before = out.length;
      visitChildren(node, pos + 1, depth + 1, el);
      if (out.length > before) return;
    }
    if (tallRows !== null && node.type.name === "table" && depth < 4) {
      const tall = tallRowsOf(node, pos, el);
      if (tall.size > 0) {
        const before = out.length;
        last[depth + 1] = null;
        node.forEach((row, offset) => {
          const rowPos = pos + 1 + offset;
          const cell = tall.get(rowPos);
          if (cell) visitChildren(cell.node, cell.pos + 1, depth + 3, null);
          else visit(row, rowPos, depth + 1);
        });
        if (out.length > before) return;
      }
    }
    const rect = el.getBoundingClientRect();
    if (rect.height === 0 && el.getClientRects().length === 0) return;
    const top = (rect.top - origin.top) / zoom - gapsBefore(pos);
    // The gaps inside the block: those after its start, before its end.
    const inside: DrawnGap[] = [];
    for (let k = gapIndex; k < gaps.length && gaps[k].pos < pos + node.nodeSize; k++) if (gaps[k].pos > pos) inside.push(gaps[k]);
    const name = node.type.name;
    // A displayed formula drawn in rows may break between them; the gap a
    // cut opened inside it counts as a page gap.
    const cut = name === "math_display" ? formulaCutOf(el) : undefined;
    const cutPx = cut ? Number(el.dataset.cutGap ?? 0) || 0 : 0;
    // A printed list may break between its rows; the room its split rows
    // took for page gaps counts as page gaps.
    const printed = el.classList.contains("doc-printed") ? printedRows(el, rect, zoom) : null;
    const splitPx = printed?.split ?? 0;
    const height = rect.height / zoom - inside.reduce((sum, g) => sum + g.height, 0) - cutPx - splitPx;
    above += cutPx + splitPx;
    let cached = false;
    let readLines: (() => LineMeasure | null) | null = null;
    if (cut) {
      const ends = cut.ends();
      if (ends.length >= 2) {
        const lines: LineMeasure = {
          tops: [0, ...ends.slice(0, -1)],
          bottoms: [...ends.slice(0, -1), Math.max(ends[ends.length - 1], height)],
          position: () => pos,
        };
        readLines = () => lines;
      }
    }
    if (printed && printed.ends.length >= 2) {
      const ends = printed.ends;
      const lines: LineMeasure = {
        tops: [0, ...ends.slice(0, -1)],
        bottoms: [...ends.slice(0, -1), Math.max(ends[ends.length - 1], height)],
        position: () => pos,
      };
      readLines = () => lines;
    }
    if (node.isTextblock && !unbreakable.has(name)) {
      const gapped = inside.length > 0;
      // A block with a gap inside is read afresh: where the gap falls decides its lines.
      const known = gapped ? null : cache?.get(el, node, rect) ?? null;
      let splittable: boolean;
      if (known) splittable = known.splittable;
      else {
        const lineHeight = parseFloat(getComputedStyle(el).lineHeight);
        splittable = !Number.isFinite(lineHeight) || height > lineHeight * 1.5 || gapped;
      }
      const reading: Reading = known ?? { node, width: rect.width, height: rect.height, splittable };
      if (gapped) cache?.delete(el);
      else if (!known) cache?.set(el, reading);
      cached = true;
      if (splittable) {
        // Lines cost a read of every text rectangle; the flow asks for them
        // only of the blocks it may split or keep together, so they are read then.
        let read: LineMeasure | null | undefined;
        readLines = () => {
          if (read !== undefined) return read;
          if (reading.lines === undefined) reading.lines = measureLines(view, el, rect, zoom, gapped);
          const shape = reading.lines;
          // The block's drawn top is read when a position is asked for: its
          // lines may have been read in an earlier pass, at another place
          // (where a line starts in the block is kept with them).
          read = shape && {
            tops: shape.tops, bottoms: shape.bottoms,
            position: (i) => {
              const starts = (shape.starts ??= new Map());
              let at = starts.get(i);
              if (at === undefined) starts.set(i, (at = linePosition(view, pos, el.getBoundingClientRect(), zoom, shape.drawnTops[i], setBreaksOf(el)) - pos));
              return pos + at;
            },
          };
          return read;
        };
      }
    }
    const block = measuredBlock({
      el, pos, end: pos + node.nodeSize, top, height, drawnHeight: rect.height / zoom,
      isBreak: name === "pagebreak",
      breakToRight: name === "pagebreak" && node.attrs.kind === "cleardoublepage",
      isFill: name === "vspace" && node.attrs.size === "vfill",
      keepWithNext: name === "heading",
      keep: name === "code_block" || name === "macros" ? 1 : 2,
    }, readLines);
    // Other blocks are remembered only to be found again.
    if (!cached && !holdsGap(inside) && !cache?.shows(el, node)) cache?.set(el, { node, width: rect.width, height: rect.height, splittable: false });
    names.set(block, name);
    out.push(block);
  };
  let base: number | null = null;
  let stopped = false;
  view.state.doc.forEach((node, offset) => {
    if (stopped) return;
    if (reach && base !== null && out.length > 0 && out[out.length - 1].top > base + reach.height) {
      stopped = true;
      return;
    }
    const before = out.length;
    visit(node, offset, 0);
    if (reach && base === null && offset + node.nodeSize > reach.pos && out.length > before) base = out[before].top;
  });
  // A displayed formula right after a paragraph in the same parent keeps with it.
  for (let i = 1; i < out.length; i++) {
    if (names.get(out[i]) === "math_display" && names.get(out[i - 1]) === "paragraph" && out[i - 1].end === out[i].pos) out[i].keepWithPrev = true;
  }
  return out.sort((a, b) => a.pos - b.pos);
}

/// The rows of a printed list drawn in `el` (its `doc-print-row`
/// elements, in order): the bottom of each relative to the list's top as
/// if no row were split (at zoom 1), and the room the split rows took.
export function printedRows(el: HTMLElement, box: DOMRect, zoom: number): { ends: number[]; split: number } {
  const ends: number[] = [];
  let split = 0;
  for (const row of el.querySelectorAll<HTMLElement>(".doc-print-row")) {
    split += Number(row.dataset.splitGap ?? 0) || 0;
    const r = row.getBoundingClientRect();
    if (r.height === 0 && row.getClientRects().length === 0) continue;
    ends.push((r.bottom - box.top) / zoom - split);
  }
  return { ends, split };
}

// A block whose lines, when it has them, are read on first asking.
function measuredBlock(fields: MeasuredBlock, readLines: (() => LineMeasure | null) | null): MeasuredBlock {
  if (!readLines) return fields;
  return {
    ...fields,
    breakable: true,
    get lines() {
      return readLines();
    },
  };
}

const holdsGap = (inside: readonly DrawnGap[]) => inside.length > 0;

interface Line {
  top: number;
  bottom: number;
}

/// The lines of a text block, or null when it has fewer than two.
function measureLines(view: EditorView, el: HTMLElement, box: DOMRect, zoom: number, hasGaps = false): LineShape | null {
  const range = el.ownerDocument.createRange();
  // The gaps inside the block: what lies below one is moved up by its height.
  const inner = hasGaps
    ? [...el.querySelectorAll<HTMLElement>(".page-gap")].map((g) => {
        const r = g.getBoundingClientRect();
        return { top: (r.top - box.top) / zoom, height: r.height / zoom, el: g };
      })
    : [];
  const lift = (y: number) => inner.reduce((sum, g) => (y >= g.top + g.height - 0.5 ? sum + g.height : sum), 0);
  const lines: Line[] = [];
  // The text's own rectangles: not those of the pages' widgets inside the block.
  const rects: DOMRect[] = [];
  const walker = el.ownerDocument.createTreeWalker(el, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
    acceptNode: (n) =>
      n instanceof Element && (n.classList.contains("line-numbers") || n.classList.contains("page-gap"))
        ? NodeFilter.FILTER_REJECT
        : NodeFilter.FILTER_ACCEPT,
  });
  const textRects = (n: Node) => {
    range.selectNodeContents(n);
    rects.push(...range.getClientRects());
  };
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (n.nodeType === 3) textRects(n);
    else if ((n as Element).tagName === "BR") rects.push(...(n as Element).getClientRects());
    else if ((n as Element).shadowRoot) {
      // A formula draws its glyphs in its element's shadow root: they are its lines' too.
      const inside = el.ownerDocument.createTreeWalker((n as Element).shadowRoot!, NodeFilter.SHOW_TEXT);
      for (let t = inside.nextNode(); t; t = inside.nextNode()) textRects(t);
    }
  }
  for (const r of rects) {
    if (r.width === 0 && r.height === 0) continue;
    const raw = (r.top - box.top) / zoom;
    if (inner.some((g) => raw >= g.top - 0.5 && raw < g.top + g.height - 0.5)) continue;
    const up = lift(raw);
    const top = raw - up;
    const bottom = (r.bottom - box.top) / zoom - up;
    const half = (bottom - top) / 2;
    const line = lines.find((l) => Math.abs(l.top - top) <= half);
    if (line) {
      line.top = Math.min(line.top, top);
      line.bottom = Math.max(line.bottom, bottom);
    } else lines.push({ top, bottom });
  }
  lines.sort((a, b) => a.top - b.top);
  if (el.classList.contains("tex-set")) rejoinSplitLines(view, lines, inner, lift, setBreaksOf(el));
  if (lines.length < 2) return null;
  // The pitch is the smallest step between two lines; each line's room runs
  // from half a leading above its glyphs to the next line's start.
  let pitch = Infinity;
  for (let i = 1; i < lines.length; i++) {
    const d = lines[i].top - lines[i - 1].top;
    if (d > 1 && d < pitch) pitch = d;
  }
  if (!Number.isFinite(pitch)) return null;
  const first = lines[0].bottom - lines[0].top;
  const half = Math.max(0, (pitch - first) / 2);
  const tops: number[] = [];
  for (let i = 0; i < lines.length; i++) {
    tops.push(i === 0 ? Math.max(0, lines[0].top - half) : Math.max(lines[i].top - half, tops[i - 1] + pitch));
  }
  const bottoms = tops.map((t, i) => (i + 1 < tops.length ? tops[i + 1] : Math.max(t + pitch, t + (lines[i].bottom - lines[i].top) + 2 * half)));
  // Positions are looked up on the drawn page, where the lines below a gap still stand lower.
  const drawnTops = lines.map((l) => {
    let y = l.top;
    for (const g of inner) if (y >= g.top - 0.5) y += g.height;
    return y;
  });
  return { tops, bottoms, drawnTops };
}

// Lines the LaTeX look set end at its break widgets, which may fall inside a
// word; read afresh, since the look may set a block again at the same height.
function setBreaksOf(el: HTMLElement): Set<number> {
  return new Set([...el.querySelectorAll<HTMLElement>(".tex-break")].map((b) => Number(b.dataset.pos)));
}

// A page gap left inside a line of a paragraph that the LaTeX look has set
// since (its lines no longer start where the browser's did) breaks that line
// in two on screen. Both pieces are one line: counted as two, the gap would
// keep finding a line start where it stands and never move to a real one.
function rejoinSplitLines(
  view: EditorView,
  lines: Line[],
  gaps: readonly { top: number; height: number; el: HTMLElement }[],
  lift: (y: number) => number,
  setBreaks: ReadonlySet<number>,
): void {
  for (const g of gaps) {
    let at: number;
    try {
      at = view.posAtDOM(g.el, 0);
    } catch {
      continue;
    }
    if (setBreaks.has(at) || view.state.doc.resolve(at).nodeBefore?.type.name === "hard_break") continue;
    const top = g.top - lift(g.top);
    const k = lines.findIndex((l) => l.top >= top - 0.5);
    if (k <= 0) continue;
    lines[k - 1].bottom = Math.max(lines[k - 1].bottom, lines[k].bottom);
    lines.splice(k, 1);
  }
}

// The first character whose box lies at or below a line's top, found by
// halving over the block's characters, moved back to the start of its word
// (not past a line end the LaTeX look set, which may split a word).
function linePosition(view: EditorView, pos: number, box: DOMRect, zoom: number, lineTop: number, setBreaks: ReadonlySet<number>): number {
  const node = view.state.doc.nodeAt(pos);
  if (!node) return pos + 1;
  const start = pos + 1;
  const end = pos + node.nodeSize - 1;
  const topAt = (p: number): number => {
    try {
      return (view.coordsAtPos(p, 1).top - box.top) / zoom;
    } catch {
      return -Infinity;
    }
  };
  let lo = start;
  let hi = end;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (topAt(mid) >= lineTop - 1) hi = mid;
    else lo = mid + 1;
  }
  // Back to the start of the word the line begins with.
  const text = (p: number) => view.state.doc.textBetween(Math.max(start, p - 1), Math.min(end, p), "", "\ufffc");
  const wordy = (c: string) => /[\p{L}\p{M}\p{N}]/u.test(c);
  while (lo > start && !setBreaks.has(lo) && wordy(text(lo)) && wordy(view.state.doc.textBetween(lo, Math.min(end, lo + 1), "", "\ufffc"))) lo--;
  return lo;
}
