import type { Node as PMNode } from "prosemirror-model";
import { type Command, EditorState, TextSelection } from "prosemirror-state";
import { CellSelection, TableMap } from "prosemirror-tables";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { captionTable, insertTable, selectionShade, tableCommands, tableReport } from "./tableCommands";

type Cell = string | { text: string; attrs: Record<string, unknown> };
const cell = (c: Cell, header = false) =>
  node(header ? "table_header" : "table_cell", typeof c === "string" ? null : c.attrs, p(typeof c === "string" ? c : c.text));
const table = (rows: Cell[][], attrs: Record<string, unknown> | null = null) =>
  node("table", attrs, ...rows.map((r) => node("table_row", null, ...r.map((c) => cell(c)))));

/// A state with the caret in the cell whose text is `at`.
function stateAt(d: PMNode, at: string): EditorState {
  let found = -1;
  d.descendants((n, pos) => {
    if (found < 0 && n.isText && n.text === at) found = pos;
    return found < 0;
  });
  if (found < 0) throw new Error(`no text ${at}`);
  return EditorState.create({ doc: d, selection: TextSelection.create(d, found) });
}

/// A state with a cell selection from the cell holding `a` to the one holding `b`.
function cellsBetween(d: PMNode, a: string, b: string): EditorState {
  const cellPos = (text: string) => {
    const s = stateAt(d, text).selection.$from;
    return s.before(s.depth - 1);
  };
  return EditorState.create({ doc: d, selection: CellSelection.create(d, cellPos(a), cellPos(b)) });
}

function run(state: EditorState, cmd: Command): EditorState | null {
  let next: EditorState | null = null;
  cmd(state, (tr) => (next = state.apply(tr)));
  return next;
}

/// The table's texts, row by row ("" for an empty cell), header cells marked with "#".
function texts(d: PMNode): string[][] {
  const out: string[][] = [];
  d.descendants((n) => {
    if (n.type === schema.nodes.table_row) {
      const row: string[] = [];
      n.forEach((c) => row.push((c.type === schema.nodes.table_header ? "#" : "") + c.textContent));
      out.push(row);
      return false;
    }
    return true;
  });
  return out;
}

function firstTable(d: PMNode): PMNode {
  let t: PMNode | null = null;
  d.descendants((n) => {
    if (!t && n.type === schema.nodes.table) t = n;
    return !t;
  });
  if (!t) throw new Error("no table");
  return t;
}

function cellAttr(d: PMNode, text: string, name: string): unknown {
  let v: unknown;
  d.descendants((n) => {
    if (n.type.spec.tableRole?.includes("cell") && n.textContent === text) v = n.attrs[name];
    return true;
  });
  return v;
}

const grid = () => doc(p("before"), table([["a", "b"], ["c", "d"], ["e", "f"]]), p("after"));

