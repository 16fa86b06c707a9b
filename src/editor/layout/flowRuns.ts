/// Moving drawn pieces of the flow to where the layout put them, without
/// touching the document: in a multi-column document every fragment that
/// lands in a column other than the text's own, or higher or lower than it
/// stands in the one long column the text is drawn in, and in a two-sided
/// document every fragment of a left-hand page (shifted by the difference of
/// the inner and outer margins). A moved whole block is drawn relatively
/// placed (class `flow-run`, with `left` and `top`); a piece of a split text
/// block moves its text by inline decorations over the piece's range.
import type { Node as PMNode } from "prosemirror-model";
import { Decoration } from "prosemirror-view";
import { areaBox, type AreaSettings, type Fragment, type Layout } from "./pageFlow";

/// How far a piece of the flow is moved from where it is drawn.
export interface Offset {
  /// The moved range: a whole block, or the text of a piece of one.
  pos: number;
  end: number;
  partial: boolean;
  dx: number;
  dy: number;
}

const eps = 0.5;

/// The document range of each fragment: a whole block's, or for a piece of a
/// split block, from its first line's position to where the next piece
/// starts (or the block's content end). A block's first piece starts one
/// position inside the block, at its text.
function fragmentRanges(fragments: readonly Fragment[]): { from: number; to: number }[] {
  return fragments.map((f, i) => {
    if (!f.partial) return { from: f.pos, to: f.end };
    const from = f.first ? f.pos + 1 : f.pos;
    let to = f.end - 1;
    for (let k = i + 1; k < fragments.length; k++) {
      if (fragments[k].end !== f.end) continue;
      if (fragments[k].partial && fragments[k].pos > from) to = fragments[k].pos;
      break;
    }
    return { from, to };
  });
}

/// Every fragment's move as the layout decides it, zero moves included (a
/// piece that stays where it is drawn inside a block that moves still has to
/// be written back). `mirrorShift` moves the left-hand pages of a one-column
/// two-sided document.
export function layoutOffsets(s: AreaSettings, layout: Layout, mirrorShift = 0): Offset[] {
  const columns = Math.max(1, Math.floor(s.columns));
  const ranges = fragmentRanges(layout.fragments);
  const out: Offset[] = [];
  layout.fragments.forEach((f, i) => {
    const box = areaBox(s, f.area);
    let dx = 0;
    let dy = 0;
    if (columns > 1) {
      dx = box.left - s.left;
      dy = f.top - f.naturalTop;
    } else if (Math.abs(mirrorShift) > eps && box.page % 2 === 1) dx = mirrorShift;
    const { from, to } = ranges[i];
    if (to <= from) return;
    out.push({ pos: from, end: to, partial: f.partial, dx: Math.abs(dx) > eps ? dx : 0, dy: Math.abs(dy) > eps ? dy : 0 });
  });
  return out;
}

/// Whether any offset moves anything.
export const anyMoved = (offsets: readonly Offset[]) => offsets.some((o) => o.dx !== 0 || o.dy !== 0);

/// A short key of the offsets that move, for telling a layout unchanged
/// (moves kept within 1.5 pixels count as the same).
export function offsetsKey(offsets: readonly Offset[]): string {
  return offsets
    .filter((o) => o.dx !== 0 || o.dy !== 0)
    .map((o) => `${o.pos}-${o.end}${o.partial ? "p" : ""}:${Math.round(o.dx / 3)},${Math.round(o.dy / 3)}`)
    .join("|");
}

// Table parts are never lifted across: a row's cells move by themselves.
const tableParts = new Set(["table", "table_row", "table_cell", "table_header"]);

/// The outermost block of the chain of first children that starts at `pos`
/// (the block is its parent's first child, and so on upward), so that a
/// list item's marker or a quote's bar moves with its first paragraph.
function liftedRange(doc: PMNode, pos: number, end: number): { from: number; to: number } {
  let from = pos;
  let to = end;
  for (let $pos = doc.resolve(from); $pos.depth > 0 && $pos.index() === 0 && !tableParts.has($pos.parent.type.name); ) {
    from = $pos.before();
    to = $pos.after();
    $pos = doc.resolve(from);
  }
  return { from, to };
}

interface Run {
  from: number;
  to: number;
  dx: number;
  dy: number;
  inline: boolean;
}

const px = (v: number) => `${v.toFixed(2)}px`;

