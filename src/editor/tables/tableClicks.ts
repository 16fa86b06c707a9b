/// Presses around tables: a press within 8 pixels of a table's cell edges
/// puts the caret in the nearest cell (above the first row before the
/// table, below the last row after it); a text selection that starts
/// outside a table and ends inside one is widened over the table whole.
import type { Node as PMNode } from "prosemirror-model";
import { type EditorState, Selection, TextSelection, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";

const reach = 8;

/// The outermost table or table float holding the table at `tablePos`.
function outerOf(doc: PMNode, tablePos: number): { pos: number; node: PMNode } {
  const $t = doc.resolve(tablePos);
  if ($t.parent.type === schema.nodes.table_float) return { pos: $t.before(), node: $t.parent };
  return { pos: tablePos, node: doc.nodeAt(tablePos)! };
}

/// The content box of a cell (inside its padding and border).
function contentBox(el: HTMLElement): { left: number; right: number; top: number; bottom: number } {
  const r = el.getBoundingClientRect();
  const s = getComputedStyle(el);
  const n = (k: string) => parseFloat(s.getPropertyValue(k)) || 0;
  return {
    left: r.left + n("padding-left") + n("border-left-width"),
    right: r.right - n("padding-right") - n("border-right-width"),
    top: r.top + n("padding-top") + n("border-top-width"),
    bottom: r.bottom - n("padding-bottom") - n("border-bottom-width"),
  };
}

/// Puts the caret where a plain press at (x, y) near a table's cell edges
/// lands; answers false when the press is not near a table or falls in a
/// cell's content (the editor places it itself).
export function pressNearTable(view: EditorView, x: number, y: number): boolean {
  for (const table of Array.from(view.dom.querySelectorAll<HTMLTableElement>("table.doc-table"))) {
    const box = table.getBoundingClientRect();
    if (x < box.left - reach || x > box.right + reach || y < box.top - reach || y > box.bottom + reach) continue;
    const cells = Array.from(table.querySelectorAll<HTMLElement>(":scope > tbody > tr > :is(td, th)"));
    if (!cells.length) return false;
    let tablePos: number;
    try {
      tablePos = view.posAtDOM(table.querySelector("tbody") ?? table, 0) - 1;
    } catch {
      return false;
    }
    const doc = view.state.doc;
    const firstTop = cells[0].getBoundingClientRect().top;
    const lastBottom = Math.max(...cells.map((c) => c.getBoundingClientRect().bottom));
    if (y < firstTop || y > lastBottom) {
      const outer = outerOf(doc, tablePos);
      const before = y < firstTop;
      const edge = before ? outer.pos : outer.pos + outer.node.nodeSize;
      const $edge = doc.resolve(edge);
      const neighbour = before ? $edge.nodeBefore : $edge.nodeAfter;
      let tr: Transaction;
      if (neighbour?.isTextblock) {
        tr = view.state.tr.setSelection(TextSelection.create(doc, before ? edge - 1 : edge + 1));
      } else {
        if (!$edge.parent.canReplaceWith($edge.index(), $edge.index(), schema.nodes.paragraph)) return false;
        tr = view.state.tr.insert(edge, schema.nodes.paragraph.create());
        tr.setSelection(TextSelection.create(tr.doc, edge + 1));
      }
      view.dispatch(tr.scrollIntoView());
      view.focus();
      return true;
    }
    let best: { el: HTMLElement; d: number } | null = null;
    for (const el of cells) {
      const c = contentBox(el);
      if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return false;
      const r = el.getBoundingClientRect();
      const dx = x < r.left ? r.left - x : x > r.right ? x - r.right : 0;
      const dy = y < r.top ? r.top - y : y > r.bottom ? y - r.bottom : 0;
      const d = Math.hypot(dx, dy);
      if (!best || d < best.d) best = { el, d };
    }
    if (!best) return false;
    let cellPos: number;
    try {
      cellPos = view.posAtDOM(best.el, 0) - 1;
    } catch {
      return false;
    }
    const cell = doc.nodeAt(cellPos);
    if (!cell) return false;
    const c = contentBox(best.el);
    const at = view.posAtCoords({ left: Math.min(Math.max(x, c.left + 1), c.right - 1), top: Math.min(Math.max(y, c.top + 1), c.bottom - 1) });
    const inside = at && at.pos > cellPos && at.pos < cellPos + cell.nodeSize ? at.pos : cellPos + 1;
    view.dispatch(view.state.tr.setSelection(TextSelection.near(doc.resolve(inside))));
    view.focus();
    return true;
  }
  return false;
}

/// The table (or its float) around `pos` at the outermost level below the
/// shared ancestor depth `above`, or null.
function tableAround(state: EditorState, pos: number, above: number): { from: number; to: number } | null {
  const $p = state.doc.resolve(pos);
  for (let d = above + 1; d <= $p.depth; d++) {
    const n = $p.node(d);
    if (n.type === schema.nodes.table || n.type === schema.nodes.table_float) return { from: $p.before(d), to: $p.after(d) };
  }
  return null;
}

/// A transaction that widens a text selection whose head entered a table
/// from outside over that table whole, or null.
export function coverTable(state: EditorState): Transaction | null {
  const sel = state.selection;
  if (!(sel instanceof TextSelection) || sel.empty) return null;
  const $a = sel.$anchor;
  const shared = $a.sharedDepth(sel.head);
  const around = tableAround(state, sel.head, shared);
  if (!around) return null;
  const forward = sel.head > sel.anchor;
  const beyond = Selection.findFrom(state.doc.resolve(forward ? around.to : around.from), forward ? 1 : -1, true);
  let head: number | null = beyond instanceof TextSelection ? beyond.head : null;
  if (head === null) {
    // Nothing to stand on past the table: its last (or first) text position.
    const inside = Selection.findFrom(state.doc.resolve(forward ? around.to : around.from), forward ? -1 : 1, true);
    head = inside instanceof TextSelection ? inside.head : null;
  }
  if (head === null || head === sel.head) return null;
  return state.tr.setSelection(TextSelection.create(state.doc, sel.anchor, head));
}
