import { describe, expect, it } from "vitest";
import type { Decoration } from "prosemirror-view";
import { schema } from "../document/schema";
import { flowDecorations, layoutOffsets, type Offset } from "./flowRuns";
import type { AreaSettings, Fragment } from "./pageFlow";

// Pages 1000 px high, 28 px apart, margins of 100; text 600 px wide from 96.
const page: AreaSettings = { height: 1000, step: 1028, margin: 100, left: 96, width: 600, columns: 2, gutter: 13.333, rtl: false };
const colStep = (600 - 13.333) / 2 + 13.333;

const frag = (f: Partial<Fragment> & Pick<Fragment, "pos" | "end" | "area" | "top" | "naturalTop">): Fragment => ({
  line: 0, partial: false, first: true, height: 20, ...f,
});

describe("offsets of a layout", () => {
  it("moves pieces into their columns and up by what the flow above them took, each piece over its own range", () => {
    const fragments = [
      frag({ pos: 0, end: 10, area: 0, top: 100, naturalTop: 100 }),
      // A paragraph split at position 25: its first piece starts inside it, at its text.
      frag({ pos: 10, end: 40, area: 0, top: 880, naturalTop: 880, partial: true }),
      frag({ pos: 25, end: 40, area: 1, top: 100, naturalTop: 900, partial: true, first: false, line: 1 }),
      frag({ pos: 40, end: 50, area: 2, top: 1128, naturalTop: 1720 }),
    ];
    const cases: [string, AreaSettings, Offset[]][] = [
      ["left to right", page, [
        { pos: 0, end: 10, partial: false, dx: 0, dy: 0 },
        { pos: 11, end: 25, partial: true, dx: 0, dy: 0 },
        { pos: 25, end: 39, partial: true, dx: colStep, dy: -800 },
        { pos: 40, end: 50, partial: false, dx: 0, dy: -592 },
      ]],
      // The first column is the right one: the text, drawn at the left, moves right.
      ["right to left", { ...page, rtl: true }, [
        { pos: 0, end: 10, partial: false, dx: colStep, dy: 0 },
        { pos: 11, end: 25, partial: true, dx: colStep, dy: 0 },
        { pos: 25, end: 39, partial: true, dx: 0, dy: -800 },
        { pos: 40, end: 50, partial: false, dx: colStep, dy: -592 },
      ]],
    ];
    for (const [name, s, want] of cases) {
      const got = layoutOffsets(s, { fragments, pages: 2 }).map((o) => ({ ...o, dx: Math.round(o.dx * 100) / 100 }));
      expect(got, name).toEqual(want.map((o) => ({ ...o, dx: Math.round(o.dx * 100) / 100 })));
    }
  });

  it("in one column of a two-sided document shifts only the left-hand pages, sideways", () => {
    const one = { ...page, columns: 1 };
    const fragments = [0, 1, 2].map((p) => frag({ pos: p * 10, end: p * 10 + 10, area: p, top: p * 1028 + 100, naturalTop: p * 1028 + 100 }));
    expect(layoutOffsets(one, { fragments, pages: 3 }, 75).map((o) => [o.dx, o.dy])).toEqual([[0, 0], [75, 0], [0, 0]]);
    expect(layoutOffsets(one, { fragments, pages: 3 }, 0.3).every((o) => o.dx === 0)).toBe(true);
  });
});

const p = (text: string) => schema.node("paragraph", null, text ? [schema.text(text)] : []);
const li = (...blocks: ReturnType<typeof p>[]) => schema.node("list_item", null, blocks);

// The decorations as [kind, from, to, left, top] (kind: node or inline), and the flow-split ranges.
function drawn(decos: Decoration[]) {
  const runs: [string, number, number, string, string][] = [];
  const splits: [number, number][] = [];
  const far: number[] = [];
  for (const d of decos) {
    const attrs = (d as unknown as { type: { attrs: Record<string, string> } }).type.attrs;
    if (attrs.class === "flow-split") splits.push([d.from, d.to]);
    else if (attrs.class === "margin-far") far.push(d.from);
    else {
      const [, left, top] = /left:(-?[\d.]+)px;top:(-?[\d.]+)px/.exec(attrs.style)!;
      runs.push([(d.spec as { piece?: boolean }).piece ? "inline" : "node", d.from, d.to, left, top]);
    }
  }
  return { runs: runs.sort((a, b) => a[1] - b[1]), splits: splits.sort((a, b) => a[0] - b[0]), far: far.sort((a, b) => a - b) };
}

