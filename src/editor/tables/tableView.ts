/// The node view of a table: the tables module's table view (a wrapper, a
/// column group and the table), with the least column width of 48, the
/// table's class, direction and place, and its columns drawn by shares of
/// the line when the first row gives every width.
import type { Node as PMNode } from "prosemirror-model";
import { TableView } from "prosemirror-tables";
import type { EditorView, ViewMutationRecord } from "prosemirror-view";
import { directionMap } from "../document/directionMap";
import { columnEstimates, columnShares, firstRowWidths, hasAllWidths, leastColumnWidth } from "../document/tableShares";

/// The float holding the table at `pos`, when text runs beside it ("l" or "r").
function wrapOf(view: EditorView, pos: number | undefined): string {
  if (pos === undefined) return "";
  const $pos = view.state.doc.resolve(pos);
  const parent = $pos.parent;
  return parent.type.name === "table_float" && (parent.attrs.wrap === "l" || parent.attrs.wrap === "r") ? parent.attrs.wrap : "";
}

/// A table on the page.
export class DocTableView extends TableView {
  private readonly observer: ResizeObserver | null;
  /// While a column is dragged the drag owns the drawn widths.
  dragging = false;

  constructor(node: PMNode, private readonly view: EditorView, private readonly getPos: () => number | undefined) {
    super(node, leastColumnWidth);
    this.table.classList.add("doc-table");
    this.observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => this.drawShares());
    this.observer?.observe(this.dom);
    this.drawAttrs();
  }

  override update(node: PMNode): boolean {
    if (!super.update(node)) return false;
    this.drawAttrs();
    return true;
  }

  /// Class, direction, place and row spacing, then the shares.
  private drawAttrs(): void {
    const t = this.table;
    const pos = this.getPos();
    const dir = pos === undefined ? undefined : directionMap(this.view.state.doc).dirs.get(pos);
    if (dir && t.getAttribute("dir") !== dir) t.setAttribute("dir", dir);
    const setOrDrop = (name: string, value: unknown) => {
      if (typeof value === "string" && value) {
        if (t.getAttribute(name) !== value) t.setAttribute(name, value);
      } else if (t.hasAttribute(name)) t.removeAttribute(name);
    };
    setOrDrop("data-place", this.node.attrs.place);
    setOrDrop("data-rows", this.node.attrs.rows);
    this.drawShares();
  }

  /// Draws the columns by shares of the line when every width is known;
  /// otherwise leaves the widths the tables module drew.
  drawShares(): void {
    if (this.dragging) return;
    const t = this.table;
    if (!hasAllWidths(this.node)) {
      t.classList.remove("by-shares");
      return;
    }
    const widths = firstRowWidths(this.node);
    const cols = Array.from(this.colgroup.children) as HTMLElement[];
    if (wrapOf(this.view, this.getPos())) {
      t.classList.remove("by-shares");
      t.style.width = `min(${widths.reduce((a, b) => a + b, 0)}px, 100%)`;
      return;
    }
    const available = this.dom.clientWidth;
    const { natural, least } = columnEstimates(this.node);
    const shares = columnShares({ widths, natural, least, available: available > 0 ? available : widths.reduce((a, b) => a + b, 0) });
    if (!shares) return;
    const total = shares.reduce((a, b) => a + b, 0);
    t.classList.add("by-shares");
    cols.forEach((col, i) => {
      const w = `${((100 * (shares[i] ?? 0)) / total).toFixed(4)}%`;
      if (col.style.width !== w) col.style.width = w;
    });
    const tw = `${(100 * total).toFixed(4)}%`;
    if (t.style.width !== tw) t.style.width = tw;
    if (t.style.minWidth) t.style.minWidth = "";
  }

  override ignoreMutation(record: ViewMutationRecord): boolean {
    if (record.type === "attributes" && record.target === this.dom) return true;
    return super.ignoreMutation(record);
  }

  destroy(): void {
    this.observer?.disconnect();
  }
}
