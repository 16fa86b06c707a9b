import { describe, expect, it } from "vitest";
import { type Atom, type Cell, allCells } from "./atoms";
import { FormulaEditor } from "./editor";
import { fakeDrawing } from "./fakeDrawing";
import { drawInline, wrapSteps } from "./inlineWrap";
import type { MarkedFormula } from "./markers";
import { type Drawn, hitTest } from "./surface/drawnGeometry";
import { writeAtoms } from "./write";

const rootOf = (a: Atom): Cell => {
  let c = a.parent!;
  while (c.owner?.parent) c = c.owner.parent;
  return c;
};

// Draws with the fake layout (each leaf 10 px) and measures as the surface
// does: a box for each marker, keyed by the atom the marker stands for.
function fakeSurface() {
  const calls: { marked: MarkedFormula; drawn: Drawn }[] = [];
  const draw = (m: MarkedFormula) => {
    const first = m.ids.values().next().value;
    if (!first) return null;
    const drawn = fakeDrawing(rootOf(first));
    calls.push({ marked: m, drawn });
    return drawn;
  };
  // What measuring the drawing left in place gives for `shown`, the markers handed back.
  const measured = (shown: MarkedFormula): Drawn => {
    const last = calls[calls.length - 1];
    const d: Drawn = { ids: shown.ids, cells: shown.cells, boxes: new Map(), holes: new Map(), ink: new Map(), frame: last.drawn.frame };
    for (const [n, atom] of shown.ids) {
      const box = last.drawn.boxes.get(last.marked.ids.get(n)!);
      if (box) d.boxes.set(atom, box);
    }
    return d;
  };
  return { calls, draw, measured };
}

describe("wrapping an inline formula wider than its line", () => {
  // Twelve letters and eleven plus signs: 230 px.
  const sum = "abcdefghijkl".split("").join("+");

  it.each([
    [sum, 0, 1],
    [sum, 400, 1],
    // a+…+g+ (140 px) and h+…+l.
    [sum, 150, 2],
    // a+…+e+, f+…+j+ (100 px each) and k+l.
    [sum, 100, 3],
  ])("%s in %i px is drawn on %i lines, its stored LaTeX left on one", (tex, room, lines) => {
    const ed = new FormulaEditor(tex, { display: false });
    const stored = ed.latex;
    const s = fakeSurface();
    const out = drawInline(ed, room, s.draw);
    expect(out.natural).toBe(230);
    expect(out.lines).toBe(lines);
    expect(ed.latex).toBe(stored);
    expect(ed.root.atoms.some((a) => a.kind === "array")).toBe(false);
    const d = s.measured(out.marked);
    expect(d.frame!.right - d.frame!.left).toBeLessThanOrEqual(lines === 1 ? 230 : room);
    // Every marker stands for an atom of the stored formula.
    const stored_ = new Set(allCells(ed.root).flatMap((c) => c.atoms));
    for (const a of out.marked.ids.values()) expect(stored_.has(a)).toBe(true);
  });

  it("sets the lines of a formula with a relation flush left in one column", () => {
    // "abcdefghij=" then twelve letters: the right side breaks at its plus signs.
    const ed = new FormulaEditor("abcdefghij=" + "klmnopqrstuv".split("").join("+"), { display: false });
    const s = fakeSurface();
    const out = drawInline(ed, 120, s.draw);
    expect(out.lines).toBeGreaterThanOrEqual(3);
    expect(out.marked.latex).not.toMatch(/&[^\\]*&/);
    const d = s.measured(out.marked);
    expect(d.frame!.right - d.frame!.left).toBeLessThanOrEqual(120);
    // Every line starts at the same left edge or a quad in from it.
    const lefts = new Map<number, number>();
    for (const r of d.boxes.values()) lefts.set(r.top, Math.min(lefts.get(r.top) ?? Infinity, r.left));
    for (const left of lefts.values()) expect(left).toBeLessThanOrEqual(10);
    expect(ed.latex).toBe("abcdefghij=" + "klmnopqrstuv".split("").join("+"));
  });

  it("puts a click on the second drawn line before or after the stored atom drawn there", () => {
    const ed = new FormulaEditor(sum, { display: false });
    const s = fakeSurface();
    const out = drawInline(ed, 100, s.draw);
    const d = s.measured(out.marked);
    const tops = [...new Set([...d.boxes.values()].map((r) => r.top))].sort((a, b) => a - b);
    expect(tops.length).toBeGreaterThanOrEqual(2);
    // The first atom of the second line, clicked on its right half.
    const [atom, box] = [...d.boxes].filter(([a, r]) => r.top === tops[1] && a.parent === ed.root).sort((a, b) => a[1].left - b[1].left)[0];
    const p = hitTest(d, box.right - 1, (box.top + box.bottom) / 2)!;
    expect(p.cell).toBe(ed.root);
    expect(p.index).toBe(ed.root.atoms.indexOf(atom) + 1);
    expect(writeAtoms(ed.root.atoms.slice(0, p.index))).toBe("a+b+c+d+e+f");
  });

  it("stops after 24 steps or at a step that changes nothing", () => {
    // One atom wider than the room: nothing can be broken.
    const ed = new FormulaEditor("\\frac{abcdefghijklmnop}{q}", { display: false });
    const s = fakeSurface();
    const out = drawInline(ed, 50, s.draw);
    expect(out.lines).toBe(1);
    expect(s.calls.length).toBe(1);
    // Many lines: never more drawings than steps and the first.
    const long = new FormulaEditor(Array.from({ length: 80 }, (_, i) => `a_{${i}}`).join("+"), { display: false });
    const t = fakeSurface();
    drawInline(long, 30, t.draw);
    expect(t.calls.length).toBeLessThanOrEqual(wrapSteps + 1);
  });
});