describe("drawing the offsets", () => {
  it("lifts a first child's move to the list it starts and writes the items inside it relative to it", () => {
    // doc: list [item [p "aa"], item [p "bb"]], p "cc"
    const doc = schema.node("doc", null, [schema.node("bullet_list", null, [li(p("aa")), li(p("bb"))]), p("cc")]);
    // Positions: list 0, item 1, p 2…6, item 7, p 8…12, list end 14, p 14…18.
    const offsets: Offset[] = [
      { pos: 2, end: 6, partial: false, dx: 300, dy: -800 },
      { pos: 8, end: 12, partial: false, dx: 300, dy: -780 },
      { pos: 14, end: 18, partial: false, dx: 0, dy: 0 },
    ];
    const { runs, splits } = drawn(flowDecorations(doc, offsets));
    expect(runs).toEqual([
      ["node", 0, 14, "300.00", "-800.00"],
      // The second item's paragraph lifts to its item, 20 px below the list's own move.
      ["node", 7, 13, "0.00", "20.00"],
    ]);
    expect(splits).toEqual([[0, 14]]);
  });

  it("moves the text of a split paragraph's pieces inline, and a block that stays inside a moved one back", () => {
    const doc = schema.node("doc", null, [p("one two three four"), schema.node("blockquote", null, [p("x"), p("y")])]);
    // p 0…20 (text 1…19), quote 20…28: p 21…24, p 24…27.
    const offsets: Offset[] = [
      { pos: 1, end: 10, partial: true, dx: 0, dy: 0 },
      { pos: 10, end: 19, partial: true, dx: 300, dy: -500 },
      { pos: 21, end: 24, partial: false, dx: 300, dy: -480 },
      { pos: 24, end: 27, partial: false, dx: 0, dy: 0 },
    ];
    const { runs, splits } = drawn(flowDecorations(doc, offsets));
    expect(runs).toEqual([
      ["inline", 10, 19, "300.00", "-500.00"],
      ["node", 20, 28, "300.00", "-480.00"],
      ["node", 24, 27, "-300.00", "480.00"],
    ]);
    expect(splits).toEqual([[0, 20], [20, 28]]);
  });

  it("marks the margin notes of pieces moved right as far, and only those", () => {
    const note = (t: string) => schema.node("marginal", null, [schema.text(t)]);
    // The first paragraph: "a" at 1, its note 2…6, "bcdef" 6…11; the second the same shape.
    const first = schema.node("paragraph", null, [schema.text("a"), note("nn"), schema.text("bcdef")]);
    const second = schema.node("paragraph", null, [schema.text("d"), note("mm"), schema.text("e")]);
    const doc = schema.node("doc", null, [first, second]);
    const at = first.nodeSize;
    const cases: [string, Offset[], number[]][] = [
      ["a whole paragraph moved right", [{ pos: at, end: at + second.nodeSize, partial: false, dx: 300, dy: -500 }], [at + 2]],
      ["a paragraph moved only down", [{ pos: at, end: at + second.nodeSize, partial: false, dx: 0, dy: -500 }], []],
      ["a paragraph moved less than a pixel", [{ pos: at, end: at + second.nodeSize, partial: false, dx: 0.8, dy: 0 }], []],
      ["a split paragraph whose note is in the piece that stays", [{ pos: 1, end: 6, partial: true, dx: 0, dy: 0 }, { pos: 6, end: 10, partial: true, dx: 300, dy: -500 }], []],
      ["the moved piece holds the note", [{ pos: 1, end: 2, partial: true, dx: 0, dy: 0 }, { pos: 2, end: 10, partial: true, dx: 300, dy: -500 }], [2]],
    ];
    for (const [name, offsets, want] of cases) expect(drawn(flowDecorations(doc, offsets)).far, name).toEqual(want);
  });
});
