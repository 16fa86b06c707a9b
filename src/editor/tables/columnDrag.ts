/// Dragging a column border on the page. A border is armed when the pointer
/// is within 6 pixels of a cell's right edge (the nearest wins); in a
/// right-to-left table the table's own right edge is not armed and its outer
/// left edge is. A drag never makes a column narrower than its widest word
/// or formula, and writes every cell's width in one step when it ends.
import { TextSelection } from "prosemirror-state";
import { TableMap } from "prosemirror-tables";
import type { EditorView } from "prosemirror-view";
import { leastColumnWidth } from "../document/tableShares";
import { writeColumnWidths } from "./tableCommands";
import { drawnRows } from "./tableRows";

/// An armed border: the table's element, and the columns on either side
/// of it (one at the table's outer edge) in the order they stand on screen.
export interface ArmedBorder {
  table: HTMLTableElement;
  /// The columns left and right of the border on screen; one of them null at an outer edge.
  left: number | null;
  right: number | null;
  /// Whether the border is a right-to-left table's outer left edge.
  atStart: boolean;
}

const reach = 6;

/// The element cells of `table` with their first column and span, read from the cell map.
function cellsWithColumns(view: EditorView, table: HTMLTableElement): { el: HTMLElement; col: number; span: number }[] | null {
  let pos: number;
  try {
    pos = view.posAtDOM(table.querySelector("tbody") ?? table, 0) - 1;
  } catch {
    return null;
  }
  const node = view.state.doc.nodeAt(pos);
  if (!node || node.type.spec.tableRole !== "table") return null;
  const map = TableMap.get(node);
  const out: { el: HTMLElement; col: number; span: number }[] = [];
  for (const el of Array.from(table.querySelectorAll<HTMLElement>(":scope > tbody > tr > :is(td, th)"))) {
    let cellPos: number;
    try {
      cellPos = view.posAtDOM(el, 0) - 1;
    } catch {
      continue;
    }
    const rect = map.findCell(cellPos - pos - 1);
    out.push({ el, col: rect.left, span: rect.right - rect.left });
  }
  return out;
}

/// The tables within 2 pixels of the pointer, looking to either side of it.
function tableNear(doc: Document, x: number, y: number): HTMLTableElement | null {
  for (const dx of [0, -2, 2]) {
    const el = doc.elementFromPoint(x + dx, y);
    const t = el?.closest<HTMLTableElement>("table.doc-table");
    if (t) return t;
  }
  return null;
}

/// The first column and span of the cell element `el`, from the cell map.
function columnOf(view: EditorView, table: HTMLTableElement, el: HTMLElement): { col: number; span: number; width: number } | null {
  try {
    const tablePos = view.posAtDOM(table.querySelector("tbody") ?? table, 0) - 1;
    const node = view.state.doc.nodeAt(tablePos);
    if (!node || node.type.spec.tableRole !== "table") return null;
    const map = TableMap.get(node);
    const rect = map.findCell(view.posAtDOM(el, 0) - 1 - tablePos - 1);
    return { col: rect.left, span: rect.right - rect.left, width: map.width };
  } catch {
    return null;
  }
}

/// The border the pointer at (x, y) arms, or null. Only the cells of the
/// row under the pointer are looked at, so a move over a large table stays cheap.
export function armedBorder(view: EditorView, x: number, y: number): ArmedBorder | null {
  const table = tableNear(view.dom.ownerDocument, x, y);
  if (!table || !view.dom.contains(table)) return null;
  const rtl = getComputedStyle(table).direction === "rtl";
  const box = table.getBoundingClientRect();
  let best: { d: number; el: HTMLElement } | null = null;
  for (const row of drawnRows(table)) {
    const rr = row.getBoundingClientRect();
    if (y < rr.top || y > rr.bottom) continue;
    for (const el of Array.from(row.children) as HTMLElement[]) {
      const r = el.getBoundingClientRect();
      const d = Math.abs(x - r.right);
      if (d <= reach && (!best || d < best.d)) best = { d, el };
    }
  }
  const atStart = rtl && y >= box.top && y <= box.bottom && Math.abs(x - box.left) <= reach && (!best || Math.abs(x - box.left) < best.d);
  if (atStart) {
    const any = table.querySelector<HTMLElement>(":scope > tbody > tr > :is(td, th)");
    const c = any && columnOf(view, table, any);
    return c ? { table, left: c.width - 1, right: null, atStart: true } : null;
  }
  if (!best) return null;
  const c = columnOf(view, table, best.el);
  if (!c) return null;
  if (rtl) {
    // The cell's right edge borders the column before it; the first column's is the table's own right edge.
    if (c.col === 0) return null;
    return { table, left: c.col, right: c.col - 1, atStart: false };
  }
  const last = c.col + c.span - 1;
  return { table, left: last, right: last + 1 < c.width ? last + 1 : null, atStart: false };
}

