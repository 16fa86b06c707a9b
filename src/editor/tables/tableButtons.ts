/// The buttons at a table's edges: "Add a row here" beside the table at the
/// row border nearest the pointer, "Add a column here" above it at the
/// nearest column border. Hovering one draws a guide along its border; a
/// click adds the row or column there and puts the caret in it.
import { TextSelection } from "prosemirror-state";
import { addColumnAfter, addRowAfter, TableMap } from "prosemirror-tables";
import type { EditorView } from "prosemirror-view";
import { t, textKey } from "../language/uiLanguage";
import { drawnRows } from "./tableRows";

/// The buttons' titles.
export const buttonTitles = { row: textKey("Add a row here"), column: textKey("Add a column here") };

/// How far around a table the pointer brings the buttons: on the sides and above, and below.
const aroundSides = 28;
const aroundBelow = 6;
const hideAfterMs = 400;

/// The row or column after which a button adds, in the table at `tablePos`.
interface Offer {
  table: HTMLTableElement;
  tablePos: number;
  kind: "row" | "column";
  /// The row (or column) the new one goes after.
  after: number;
  /// The guide's line on screen.
  line: { x: number; y: number; length: number };
}

/// The buttons of one editor view.
export class TableButtons {
  private readonly row: HTMLButtonElement;
  private readonly column: HTMLButtonElement;
  private readonly guide: HTMLDivElement;
  private offers: { row: Offer | null; column: Offer | null } = { row: null, column: null };
  private hideTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly onMove = (e: MouseEvent) => this.pointerAt(e);
  private readonly onKey = () => this.hide();

  constructor(private readonly view: EditorView) {
    const doc = view.dom.ownerDocument;
    const make = (kind: "row" | "column") => {
      const b = doc.createElement("button");
      b.type = "button";
      b.className = `table-add table-add-${kind}`;
      b.title = t(kind === "row" ? buttonTitles.row : buttonTitles.column);
      b.setAttribute("aria-label", b.title);
      b.textContent = "+";
      b.hidden = true;
      b.addEventListener("mousedown", (e) => e.preventDefault());
      b.addEventListener("mouseenter", () => this.showGuide(kind));
      b.addEventListener("mouseleave", () => (this.guide.hidden = true));
      b.addEventListener("click", (e) => {
        e.preventDefault();
        this.add(kind);
      });
      doc.body.appendChild(b);
      return b;
    };
    this.row = make("row");
    this.column = make("column");
    this.guide = doc.createElement("div");
    this.guide.className = "table-add-guide";
    this.guide.hidden = true;
    doc.body.appendChild(this.guide);
    doc.addEventListener("mousemove", this.onMove, true);
    doc.addEventListener("keydown", this.onKey, true);
  }

  /// A change of the document hides the buttons at once.
  update(view: EditorView, prevDoc: unknown): void {
    if (view.state.doc !== prevDoc) this.hide();
  }

  destroy(): void {
    const doc = this.view.dom.ownerDocument;
    doc.removeEventListener("mousemove", this.onMove, true);
    doc.removeEventListener("keydown", this.onKey, true);
    if (this.hideTimer) clearTimeout(this.hideTimer);
    this.row.remove();
    this.column.remove();
    this.guide.remove();
  }

  private hide(): void {
    if (this.hideTimer) clearTimeout(this.hideTimer);
    this.hideTimer = null;
    // Every change of the document hides them, each key typed too: those
    // hidden already are left alone, since writing the attribute again,
    // unchanged, still costs the engine its work on every key.
    for (const el of [this.row, this.column, this.guide]) if (!el.hidden) el.hidden = true;
    this.offers = { row: null, column: null };
  }

