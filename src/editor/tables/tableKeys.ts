/// The keys around tables: Enter in an empty last paragraph of the table's
/// last cell continues after the table; the arrow keys at a block's edge
/// enter the table beside it.
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";

const isTable = (n: PMNode | null | undefined): boolean => !!n && (n.type === schema.nodes.table || n.type === schema.nodes.table_float);

/// The position of the table itself in the table or table float at `pos`.
function tableInside(doc: PMNode, pos: number): number {
  const n = doc.nodeAt(pos);
  if (!n || n.type !== schema.nodes.table_float) return pos;
  let at = pos;
  n.forEach((child, offset) => {
    if (child.type === schema.nodes.table) at = pos + 1 + offset;
  });
  return at;
}

/// Enter in an empty last paragraph of the last cell of the last row, when
/// that cell holds more than one block: the paragraph goes, and a new one
/// after the table (after its float) takes the caret.
export function enterAfterTable(view: EditorView): boolean {
  const { state } = view;
  const sel = state.selection;
  if (!sel.empty) return false;
  const $c = sel.$from;
  const d = $c.depth;
  if (d < 4 || $c.parent.type !== schema.nodes.paragraph || $c.parent.content.size !== 0) return false;
  const cell = $c.node(d - 1);
  const row = $c.node(d - 2);
  const table = $c.node(d - 3);
  if (!cell.type.spec.tableRole?.includes("cell") || table.type !== schema.nodes.table) return false;
  if (cell.childCount < 2 || $c.index(d - 1) !== cell.childCount - 1) return false;
  if ($c.index(d - 2) !== row.childCount - 1 || $c.index(d - 3) !== table.childCount - 1) return false;
  const outer = d >= 5 && $c.node(d - 4).type === schema.nodes.table_float ? d - 4 : d - 3;
  const tr = state.tr.delete($c.before(d), $c.after(d));
  const after = tr.mapping.map($c.after(outer));
  const $after = tr.doc.resolve(after);
  if (!$after.parent.canReplaceWith($after.index(), $after.index(), schema.nodes.paragraph)) return false;
  tr.insert(after, schema.nodes.paragraph.create());
  view.dispatch(tr.setSelection(TextSelection.create(tr.doc, after + 1)).scrollIntoView());
  return true;
}

/// The direction the block at the caret is drawn in.
function blockDir(view: EditorView): "ltr" | "rtl" {
  const $c = view.state.selection.$from;
  const dom = $c.depth > 0 ? view.nodeDOM($c.before()) : null;
  return dom instanceof HTMLElement && getComputedStyle(dom).direction === "rtl" ? "rtl" : "ltr";
}

/// The arrow keys at a text block's edge entering the table beside it:
/// the forward key (by the block's direction) at its end enters the next
/// table's first cell, the back key at its start the table before's last
/// cell; Up and Down at its first or last line enter the cell of the
/// table's first or last row nearest the caret's horizontal place.
export function arrowIntoTable(view: EditorView, key: string): boolean {
  const { state } = view;
  const sel = state.selection;
  if (!(sel instanceof TextSelection) || !sel.empty || !sel.$from.parent.isTextblock || sel.$from.depth < 1) return false;
  const $c = sel.$from;
  let forward: boolean;
  if (key === "ArrowLeft" || key === "ArrowRight") {
    forward = (key === "ArrowRight") === (blockDir(view) === "ltr");
    if (forward ? $c.parentOffset !== $c.parent.content.size : $c.parentOffset !== 0) return false;
  } else if (key === "ArrowUp" || key === "ArrowDown") {
    forward = key === "ArrowDown";
    if (!view.endOfTextblock(forward ? "down" : "up")) return false;
  } else return false;
  const $edge = state.doc.resolve(forward ? $c.after() : $c.before());
  const neighbour = forward ? $edge.nodeAfter : $edge.nodeBefore;
  if (!isTable(neighbour) || !neighbour) return false;
  const outerPos = forward ? $edge.pos : $edge.pos - neighbour.nodeSize;
  const tablePos = tableInside(state.doc, outerPos);
  const table = state.doc.nodeAt(tablePos);
  if (!table || table.childCount === 0) return false;
  let target: number | null = null;
  if (key === "ArrowUp" || key === "ArrowDown") {
    // The row it enters, and its cell nearest the caret's x.
    const rowIndex = forward ? 0 : table.childCount - 1;
    let rowPos = tablePos + 1;
    for (let i = 0; i < rowIndex; i++) rowPos += table.child(i).nodeSize;
    const x = view.coordsAtPos($c.pos).left;
    let best = Infinity;
    let cellPos = rowPos + 1;
    table.child(rowIndex).forEach((cell) => {
      const dom = view.nodeDOM(cellPos);
      if (dom instanceof HTMLElement) {
        const r = dom.getBoundingClientRect();
        const d = x < r.left ? r.left - x : x > r.right ? x - r.right : 0;
        if (d < best) [best, target] = [d, cellPos];
      }
      cellPos += cell.nodeSize;
    });
    if (target !== null) {
      const cell = state.doc.nodeAt(target)!;
      const found = TextSelection.findFrom(state.doc.resolve(forward ? target + 1 : target + cell.nodeSize - 1), forward ? 1 : -1, true);
      target = found ? found.from : null;
    }
  } else {
    const found = TextSelection.findFrom(state.doc.resolve(forward ? tablePos + 1 : tablePos + table.nodeSize - 1), forward ? 1 : -1, true);
    target = found ? found.from : null;
  }
  if (target === null) return false;
  view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, target)).scrollIntoView());
  return true;
}