/// How much the page is scaled on screen.
function zoomOf(el: HTMLElement): number {
  const w = el.offsetWidth;
  return w > 0 ? el.getBoundingClientRect().width / w : 1;
}

/// The drawn width of every column (unzoomed pixels), from cells spanning
/// one column, else shared out from wider ones; null when a column has no cell.
export function drawnColumnWidths(view: EditorView, table: HTMLTableElement): number[] | null {
  const cells = cellsWithColumns(view, table);
  if (!cells?.length) return null;
  const zoom = zoomOf(table);
  const width = Math.max(...cells.map((c) => c.col + c.span));
  const out: (number | null)[] = Array.from({ length: width }, () => null);
  for (const c of cells) if (c.span === 1 && out[c.col] === null) out[c.col] = c.el.getBoundingClientRect().width / zoom;
  for (const c of cells) {
    if (c.span === 1) continue;
    for (let k = c.col; k < c.col + c.span; k++) if (out[k] === null) out[k] = c.el.getBoundingClientRect().width / zoom / c.span;
  }
  return out.every((w) => w !== null && w > 0) ? (out as number[]) : null;
}

/// The widest word or formula drawn in `cell` (unzoomed pixels).
function widestPiece(cell: HTMLElement, zoom: number): number {
  let widest = 0;
  const doc = cell.ownerDocument;
  const range = doc.createRange();
  const walker = doc.createTreeWalker(cell, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (n instanceof HTMLElement) {
      // A formula or another drawn atom counts whole.
      if (n.getAttribute("contenteditable") === "false") widest = Math.max(widest, n.getBoundingClientRect().width / zoom);
      continue;
    }
    const text = n.textContent ?? "";
    const re = /\S+/g;
    for (let m = re.exec(text); m; m = re.exec(text)) {
      range.setStart(n, m.index);
      range.setEnd(n, m.index + m[0].length);
      widest = Math.max(widest, range.getBoundingClientRect().width / zoom);
    }
  }
  return widest;
}

/// The least width of column `col`: its widest word or formula, plus the
/// largest horizontal padding and border of its cells, plus 1; at least 48.
export function leastWidthOf(view: EditorView, table: HTMLTableElement, col: number): number {
  const zoom = zoomOf(table);
  let piece = 0;
  let frame = 0;
  for (const c of cellsWithColumns(view, table) ?? []) {
    if (c.col !== col || c.span !== 1) continue;
    piece = Math.max(piece, widestPiece(c.el, zoom));
    const s = getComputedStyle(c.el);
    const sum = ["paddingLeft", "paddingRight", "borderLeftWidth", "borderRightWidth"].reduce((a, k) => a + (parseFloat(s[k as "paddingLeft"]) || 0), 0);
    frame = Math.max(frame, sum);
  }
  return Math.max(leastColumnWidth, Math.ceil(piece + frame + 1));
}

/// Draws `widths` on the table's columns (and its width) while dragging.
function drawWidths(table: HTMLTableElement, widths: readonly number[]): void {
  const cols = Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col"));
  cols.forEach((c, i) => (c.style.width = `${widths[i]}px`));
  table.style.width = `${widths.reduce((a, b) => a + b, 0)}px`;
  table.style.minWidth = "";
}

