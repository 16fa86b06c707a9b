// The shedding step over a row model: groups of given widths in a box,
// the free space being what the drawn groups and the fixed part leave.
import { describe, expect, it } from "vitest";
import { fitStep, type ShedState } from "./fitToolbar";
import type { ShedGroup } from "./toolbarGroups";

/// A row of `box` px holding `fixed` px of controls that never shed and
/// the groups not shed; a group of width null is not drawn.
function row(box: number, widths: Partial<Record<ShedGroup, number | null>>, fixed = 100) {
  return (shed: ShedState) => {
    const content = fixed + Object.entries(widths).reduce((sum, [g, w]) => sum + (w && !shed.has(g as ShedGroup) ? w : 0), 0);
    return {
      overflow: () => content - box,
      spacer: () => Math.max(0, box - content),
      width: (g: ShedGroup) => (shed.has(g) ? null : (widths[g] ?? null)),
    };
  };
}

/// Steps until nothing changes; answers the groups shed, in the order shed.
function settle(box: number, widths: Partial<Record<ShedGroup, number | null>>, from: ShedState = new Map()) {
  let shed = from;
  for (let i = 0; i < 20; i++) {
    const next = fitStep(shed, row(box, widths)(shed));
    if (!next) break;
    shed = next;
  }
  return shed;
}

const widths = { align: 120, lists: 90, specialists: 140, export: 110, view: 100, insert: 200, size: 150, marks: 96 };

describe("shedding groups into More tools", () => {
  it("sheds in its order, align first and marks last, only as far as needed", () => {
    expect([...settle(1200, widths).keys()]).toEqual([]);
    expect([...settle(1000, widths).keys()]).toEqual(["align"]);
    expect([...settle(950, widths).keys()]).toEqual(["align", "lists"]);
    expect([...settle(150, widths).keys()]).toEqual(["align", "lists", "specialists", "export", "view", "insert", "size", "marks"]);
  });

  it("passes by a group that is not drawn", () => {
    expect([...settle(800, { ...widths, align: null }).keys()]).toEqual(["lists", "specialists"]);
  });

  it("brings back the latest shed group that fits, even before a wider one shed later", () => {
    const shed = settle(700, widths);
    expect([...shed.keys()]).toEqual(["align", "lists", "specialists", "export"]);
    // 95 px free: lists (90) comes back although export and specialists, too wide for it, were shed after it.
    const back = fitStep(shed, row(646 + 95, widths)(shed));
    expect(back && [...back.keys()]).toEqual(["align", "specialists", "export"]);
    // With room for everything, the last shed comes back first.
    const wide = fitStep(shed, row(5000, widths)(shed));
    expect(wide && [...wide.keys()]).toEqual(["align", "lists", "specialists"]);
  });

  it("brings nothing back when the spacer only just fits, and nothing changes in a row that fits", () => {
    const shed: ShedState = new Map([["align", 120]]);
    // The spacer is exactly the group's width: it must exceed it by 1 px.
    const m = { overflow: () => 0, spacer: () => 120.5, width: () => null };
    expect(fitStep(shed, m)).toBeNull();
    expect(fitStep(new Map(), row(1200, widths)(new Map()))).toBeNull();
  });
});