/// The decorations that draw the offsets: `flow-run` on every moved block or
/// piece, each written relative to the moved block around it (so nested moves
/// add up), and `flow-split` on every element that holds a moved piece.
export function flowDecorations(doc: PMNode, offsets: readonly Offset[]): Decoration[] {
  // Whole blocks that move start runs, lifted to the outermost first child.
  const blockRuns: Run[] = [];
  for (const o of offsets) {
    if (o.partial || (o.dx === 0 && o.dy === 0)) continue;
    const { from, to } = liftedRange(doc, o.pos, o.end);
    blockRuns.push({ from, to, dx: o.dx, dy: o.dy, inline: false });
  }
  blockRuns.sort((a, b) => a.from - b.from || b.to - a.to);
  // The innermost block run strictly around a range, found by walking the
  // runs that start at or before it (runs nest or stand apart).
  const around = (from: number, to: number, self: Run | null): Run | null => {
    let best: Run | null = null;
    for (const r of blockRuns) {
      if (r.from > from) break;
      if (r === self || r.to < to) continue;
      if (r.from === from && r.to === to && self && !self.inline) continue;
      if (!best || r.to - r.from <= best.to - best.from) best = r;
    }
    return best;
  };
  const decorations: Decoration[] = [];
  const split = new Set<number>();
  const markAncestors = (pos: number) => {
    const $pos = doc.resolve(pos);
    for (let d = $pos.depth; d > 0; d--) {
      const at = $pos.before(d);
      if (split.has(at)) break;
      split.add(at);
    }
  };
  const write = (r: Run, base: Run | null) => {
    const dx = r.dx - (base?.dx ?? 0);
    const dy = r.dy - (base?.dy ?? 0);
    if (Math.abs(dx) <= eps && Math.abs(dy) <= eps) return;
    const attrs = { class: "flow-run", style: `left:${px(dx)};top:${px(dy)}` };
    if (r.inline) {
      const blockEnd = doc.resolve(r.from).end();
      decorations.push(Decoration.inline(r.from, r.to, attrs, { inclusiveStart: true, inclusiveEnd: r.to >= blockEnd, key: "flow-run", piece: true }));
    } else decorations.push(Decoration.node(r.from, r.to, attrs, { key: "flow-run" }));
    markAncestors(r.from);
  };
  for (const r of blockRuns) write(r, around(r.from, r.to, r));
  // Pieces of split blocks, and whole blocks that stay inside a moved one.
  const lifted = new Set(blockRuns.map((r) => r.from));
  for (const o of offsets) {
    if (!o.partial && (o.dx !== 0 || o.dy !== 0)) continue;
    const r: Run = { from: o.pos, to: o.end, dx: o.dx, dy: o.dy, inline: o.partial };
    if (!o.partial && lifted.has(o.pos)) continue;
    const base = around(r.from, r.to, null);
    if (!base && o.dx === 0 && o.dy === 0) continue;
    write(r, base);
  }
  for (const at of split) {
    const node = doc.nodeAt(at);
    if (node) decorations.push(Decoration.node(at, at + node.nodeSize, { class: "flow-split" }, { key: "flow-split" }));
  }
  // A margin note in a piece moved right stands in the far margin: the
  // sheet floats it to the right of its column, not into the gutter.
  const far = new Set<number>();
  for (const o of offsets) {
    if (o.dx <= 1) continue;
    doc.nodesBetween(o.pos, Math.min(o.end, doc.content.size), (node, pos) => {
      if (node.type.name === "marginal") far.add(pos);
    });
  }
  for (const at of far) {
    const node = doc.nodeAt(at);
    if (node) decorations.push(Decoration.node(at, at + node.nodeSize, { class: "margin-far" }, { key: "margin-far" }));
  }
  return decorations;
}

/// Where each column of a multi-column layout begins, for printing the same
/// pieces in the same columns on the same pages.
export interface ColumnStarts {
  pages: number;
  columns: number;
  /// A column's width and each column's left edge from the text's left
  /// (column 0 first, which stands on the right in right-to-left text).
  width: number;
  lefts: number[];
  /// The usable height of a page, less nothing kept at its foot.
  height: number;
  /// The page step (a sheet and the gap below it), the text's left edge
  /// and the page's top margin, in the page's pixels.
  step: number;
  left: number;
  margin: number;
  /// In document order: the area that begins at `pos`, before a whole block
  /// (`partial` false) or at a line inside a text block.
  starts: { pos: number; partial: boolean; area: number }[];
}

/// The starts of the columns of `layout`: a split block's first piece
/// starts before the block, any later piece at its first line.
export function columnStarts(s: AreaSettings, layout: Layout): ColumnStarts {
  const columns = Math.max(1, Math.floor(s.columns));
  const ranges = fragmentRanges(layout.fragments);
  const starts: ColumnStarts["starts"] = [];
  let area = 0;
  layout.fragments.forEach((f, i) => {
    if (f.area === area) return;
    area = f.area;
    const inside = f.partial && !f.first;
    starts.push({ pos: inside ? ranges[i].from : f.pos, partial: inside, area: f.area });
  });
  const lefts = Array.from({ length: columns }, (_, k) => areaBox(s, k).left - s.left);
  return { pages: layout.pages, columns, width: areaBox(s, 0).width, lefts, height: s.height - 2 * s.margin, step: s.step, left: s.left, margin: s.margin, starts };
}
