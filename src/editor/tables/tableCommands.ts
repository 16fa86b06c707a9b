/// The table commands by name, `insertTable` and `captionTable`, and what
/// the table at the caret reports. The row, column, header, merge and split
/// operations are the tables module's; this file adds moving rows, edges,
/// shading, alignment, compact rows and placing, and the lookups they share.
import type { Node as PMNode } from "prosemirror-model";
import { type Command, type EditorState, TextSelection, type Transaction } from "prosemirror-state";
import {
  addColumnAfter, addColumnBefore, addRowAfter, addRowBefore, CellSelection, deleteColumn, deleteRow, isInTable, mergeCells,
  moveTableRow, selectedRect, splitCell, TableMap,
} from "prosemirror-tables";
import { schema } from "../document/schema";
import { insertBlockByRule } from "../insertion/blockRule";

/// The places a table may take on its line.
export type TablePlace = "start" | "center" | "end";
/// The shading colours a cell may take (`shade-<colour>`).
export const shadeColours = ["gray", "yellow", "green", "blue", "red", "orange", "purple"] as const;

/// The table around the selection: the node, its position, and the table
/// float holding it (with its position) when there is one; null outside a table.
export function tableAt(state: EditorState): { table: PMNode; pos: number; float: { node: PMNode; pos: number } | null } | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const n = $from.node(d);
    if (n.type !== schema.nodes.table) continue;
    const above = d > 1 ? $from.node(d - 1) : null;
    const float = above && above.type === schema.nodes.table_float ? { node: above, pos: $from.before(d - 1) } : null;
    return { table: n, pos: $from.before(d), float };
  }
  return null;
}

/// The cells the command works on: the cell selection's, or the cell at the
/// caret; each with its position.
export function selectedCells(state: EditorState): { node: PMNode; pos: number }[] {
  const sel = state.selection;
  if (sel instanceof CellSelection) {
    const out: { node: PMNode; pos: number }[] = [];
    sel.forEachCell((node, pos) => out.push({ node, pos }));
    return out;
  }
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    const role = $from.node(d).type.spec.tableRole;
    if (role === "cell" || role === "header_cell") return [{ node: $from.node(d), pos: $from.before(d) }];
  }
  return [];
}

/// A cell's edges: the letters of its drawn borders; "trbl" when the
/// attribute is not a string.
export function cellEdges(cell: PMNode): string {
  const e: unknown = cell.attrs.edges;
  return typeof e === "string" ? e.replace(/[^trbl]/g, "") : "trbl";
}

/// Toggles the border `side` on the selected cells: removed from all when
/// any has it, else added to all.
export function toggleEdge(side: "t" | "r" | "b" | "l"): Command {
  return (state, dispatch) => {
    const cells = selectedCells(state);
    if (!cells.length) return false;
    if (dispatch) {
      const anyHas = cells.some((c) => cellEdges(c.node).includes(side));
      const tr = state.tr;
      for (const c of cells) {
        const now = cellEdges(c.node);
        const next = anyHas ? now.replace(side, "") : "trbl".split("").filter((s) => s === side || now.includes(s)).join("");
        tr.setNodeMarkup(c.pos, null, { ...c.node.attrs, edges: next });
      }
      dispatch(tr);
    }
    return true;
  };
}

/// Sets one attribute of every selected cell. (The tables module's
/// `setCellAttr` does nothing at all when the cell the selection starts in
/// already has the value, even though other selected cells lack it.)
function setCells(name: "align" | "valign" | "shade", value: string | null): Command {
  return (state, dispatch) => {
    const cells = selectedCells(state);
    if (!cells.length) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const c of cells) if (c.node.attrs[name] !== value) tr.setNodeMarkup(c.pos, null, { ...c.node.attrs, [name]: value });
      dispatch(tr);
    }
    return true;
  };
}

/// Makes the table's first row header cells, or ordinary cells again when
/// they all are header cells already, wherever the caret stands in the table.
export const toggleFirstRowHeader: Command = (state, dispatch) => {
  const at = tableAt(state);
  if (!at) return false;
  if (dispatch) {
    const row = at.table.child(0);
    let allHeader = true;
    row.forEach((c) => (allHeader &&= c.type === schema.nodes.table_header));
    const type = allHeader ? schema.nodes.table_cell : schema.nodes.table_header;
    const tr = state.tr;
    let pos = at.pos + 2;
    row.forEach((c) => {
      if (c.type !== type) tr.setNodeMarkup(pos, type, c.attrs);
      pos += c.nodeSize;
    });
    dispatch(tr);
  }
  return true;
};