describe("table commands on a real table", () => {
  const rowCases: { name: string; at: string; cmd: string; want: string[][] | null }[] = [
    { name: "append-row adds below", at: "c", cmd: "append-row", want: [["a", "b"], ["c", "d"], ["", ""], ["e", "f"]] },
    { name: "prepend-row adds above", at: "a", cmd: "prepend-row", want: [["", ""], ["a", "b"], ["c", "d"], ["e", "f"]] },
    { name: "delete-row", at: "d", cmd: "delete-row", want: [["a", "b"], ["e", "f"]] },
    { name: "append-column", at: "a", cmd: "append-column", want: [["a", "", "b"], ["c", "", "d"], ["e", "", "f"]] },
    { name: "delete-column", at: "b", cmd: "delete-column", want: [["a"], ["c"], ["e"]] },
    { name: "move-row-up", at: "c", cmd: "move-row-up", want: [["c", "d"], ["a", "b"], ["e", "f"]] },
    { name: "move-row-down", at: "c", cmd: "move-row-down", want: [["a", "b"], ["e", "f"], ["c", "d"]] },
    { name: "move-row-up at the top does nothing", at: "a", cmd: "move-row-up", want: null },
    { name: "move-row-down at the bottom does nothing", at: "f", cmd: "move-row-down", want: null },
    { name: "toggle-header makes the first row header cells", at: "d", cmd: "toggle-header", want: [["#a", "#b"], ["c", "d"], ["e", "f"]] },
  ];
  it.each(rowCases)("$name", ({ at, cmd, want }) => {
    const next = run(stateAt(grid(), at), tableCommands[cmd]);
    expect(next ? texts(next.doc) : null).toEqual(want);
  });

  it("moving a row keeps the caret in the moved row", () => {
    const next = run(stateAt(grid(), "e"), tableCommands["move-row-up"])!;
    expect(next.selection.$from.parent.textContent).toBe("e");
    const twice = run(next, tableCommands["move-row-up"])!;
    expect(texts(twice.doc)).toEqual([["e", "f"], ["a", "b"], ["c", "d"]]);
  });

  it("moves a selection of two rows together", () => {
    const next = run(cellsBetween(grid(), "c", "f"), tableCommands["move-row-up"])!;
    expect(texts(next.doc)).toEqual([["c", "d"], ["e", "f"], ["a", "b"]]);
  });

  it("toggle-header twice gives ordinary cells back", () => {
    const once = run(stateAt(grid(), "a"), tableCommands["toggle-header"])!;
    const twice = run(once, tableCommands["toggle-header"])!;
    expect(texts(twice.doc)).toEqual(texts(grid()));
  });

  it("merges a selection and splits it again", () => {
    const merged = run(cellsBetween(grid(), "a", "d"), tableCommands.merge)!;
    const map = TableMap.get(firstTable(merged.doc));
    expect(map.width).toBe(2);
    expect(firstTable(merged.doc).child(0).childCount).toBe(1);
    expect(firstTable(merged.doc).child(0).child(0).attrs).toMatchObject({ colspan: 2, rowspan: 2 });
    const atMerged = EditorState.create({ doc: merged.doc, selection: TextSelection.create(merged.doc, merged.doc.resolve(firstTable(merged.doc).child(0).child(0).nodeSize).pos) });
    const mergedCellPos = (() => {
      let pos = -1;
      merged.doc.descendants((n, at) => {
        if (pos < 0 && n.attrs.rowspan === 2) pos = at;
        return pos < 0;
      });
      return pos;
    })();
    const inMerged = EditorState.create({ doc: merged.doc, selection: TextSelection.create(merged.doc, mergedCellPos + 2) });
    expect(atMerged).toBeTruthy();
    const split = run(inMerged, tableCommands.split)!;
    expect(texts(split.doc).map((r) => r.length)).toEqual([2, 2, 2]);
  });

  it("sets alignment on every selected cell", () => {
    const next = run(cellsBetween(grid(), "a", "c"), tableCommands["align-right"])!;
    expect(["a", "c", "b"].map((t) => cellAttr(next.doc, t, "align"))).toEqual(["right", "right", null]);
    const v = run(stateAt(grid(), "d"), tableCommands["valign-middle"])!;
    expect(cellAttr(v.doc, "d", "valign")).toBe("middle");
  });

  it("rows-compact toggles and the table reports it with its place", () => {
    const s = stateAt(grid(), "a");
    expect(tableReport(s)).toEqual({ place: "start", compact: false });
    const once = run(s, tableCommands["rows-compact"])!;
    expect(firstTable(once.doc).attrs.rows).toBe("compact");
    expect(tableReport(once)).toEqual({ place: "start", compact: true });
    expect(firstTable(run(once, tableCommands["rows-compact"])!.doc).attrs.rows).toBe(null);
    expect(tableReport(stateAt(grid(), "before"))).toBe(null);
  });

  const edgeCases: { name: string; a: Record<string, unknown>; c: Record<string, unknown>; cmd: string; want: [unknown, unknown] }[] = [
    { name: "one lacking the bottom edge and one having it both lose it", a: { edges: "tr" }, c: { edges: "tb" }, cmd: "edge-b", want: ["tr", "t"] },
    { name: "when none has it, all get it, in order", a: { edges: "l" }, c: { edges: "" }, cmd: "edge-t", want: ["tl", "t"] },
    { name: "a non-string edges means every border", a: { edges: null }, c: { edges: 5 }, cmd: "edge-r", want: ["tbl", "tbl"] },
  ];
  it.each(edgeCases)("edges: $name", ({ a, c, cmd, want }) => {
    const d = doc(table([[{ text: "a", attrs: a }, "b"], [{ text: "c", attrs: c }, "d"]]));
    const next = run(cellsBetween(d, "a", "c"), tableCommands[cmd])!;
    expect([cellAttr(next.doc, "a", "edges"), cellAttr(next.doc, "c", "edges")]).toEqual(want);
    expect(cellAttr(next.doc, "b", "edges")).toBe(null);
  });

  it("shades the selected cells and reports the shading they share", () => {
    const shaded = run(cellsBetween(grid(), "a", "b"), tableCommands["shade-yellow"])!;
    expect(["a", "b", "c"].map((t) => cellAttr(shaded.doc, t, "shade"))).toEqual(["yellow", "yellow", null]);
    expect(selectionShade(cellsBetween(shaded.doc, "a", "b"))).toBe("yellow");
    expect(selectionShade(cellsBetween(shaded.doc, "a", "c"))).toBe(undefined);
    expect(selectionShade(stateAt(shaded.doc, "d"))).toBe(null);
    // The cell the selection starts in already has the colour; the others still take it.
    const more = run(cellsBetween(shaded.doc, "a", "c"), tableCommands["shade-yellow"])!;
    expect(cellAttr(more.doc, "c", "shade")).toBe("yellow");
    const cleared = run(cellsBetween(shaded.doc, "a", "d"), tableCommands["shade-none"])!;
    expect(["a", "b"].map((t) => cellAttr(cleared.doc, t, "shade"))).toEqual([null, null]);
  });

  it("delete-table takes the table, and its float with it", () => {
    const plain = run(stateAt(grid(), "c"), tableCommands["delete-table"])!;
    expect(plain.doc.childCount).toBe(2);
    expect(plain.doc.textContent).toBe("beforeafter");
    const inFloat = doc(p("x"), node("table_float", null, node("caption", null, "Cap"), table([["a"]])), p("y"));
    const gone = run(stateAt(inFloat, "a"), tableCommands["delete-table"])!;
    expect(gone.doc.textContent).toBe("xy");
    expect(() => gone.doc.check()).not.toThrow();
  });
});

