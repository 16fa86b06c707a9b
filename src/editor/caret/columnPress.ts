/// Where a press on the blank of a page set in columns lands: below a short
/// column, in the gap between two columns, in a margin beside them. The
/// blocks' boxes stand where the one flow draws them, not where their
/// pieces are shown, so the press is placed by the lines drawn in the
/// column under the pointer (the nearest one when the pointer is beside
/// it): on the line nearest the pointer's height, at its x, or at the
/// line's end nearest it.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { columnStartsOf } from "../layout/pagination";
import type { ColumnStarts } from "../layout/flowRuns";
import { textPositionAt } from "./pointText";

interface Line { left: number; right: number; top: number; bottom: number }

/// Adds a drawn rectangle to the line it stands on (the one whose middle
/// lies within half the rectangle's height of its own), or starts a line.
export function addToLines(lines: Line[], r: DOMRectReadOnly): void {
  const line = lines.find((l) => Math.abs((l.top + l.bottom) / 2 - (r.top + r.bottom) / 2) < r.height / 2);
  if (line) {
    line.left = Math.min(line.left, r.left);
    line.right = Math.max(line.right, r.right);
    line.top = Math.min(line.top, r.top);
    line.bottom = Math.max(line.bottom, r.bottom);
  } else lines.push({ left: r.left, right: r.right, top: r.top, bottom: r.bottom });
}

/// The document range each area holds, by where the next one starts.
function areaRange(starts: ColumnStarts, area: number, size: number): { from: number; to: number } | null {
  const list = starts.starts;
  const at = list.findIndex((s) => s.area === area);
  // The first area begins with the document unless the layout moved its
  // first piece on.
  const from = at >= 0 ? list[at].pos : area === 0 && (list.length === 0 || list[0].area > 0) ? 0 : -1;
  if (from < 0) return null;
  const next = list.find((s) => s.area > area);
  return { from, to: next ? next.pos : size };
}

/// The drawn lines of the text between `from` and `to` that stand inside
/// `box` (the column's part of the sheet), each the union of its text's
/// rectangles.
function linesIn(view: EditorView, from: number, to: number, box: Line): Line[] {
  const blocks: { pos: number; node: PMNode }[] = [];
  view.state.doc.nodesBetween(from, to, (node, pos) => {
    if (node.isTextblock) blocks.push({ pos, node });
    return !node.isTextblock;
  });
  const range = view.dom.ownerDocument.createRange();
  const lines: Line[] = [];
  for (const { pos, node } of blocks) {
    try {
      const a = view.domAtPos(Math.max(pos + 1, from), 1);
      const b = view.domAtPos(Math.min(pos + node.nodeSize - 1, to), -1);
      range.setStart(a.node, a.offset);
      range.setEnd(b.node, b.offset);
    } catch {
      continue;
    }
    for (const r of Array.from(range.getClientRects())) {
      if (r.width <= 0 || r.height <= 0) continue;
      const midX = (r.left + r.right) / 2;
      const midY = (r.top + r.bottom) / 2;
      if (midX < box.left || midX > box.right || midY < box.top || midY > box.bottom) continue;
      addToLines(lines, r);
    }
  }
  return lines;
}

const distY = (l: Line, y: number) => (y < l.top ? l.top - y : y > l.bottom ? y - l.bottom : 0);

/// The position a press at (x, y) on the blank of a page in columns lands
/// at, or null when the page is not in columns (or was laid out for another
/// document) or no column near it holds text.
export function columnPressPosition(view: EditorView, x: number, y: number): number | null {
  const starts = columnStartsOf(view);
  if (!starts || starts.columns < 2) return null;
  const page = view.dom as HTMLElement;
  const rect = page.getBoundingClientRect();
  const zoom = page.offsetWidth > 0 ? rect.width / page.offsetWidth : 1;
  const px = (x - rect.left) / zoom;
  const py = (y - rect.top) / zoom;
  const sheet = Math.min(starts.pages - 1, Math.max(0, Math.floor(py / starts.step)));
  // The columns of the sheet nearest the pointer first; an empty column
  // (after a page break, the short last page) gives way to the next nearest.
  const order = starts.lefts
    .map((left, k) => {
      const l = starts.left + left;
      return { k, l, d: px < l ? l - px : px > l + starts.width ? px - l - starts.width : 0 };
    })
    .sort((a, b) => a.d - b.d);
  const top = sheet * starts.step + starts.margin;
  for (const { k, l } of order) {
    const area = areaRange(starts, sheet * starts.columns + k, view.state.doc.content.size);
    if (!area) continue;
    const box = {
      left: rect.left + (l - 1) * zoom,
      right: rect.left + (l + starts.width + 1) * zoom,
      top: rect.top + (top - starts.margin) * zoom,
      bottom: rect.top + (top + starts.height + starts.margin) * zoom,
    };
    const lines = linesIn(view, area.from, area.to, box);
    if (lines.length === 0) continue;
    const line = lines.reduce((a, b) => (distY(b, y) < distY(a, y) ? b : a));
    const mid = (line.top + line.bottom) / 2;
    const at = textPositionAt(view, Math.min(line.right - 1, Math.max(line.left + 1, x)), mid);
    if (at === null) continue;
    // A wrapped line's end is also the next line's start, where the caret
    // would be drawn: the place before its last character stays on it.
    const onLine = (pos: number) => {
      const c = view.coordsAtPos(pos);
      return (c.top + c.bottom) / 2 >= line.top && (c.top + c.bottom) / 2 <= line.bottom;
    };
    return onLine(at) || at <= area.from || !onLine(at - 1) ? at : at - 1;
  }
  return null;
}