  private pointerAt(e: MouseEvent): void {
    if (e.buttons || !this.view.editable) return;
    if (e.target === this.row || e.target === this.column) {
      if (this.hideTimer) clearTimeout(this.hideTimer);
      this.hideTimer = null;
      return;
    }
    const found = this.offersAt(e.clientX, e.clientY);
    if (!found) {
      if (!this.row.hidden && !this.hideTimer) this.hideTimer = setTimeout(() => this.hide(), hideAfterMs);
      return;
    }
    if (this.hideTimer) clearTimeout(this.hideTimer);
    this.hideTimer = null;
    this.offers = found;
    const place = (b: HTMLButtonElement, o: Offer, x: number, y: number) => {
      b.hidden = false;
      b.style.left = `${x}px`;
      b.style.top = `${y}px`;
      void o;
    };
    const box = found.row.table.getBoundingClientRect();
    const rtl = getComputedStyle(found.row.table).direction === "rtl";
    place(this.row, found.row, rtl ? box.right + 4 : box.left - 24, found.row.line.y - 10);
    place(this.column, found.column, found.column.line.x - 10, box.top - 24);
  }

  /// The offers of the first table the pointer at (x, y) is around.
  private offersAt(x: number, y: number): { row: Offer; column: Offer } | null {
    for (const table of Array.from(this.view.dom.querySelectorAll<HTMLTableElement>("table.doc-table"))) {
      const box = table.getBoundingClientRect();
      if (x < box.left - aroundSides || x > box.right + aroundSides || y < box.top - aroundSides || y > box.bottom + aroundBelow) continue;
      let tablePos: number;
      try {
        tablePos = this.view.posAtDOM(table.querySelector("tbody") ?? table, 0) - 1;
      } catch {
        continue;
      }
      const rows = drawnRows(table);
      if (!rows.length) continue;
      let after = 0;
      let best = Infinity;
      rows.forEach((r, i) => {
        const d = Math.abs(r.getBoundingClientRect().bottom - y);
        if (d < best) [best, after] = [d, i];
      });
      const rowLine = { x: box.left, y: rows[after].getBoundingClientRect().bottom, length: box.width };
      const rtl = getComputedStyle(table).direction === "rtl";
      const firstCells = Array.from(rows[0].children) as HTMLElement[];
      let col = 0;
      let colAfter = 0;
      let colBest = Infinity;
      let colX = rtl ? box.left : box.right;
      for (const c of firstCells) {
        const r = c.getBoundingClientRect();
        const span = Number(c.getAttribute("colspan") ?? 1) || 1;
        const edge = rtl ? r.left : r.right;
        const d = Math.abs(edge - x);
        if (d < colBest) [colBest, colAfter, colX] = [d, col + span - 1, edge];
        col += span;
      }
      return {
        row: { table, tablePos, kind: "row", after, line: rowLine },
        column: { table, tablePos, kind: "column", after: colAfter, line: { x: colX, y: box.top, length: box.height } },
      };
    }
    return null;
  }

  private showGuide(kind: "row" | "column"): void {
    const o = this.offers[kind];
    if (!o) return;
    const g = this.guide;
    g.hidden = false;
    g.dataset.kind = kind;
    if (kind === "row") Object.assign(g.style, { left: `${o.line.x}px`, top: `${o.line.y - 1}px`, width: `${o.line.length}px`, height: "2px" });
    else Object.assign(g.style, { left: `${o.line.x - 1}px`, top: `${o.line.y}px`, width: "2px", height: `${o.line.length}px` });
  }

  /// Puts the caret in the cell before the border, adds the row or column
  /// after it, and moves the caret into the new row's first cell or the new column's cell.
  private add(kind: "row" | "column"): void {
    const o = this.offers[kind];
    const view = this.view;
    this.hide();
    if (!o) return;
    const table = view.state.doc.nodeAt(o.tablePos);
    if (!table || table.type.spec.tableRole !== "table") return;
    const map = TableMap.get(table);
    const start = o.tablePos + 1;
    const cellAt = (row: number, col: number) => start + map.map[Math.min(row, map.height - 1) * map.width + Math.min(col, map.width - 1)];
    const before = kind === "row" ? cellAt(o.after, 0) : cellAt(0, o.after);
    view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(before + 1))));
    const command = kind === "row" ? addRowAfter : addColumnAfter;
    if (!command(view.state, view.dispatch)) return;
    const next = view.state.doc.nodeAt(o.tablePos);
    if (next) {
      const m = TableMap.get(next);
      const target = kind === "row" ? m.map[(o.after + 1) * m.width] : m.map[o.after + 1];
      if (target !== undefined) view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(start + target + 1))));
    }
    view.focus();
  }
}
