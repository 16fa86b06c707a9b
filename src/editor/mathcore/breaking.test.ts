import fs from "node:fs";
import { describe, expect, it } from "vitest";
import { type BreakHost, bareRows, chainBreaks, fitDisplay, joinAutomatic, originOf, pointBreak, scaleFor } from "./breaking";
import { FormulaEditor } from "./editor";
import { fakeDrawing } from "./fakeDrawing";
import { writeAtoms } from "./write";

// A surface that draws with the fake layout: each leaf atom 10 pixels wide.
function host(tex: string, opts: Partial<BreakHost> & { made?: boolean } = {}): BreakHost {
  const editor = new FormulaEditor(tex);
  if (opts.made) editor.setMadeLines(true);
  return {
    editor,
    measure: () => fakeDrawing(editor.root),
    naturalWidth: (latex) => { const f = fakeDrawing(new FormulaEditor(latex).root).frame; return f ? f.right - f.left : 0; },
    padding: 0, fontPx: 16, focused: false, typedHere: false, selectedWhole: false, plannedFor: 0,
    ...opts,
  };
}

const terms = (n: number, op = "+") => Array.from({ length: n }, (_, i) => `x_{${i}}`).join(op);

describe("choosing where a chain of relations breaks", () => {
  it.each([
    // a=b+c=d+e=f: every segment is 40 px (relation, two terms, operator).
    ["a=b+c=d+e=f", 55, ["=", "="]],
    ["a=b+c=d+e=f", 75, ["="]],
    ["a=b+c=d+e=f", 200, []],
    // No relation between the first and the last atom: nothing to break before.
    ["=a+b+c+d+e", 30, []],
  ])("%s at %i px breaks before %j", (tex, w, want) => {
    const h = host(tex);
    const d = h.measure()!;
    const got = chainBreaks(h.editor, d, h.editor.root, w, originOf(d), true);
    expect(got.breaks.map((a) => writeAtoms([a]))).toEqual(want);
    expect(got.fullWidth).toBe(false);
  });

  it("sets a wide left side apart: full width, the first relation broken too", () => {
    // The left side is 70 px; each segment of 40 px fits 90 alone but not after it.
    const h = host("abcdefg=x+y=z+w");
    const d = h.measure()!;
    const got = chainBreaks(h.editor, d, h.editor.root, 90, originOf(d), true);
    expect(got.fullWidth).toBe(true);
    expect(got.breaks.length).toBe(2);
  });
});

describe("fitting a displayed formula to its column", () => {
  it.each([
    // Breaks before relations into aligned rows, the relation carried to the end of the row before.
    ["a=b+c+d=e+f+g=h+i", 90, "\\begin{aligned}a & =b+c+d=\\\\ & =e+f+g=\\\\ & =h+i\\end{aligned}"],
    // A left side too wide for a segment after it: left side alone, segments indented by a quad.
    ["abcdefg=x+y=z+w", 90, "\\begin{aligned} & abcdefg=\\\\ & \\quad=x+y=\\\\ & \\quad=z+w\\end{aligned}"],
    // Fits: left alone.
    ["a=b+c", 200, "a=b+c"],
  ])("%s at %i px", (tex, w, want) => {
    const h = host(tex);
    const r = fitDisplay(h, w);
    expect(h.editor.latex).toBe(want);
    expect(r.changed).toBe(want !== tex);
    if (r.changed) { expect(h.editor.madeLines).toBe(true); expect(h.plannedFor).toBe(w); }
  });

  it("scales a long sum without relations that is three quarters visible, never below 0.55", () => {
    const sum = terms(10); // 10 terms of 20 px and 9 operators: 290 px
    const h = host(sum);
    const r = fitDisplay(h, 240);
    expect(h.editor.latex).toBe(sum);
    expect(r.scale).toBeCloseTo(240 / 290, 3);
    expect(scaleFor(100, 290, 0, false)).toBe(0.55);
    expect(scaleFor(100, 290, 0, true)).toBe(0.345);
    expect(scaleFor(289, 290, 0, false)).toBe(1);
  });

  it("breaks a long sum without relations that is less than three quarters visible at an operator, a quad before the rest", () => {
    const h = host(terms(10));
    fitDisplay(h, 150);
    const rows = h.editor.latex.match(/\\\\/g)?.length ?? 0;
    expect(rows).toBeGreaterThanOrEqual(1);
    expect(h.editor.latex).toMatch(/^\\begin\{aligned\}x_\{0\}\+/);
    expect(h.editor.latex).toContain("\\\\\\quad ");
    for (const row of h.measure()!.boxes.values()) expect(row.right).toBeLessThanOrEqual(150);
  });

  it.each([
    "\\begin{pmatrix}a&b&c&d&e&f&g&h&i&j&k&l&m&n&o&p&q\\end{pmatrix}",
    "\\begin{cases}a+b+c+d+e+f+g+h+i+j+k&x>0\\\\b&x\\le0\\end{cases}",
  ])("only scales a matrix or cases root, exactly: %s", (tex) => {
    const h = host(tex);
    const r = fitDisplay(h, 60);
    expect(h.editor.latex).toBe(new FormulaEditor(tex).latex);
    expect(r.scale).toBeLessThan(0.55);
  });

  it("with three user lines, typing in the second breaks only the second", () => {
    const tex = "\\begin{aligned}a & =b+c\\\\x & =y_{1}+y_{2}+y_{3}+y_{4}+y_{5}+y_{6}=z+w\\\\p & =q\\end{aligned}";
    const h = host(tex, { focused: true, typedHere: true });
    const ed = h.editor;
    const row = (ed.root.atoms[0] as { rows: { atoms: unknown[] }[][] }).rows[1][1];
    ed.collapse({ cell: row as never, index: row.atoms.length });
    fitDisplay(h, 150);
    const rows = ed.latex.split("\\\\");
    expect(rows[0]).toBe("\\begin{aligned}a & =b+c");
    expect(rows[rows.length - 1]).toBe("p & =q\\end{aligned}");
    expect(rows.length).toBe(4);
    expect(ed.madeLines).toBe(false);
  });

  it("does not break user lines the user is not typing in", () => {
    const tex = "\\begin{aligned}a & =b+c+d+e+f+g+h+i+j+k+l\\\\p & =q\\end{aligned}";
    const h = host(tex);
    fitDisplay(h, 100);
    expect(h.editor.latex).toBe(tex);
  });

  it("never leaves a row of only relations and spacing", () => {
    // Every break of this line would leave "==" or "\\quad" alone on a row.
    const h = host("a==\\quad\\quad==b");
    fitDisplay(h, 40);
    expect(bareRows(h.editor)).toBe(0);
  });

  it("waits while a command name is half typed", () => {
    const h = host("a=b+c+d=e+f+g=h+i", { focused: true, typedHere: true });
    h.editor.type("\\fra");
    const before = h.editor.latex;
    const r = fitDisplay(h, 90);
    expect(r.waiting).toBe(true);
    expect(h.editor.latex).toBe(before);
  });

  it("joins automatic lines when the column widens by more than 2 px and breaks them again; 2 px keeps them", () => {
    const h = host("a=b+c+d=e+f+g=h+i+j+k+l+m");
    fitDisplay(h, 90);
    const at90 = h.editor.latex;
    fitDisplay(h, 92);
    expect(h.editor.latex).toBe(at90);
    expect(h.plannedFor).toBe(90);
    fitDisplay(h, 150);
    expect(h.plannedFor).toBe(150);
    expect(h.editor.latex).not.toBe(at90);
    expect(h.editor.madeLines).toBe(true);
    fitDisplay(h, 1000);
    expect(h.editor.latex).toBe("a=b+c+d=e+f+g=h+i+j+k+l+m");
    expect(h.editor.madeLines).toBe(false);
  });
});

