// The split of a displayed formula across a page break: the rows from the
// cut on are moved down past the gap between the sheets, so that the
// formula's drawing stays one piece while its rows land on two pages.

/// A cut: the first row on the next page and how far it moves down.
export interface Cut { line: number; px: number }

/// The rows of one drawn formula and the cut applied to them.
export class RowCut {
  #cut: Cut | null = null;

  /// `element` is the formula's element, `drawing` the renderer's output
  /// inside it; `zoom` tells the page's zoom factor at the time of asking.
  constructor(private readonly element: HTMLElement, private readonly drawing: HTMLElement, private readonly zoom: () => number) {}

  /// The cut in force, or null.
  get cut(): Cut | null { return this.#cut; }

  /// The row elements of the outermost table of the drawing: for each
  /// column, the rows of its stack; row i is the i-th of every column.
  rows(): HTMLElement[][] {
    const table = this.drawing.querySelector<HTMLElement>(".mtable");
    if (!table) return [];
    const columns = [...table.children].filter((c) => [...c.classList].some((k) => k.startsWith("col-align-")));
    const perColumn = columns.map((col) => {
      const stack = col.querySelector<HTMLElement>(".vlist");
      return stack ? ([...stack.children] as HTMLElement[]).filter((r) => r.lastElementChild) : [];
    });
    const n = Math.max(0, ...perColumn.map((c) => c.length));
    return Array.from({ length: n }, (_, i) => perColumn.map((c) => c[i]).filter(Boolean));
  }

  /// The bottom of each row (the lowest bottom of its cells' contents),
  /// relative to the element's top at zoom 1, as it would stand uncut;
  /// empty with fewer than two rows.
  ends(): number[] {
    const rows = this.rows();
    if (rows.length < 2) return [];
    const top = this.element.getBoundingClientRect().top;
    const z = this.zoom();
    const cut = this.#cut;
    return rows.map((cells, i) => {
      const bottom = Math.max(...cells.map((c) => c.lastElementChild!.getBoundingClientRect().bottom));
      return (bottom - top) / z - (cut && i >= cut.line ? cut.px : 0);
    });
  }

  /// Cuts before row `line`, moving it and the rows after it down by `px`;
  /// no cut when line is null or px is not positive. Paints only on a change.
  set(line: number | null, px: number): void {
    const next: Cut | null = line === null || px <= 0 ? null : { line, px: Math.round(px) };
    const same = next === this.#cut || (next && this.#cut && next.line === this.#cut.line && next.px === this.#cut.px);
    if (same) return;
    const ends = next ? this.ends() : [];
    const rows = this.rows();
    rows.forEach((cells, i) => {
      for (const c of cells) c.style.transform = next && i >= next.line ? `translateY(${next.px}px)` : "";
    });
    this.drawing.style.paddingBottom = next ? `${next.px}px` : "";
    this.element.classList.toggle("page-split-formula", next !== null);
    const data = this.element.dataset;
    if (next) {
      data.cutTop = String(Math.round(ends[next.line - 1] ?? 0));
      data.cutGap = String(next.px);
      data.cutLine = String(next.line);
    } else {
      delete data.cutTop;
      delete data.cutGap;
      delete data.cutLine;
    }
    this.#cut = next;
  }
}