/// The shading the selected cells share, null when none has any, or
/// undefined when they differ (the menus then show no colour as current).
export function selectionShade(state: EditorState): string | null | undefined {
  const shades = new Set(selectedCells(state).map((c) => (typeof c.node.attrs.shade === "string" ? c.node.attrs.shade : null)));
  if (shades.size === 0) return null;
  return shades.size === 1 ? [...shades][0] : undefined;
}

/// What the table at the caret reports: its place ("start" when unset) and
/// whether its rows are compact; null outside a table.
export function tableReport(state: EditorState): { place: TablePlace; compact: boolean } | null {
  const at = tableAt(state);
  if (!at) return null;
  const place = at.table.attrs.place;
  return { place: place === "center" || place === "end" ? place : "start", compact: at.table.attrs.rows === "compact" };
}

/// Moves the selected rows one place up (`by` −1) or down (+1); nothing at
/// the table's edge. The neighbouring row is moved across them, so the
/// selection stays on the rows it was on.
export function moveRows(by: -1 | 1): Command {
  return (state, dispatch) => {
    if (!isInTable(state)) return false;
    const rect = selectedRect(state);
    const from = by < 0 ? rect.top - 1 : rect.bottom;
    if (from < 0 || from >= rect.map.height) return false;
    const to = by < 0 ? rect.bottom - 1 : rect.top;
    const sel = state.selection;
    const cellStart = sel.$from.start(sel.$from.depth - 1);
    const offset = sel.$from.pos - cellStart;
    return moveTableRow({ from, to, select: false, pos: rect.tableStart })(state, dispatch && ((tr) => {
      // The module rebuilds the table, so the selection is put back on the
      // moved rows by their new places.
      const table = tr.doc.nodeAt(rect.tableStart - 1);
      if (table) {
        const map = TableMap.get(table);
        const cellPos = (row: number, col: number) => rect.tableStart + map.map[row * map.width + col];
        if (sel instanceof CellSelection) {
          tr.setSelection(CellSelection.create(tr.doc, cellPos(rect.top + by, rect.left), cellPos(rect.bottom - 1 + by, rect.right - 1)));
        } else {
          const start = cellPos(rect.top + by, rect.left) + 1;
          const cell = tr.doc.nodeAt(start - 1);
          tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(start + offset, start + (cell ? cell.content.size : 0)))));
        }
      }
      dispatch(tr);
    }));
  };
}

/// Turns compact rows on or off.
export const toggleCompactRows: Command = (state, dispatch) => {
  const at = tableAt(state);
  if (!at) return false;
  if (dispatch) dispatch(state.tr.setNodeMarkup(at.pos, null, { ...at.table.attrs, rows: at.table.attrs.rows === "compact" ? null : "compact" }));
  return true;
};

/// Deletes the table at the caret, with its float when it has one.
export const deleteWholeTable: Command = (state, dispatch) => {
  const at = tableAt(state);
  if (!at) return false;
  if (dispatch) {
    const target = at.float ?? { node: at.table, pos: at.pos };
    const tr = state.tr.delete(target.pos, target.pos + target.node.nodeSize);
    const $pos = tr.doc.resolve(Math.min(target.pos, tr.doc.content.size));
    dispatch(tr.setSelection(TextSelection.near($pos)).scrollIntoView());
  }
  return true;
};

/// The place a table has, an unset one counting as "start".
export function placeOf(table: PMNode): TablePlace {
  const p = table.attrs.place;
  return p === "center" || p === "end" ? p : "start";
}

/// Writes `place` on the table at the caret, with the column widths
/// `widths` written on every cell when given (a table fitted to its
/// contents first); nothing when it already stands there.
export function setTablePlace(tr: Transaction, tablePos: number, place: TablePlace, widths: readonly number[] | null): boolean {
  const table = tr.doc.nodeAt(tablePos);
  if (!table || table.type !== schema.nodes.table) return false;
  if (placeOf(table) === place && !widths) return false;
  tr.setNodeMarkup(tablePos, null, { ...table.attrs, place: place === "start" ? null : place });
  if (widths) writeColumnWidths(tr, tablePos, widths);
  return true;
}