describe("choosing one point to break a line", () => {
  it.each([
    // The last operator break before the overflow.
    ["a+b+c+d+e+f", 45, 4],
    // A relation far enough along wins over a later operator.
    ["a+b+c=d+e+f", 75, 6],
    // A relation too near the start loses to the operator.
    ["a=b+c+d+e+f", 75, 6],
  ])("%s at %i px breaks at gap %i", (tex, w, at) => {
    const h = host(tex);
    const d = h.measure()!;
    const p = pointBreak(h.editor, d, h.editor.root, w, 0);
    expect(p?.cell).toBe(h.editor.root);
    expect(p?.index).toBe(at);
  });

  it("breaks inside a text command after the last space that fits", () => {
    const h = host("\\text{one two three four}");
    const d = h.measure()!;
    const p = pointBreak(h.editor, d, h.editor.root, 100, 0);
    expect(p?.cell.owner?.kind).toBe("macro");
    expect(p?.index).toBe(8);
  });

  it("breaks inside a wide delimiter, not before it", () => {
    const h = host("\\left(a+b+c+d+e+f+g\\right)");
    const d = h.measure()!;
    const p = pointBreak(h.editor, d, h.editor.root, 60, 0);
    expect(p?.cell.owner?.kind).toBe("delim");
  });
});

interface Sample { file: string; tex: string }
const fixture = (name: string): Sample[] => JSON.parse(fs.readFileSync(new URL("./fixtures/" + name, import.meta.url), "utf8"));

describe("breaking and joining the displayed formulas of real documents", () => {
  const samples = [...fixture("tex-display-formulas.json"), ...fixture("lyx-display-formulas.json")];
  it("gives back each formula as written unbroken, at three widths", () => {
    const wrong: string[] = [];
    let broken = 0;
    for (const s of samples) {
      // As the writer writes it after any edit (empty script parts tidied).
      const tidied = new FormulaEditor(s.tex);
      tidied.collapse({ cell: tidied.root, index: 0 });
      const unbroken = tidied.latex;
      const natural = fakeDrawing(new FormulaEditor(s.tex).root).frame;
      if (!natural) continue;
      for (const share of [0.8, 0.55, 0.3]) {
        const h = host(s.tex);
        fitDisplay(h, Math.max(40, Math.round(share * (natural.right - natural.left))));
        if (h.editor.madeLines) {
          broken++;
          joinAutomatic(h.editor);
        }
        h.editor.collapse({ cell: h.editor.root, index: 0 });
        if (h.editor.latex !== unbroken) wrong.push(`${s.tex} @${share}: ${h.editor.latex}`);
      }
    }
    expect(wrong).toEqual([]);
    // The fixtures hold long formulas: many of them are broken.
    expect(broken).toBeGreaterThan(300);
  });
});