describe("insertTable", () => {
  const shape = (state: EditorState) => {
    const t = firstTable(state.doc);
    return [t.childCount, TableMap.get(t).width];
  };
  const cases: { name: string; rows: unknown; columns: unknown; want: number[] }[] = [
    { name: "0 rows and 100 columns give 1 × 20", rows: 0, columns: 100, want: [1, 20] },
    { name: "not a number gives 1", rows: "x", columns: 2, want: [1, 2] },
    { name: "2.6 is rounded to 3", rows: 2.6, columns: 51, want: [3, 20] },
    { name: "rows stop at 50", rows: 80, columns: 1, want: [50, 1] },
  ];
  it.each(cases)("$name", ({ rows, columns, want }) => {
    const next = run(stateAt(doc(p("hello")), "hello"), insertTable(rows, columns))!;
    expect(shape(next)).toEqual(want);
  });

  it("is a captioned float with a header row, the caret in the first cell", () => {
    const s = stateAt(doc(p("hello")), "hello");
    const next = run(EditorState.create({ doc: s.doc, selection: TextSelection.create(s.doc, 6) }), insertTable(2, 2))!;
    expect(next.doc.child(0).textContent).toBe("hello");
    const float = next.doc.child(1);
    expect(float.type.name).toBe("table_float");
    expect(float.attrs.captioned).toBe(true);
    expect(texts(next.doc)).toEqual([["#", "#"], ["", ""]]);
    const $c = next.selection.$from;
    expect($c.node($c.depth - 1).type.name).toBe("table_header");
    expect($c.index($c.depth - 2)).toBe(0);
    expect($c.index($c.depth - 3)).toBe(0);
    expect(() => next.doc.check()).not.toThrow();
  });

  it("without a header has ordinary cells; in a list item's middle splits the paragraph", () => {
    const d = doc(node("bullet_list", null, node("list_item", null, p("onetwo"))));
    const mid = EditorState.create({ doc: d, selection: TextSelection.create(d, 6) });
    const next = run(mid, insertTable(1, 1, false))!;
    expect(texts(next.doc)).toEqual([[""]]);
    const item = next.doc.child(0).child(0);
    expect(item.childCount).toBe(3);
    expect([item.child(0).textContent, item.child(1).type.name, item.child(2).textContent]).toEqual(["one", "table_float", "two"]);
  });
});

describe("captionTable", () => {
  it("wraps a bare table into a captioned float, the caret in the caption", () => {
    const next = run(stateAt(grid(), "d"), captionTable)!;
    const float = next.doc.child(1);
    expect(float.type.name).toBe("table_float");
    expect(float.attrs.captioned).toBe(true);
    expect(next.selection.$from.parent.type.name).toBe("caption");
    expect(texts(next.doc)).toEqual(texts(grid()));
    expect(() => next.doc.check()).not.toThrow();
  });

  it("outside a table does not apply", () => {
    expect(captionTable(stateAt(grid(), "before"))).toBe(false);
  });
});