/// Writes the column widths `widths` (one per column) into every cell's
/// `colwidth` of the table at `tablePos`, in `tr`.
export function writeColumnWidths(tr: Transaction, tablePos: number, widths: readonly number[]): void {
  const table = tr.doc.nodeAt(tablePos);
  if (!table) return;
  const taken: number[][] = [];
  const updates: { pos: number; attrs: Record<string, unknown> }[] = [];
  let rowPos = tablePos + 1;
  table.forEach((row, _o, r) => {
    let col = 0;
    let cellPos = rowPos + 1;
    row.forEach((cell) => {
      while (taken[r]?.includes(col)) col++;
      const span = Math.max(1, Number(cell.attrs.colspan) || 1);
      const rows = Math.max(1, Number(cell.attrs.rowspan) || 1);
      for (let k = 1; k < rows; k++) for (let c = col; c < col + span; c++) (taken[r + k] ??= []).push(c);
      const colwidth = Array.from({ length: span }, (_, k) => Math.max(1, Math.round(widths[col + k] ?? 0)));
      updates.push({ pos: cellPos, attrs: { ...cell.attrs, colwidth } });
      col += span;
      cellPos += cell.nodeSize;
    });
    rowPos += row.nodeSize;
  });
  for (const u of updates) tr.setNodeMarkup(u.pos, null, u.attrs);
}

/// The table commands by name, each on the table at the caret or on the
/// cell selection. Placing is not here: it measures the page, so the view
/// runs it (`placeTable` of the table plugin).
export const tableCommands: Readonly<Record<string, Command>> = {
  "append-row": addRowAfter,
  "prepend-row": addRowBefore,
  "delete-row": deleteRow,
  "append-column": addColumnAfter,
  "prepend-column": addColumnBefore,
  "delete-column": deleteColumn,
  "move-row-up": moveRows(-1),
  "move-row-down": moveRows(1),
  "toggle-header": toggleFirstRowHeader,
  merge: mergeCells,
  split: splitCell,
  "delete-table": deleteWholeTable,
  "align-left": setCells("align", "left"),
  "align-center": setCells("align", "center"),
  "align-right": setCells("align", "right"),
  "valign-top": setCells("valign", "top"),
  "valign-middle": setCells("valign", "middle"),
  "valign-bottom": setCells("valign", "bottom"),
  "rows-compact": toggleCompactRows,
  "edge-t": toggleEdge("t"),
  "edge-r": toggleEdge("r"),
  "edge-b": toggleEdge("b"),
  "edge-l": toggleEdge("l"),
  "shade-none": setCells("shade", null),
  ...Object.fromEntries(shadeColours.map((c) => [`shade-${c}`, setCells("shade", c)])),
};

/// Clamps a count the user gave: rounded, within `least`…`most`, 1 when not a number.
function clampCount(value: unknown, most: number): number {
  const n = typeof value === "number" ? value : Number(value);
  if (!Number.isFinite(n)) return 1;
  return Math.min(most, Math.max(1, Math.round(n)));
}

/// Puts in a table float holding an empty caption and a table of `rows`
/// (1…50) × `columns` (1…20) empty cells, header cells in its first row when
/// `header` (the default), by the block rule; the caret goes to the first cell.
export function insertTable(rows: unknown, columns: unknown, header = true): Command {
  return (state, dispatch) => {
    const r = clampCount(rows, 50);
    const c = clampCount(columns, 20);
    const cell = (type: "table_cell" | "table_header") => schema.nodes[type].create(null, schema.nodes.paragraph.create());
    const tableRows = Array.from({ length: r }, (_, i) =>
      schema.nodes.table_row.create(null, Array.from({ length: c }, () => cell(header && i === 0 ? "table_header" : "table_cell"))));
    const table = schema.nodes.table.create(null, tableRows);
    const float = schema.nodes.table_float.create({ captioned: true }, [schema.nodes.caption.create(), table]);
    const tr = state.tr;
    const at = insertBlockByRule(tr, float);
    if (at === null) return false;
    if (dispatch) {
      // float > caption, then table > row > cell > paragraph.
      const first = at + 1 + float.child(0).nodeSize + 4;
      dispatch(tr.setSelection(TextSelection.create(tr.doc, first)).scrollIntoView());
    }
    return true;
  };
}

/// Wraps the table at the caret into a table float with an empty caption
/// (or shows the caption of the float it is in) and puts the caret there.
export const captionTable: Command = (state, dispatch) => {
  const at = tableAt(state);
  if (!at) return false;
  if (dispatch) {
    const tr = state.tr;
    let captionStart: number;
    if (at.float) {
      if (!at.float.node.attrs.captioned) tr.setNodeMarkup(at.float.pos, null, { ...at.float.node.attrs, captioned: true });
      captionStart = at.float.pos + 2;
    } else {
      const float = schema.nodes.table_float.create({ captioned: true }, [schema.nodes.caption.create(), at.table]);
      tr.replaceWith(at.pos, at.pos + at.table.nodeSize, float);
      captionStart = at.pos + 2;
    }
    dispatch(tr.setSelection(TextSelection.create(tr.doc, captionStart)).scrollIntoView());
  }
  return true;
};