/// The new widths for a move of `moved` pixels (unzoomed, rightward
/// positive) of the border, each column kept to its least width, and the
/// one column of an outer edge to the free room of the table's container.
export function movedWidths(
  start: readonly number[], border: { left: number | null; right: number | null; atStart: boolean },
  least: (col: number) => number, free: number, moved: number,
): number[] {
  const out = [...start];
  const { left, right } = border;
  if (left !== null && right !== null) {
    const lo = least(left) - start[left];
    const hi = start[right] - least(right);
    const d = Math.min(Math.max(moved, Math.min(0, lo)), Math.max(0, hi));
    out[left] = start[left] + d;
    out[right] = start[right] - d;
    return out;
  }
  const col = (left ?? right) as number;
  // The outer left edge of a right-to-left table widens it when moved left.
  const grown = border.atStart ? -moved : moved;
  const most = Math.max(start[col], start[col] + Math.max(0, free));
  out[col] = Math.min(Math.max(start[col] + grown, Math.min(least(col), start[col])), most);
  return out;
}

/// Starts a drag of `border` from a press at `event`; answers false when the
/// table has no measurable columns (the press is then left to the editor).
export function startDrag(view: EditorView, border: ArmedBorder, event: MouseEvent, onEnd: () => void): boolean {
  const { table } = border;
  const drawn = drawnColumnWidths(view, table);
  if (!drawn) return false;
  let tablePos: number;
  try {
    tablePos = view.posAtDOM(table.querySelector("tbody") ?? table, 0) - 1;
  } catch {
    return false;
  }
  const node = view.state.doc.nodeAt(tablePos);
  if (!node) return false;
  const zoom = zoomOf(table);
  // A column's width is its stored one when that is within 2 pixels of the drawn one.
  const stored: number[] = [];
  node.firstChild?.forEach((cell) => {
    const span = Number(cell.attrs.colspan) || 1;
    for (let k = 0; k < span; k++) stored.push(Array.isArray(cell.attrs.colwidth) ? Number(cell.attrs.colwidth[k]) || 0 : 0);
  });
  const start = drawn.map((w, i) => (stored[i] && Math.abs(stored[i] - w) <= 2 ? stored[i] : Math.round(w)));
  const leasts = new Map<number, number>();
  const least = (col: number) => {
    if (!leasts.has(col)) leasts.set(col, leastWidthOf(view, table, col));
    return leasts.get(col)!;
  };
  const container = table.parentElement ?? table;
  const free = container.clientWidth - drawn.reduce((a, b) => a + b, 0);
  const before = { style: table.getAttribute("style"), cols: Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col")).map((c) => c.getAttribute("style")) };
  const restore = () => {
    if (before.style === null) table.removeAttribute("style");
    else table.setAttribute("style", before.style);
    Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col")).forEach((c, i) => {
      const s = before.cols[i];
      if (s === null || s === undefined) c.removeAttribute("style");
      else c.setAttribute("style", s);
    });
  };
  const x0 = event.clientX;
  const y0 = event.clientY;
  let widths = start;
  table.setAttribute("data-column-drag", "true");
  const win = view.dom.ownerDocument.defaultView ?? window;
  const move = (e: MouseEvent) => {
    widths = movedWidths(start, border, least, free, (e.clientX - x0) / zoom);
    drawWidths(table, widths);
  };
  const up = (e: MouseEvent) => {
    win.removeEventListener("mousemove", move, true);
    win.removeEventListener("mouseup", up, true);
    table.removeAttribute("data-column-drag");
    onEnd();
    if (Math.abs(e.clientX - x0) <= 2 && Math.abs(e.clientY - y0) <= 2) {
      restore();
      const at = view.posAtCoords({ left: e.clientX, top: e.clientY });
      if (at) {
        view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(at.pos))));
        view.focus();
      }
      return;
    }
    widths = movedWidths(start, border, least, free, (e.clientX - x0) / zoom);
    if (widths.every((w, i) => Math.abs(w - start[i]) < 1)) return restore();
    const tr = view.state.tr;
    writeColumnWidths(tr, tablePos, widths.map((w) => Math.round(w)));
    view.dispatch(tr);
  };
  win.addEventListener("mousemove", move, true);
  win.addEventListener("mouseup", up, true);
  return true;
}
