import fs from "node:fs";
import { describe, expect, it } from "vitest";
import { type BreakHost, bareRows, breakPass, chainBreaks, deepestPass, fitDisplay, joinAutomatic, originOf, pointBreak, scaleFor } from "./breaking";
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

// The LaTeX a break makes, from the drawing the fake layout gives.
function chainBroken(tex: string, w: number) {
  const h = host(tex);
  const d = h.measure()!;
  const got = chainBreaks(h.editor, d, h.editor.root, w, originOf(d), true);
  if (got.breaks.length) h.editor.breakChain(got.breaks, got.fullWidth);
  return { latex: h.editor.latex, fullWidth: got.fullWidth };
}

function pointBroken(tex: string, w: number) {
  const h = host(tex);
  const p = pointBreak(h.editor, h.measure()!, h.editor.root, w, 0);
  if (p) h.editor.breakStepAt(p);
  return p ? h.editor.latex : null;
}

describe("choosing where a chain of relations breaks", () => {
  it.each([
    // a=b+c=d+e=f: the relations stand at 10, 50 and 90 px, the last atom ends at 110.
    // The first line takes 75 px, each continuation 75 less the left side's 10.
    ["a=b+c=d+e=f", 75, "\\begin{aligned}a & =b+c=\\\\ & =d+e=f\\end{aligned}"],
    ["a=b+c=d+e=f", 55, "\\begin{aligned}a & =b+c=\\\\ & =d+e=\\\\ & =f\\end{aligned}"],
    // Any relation: each is carried to the end of the row before.
    ["a\\le b+c\\approx d+e\\to f", 55, "\\begin{aligned}a & \\le b+c\\approx\\\\ & \\approx d+e\\to\\\\ & \\to f\\end{aligned}"],
    // A relation under a limit is carried as its base.
    ["a=\\underset{n}{=}b+c=d", 60, "\\begin{aligned}a & =\\\\ & \\underset{n}{=}b+c=\\\\ & =d\\end{aligned}"],
    // Fits: nothing.
    ["a=b+c=d+e=f", 200, "a=b+c=d+e=f"],
    // No relation between the first and the last atom: nothing to break before.
    ["=a+b+c+d+e", 30, "=a+b+c+d+e"],
  ])("%s at %i px", (tex, w, want) => {
    const got = chainBroken(tex, w);
    expect(got.latex).toBe(want);
    expect(got.fullWidth).toBe(false);
  });

  it("sets a wide left side apart: full width, the left side alone, each segment on its own line after a quad", () => {
    // The left side is 70 px; each segment of 40 px fits 90 alone but not after it.
    const got = chainBroken("abcdefg=x+y=z+w", 90);
    expect(got.fullWidth).toBe(true);
    expect(got.latex).toBe("\\begin{aligned} & abcdefg=\\\\ & \\quad=x+y=\\\\ & \\quad=z+w\\end{aligned}");
  });
});

describe("choosing one point to break a line", () => {
  it.each([
    // The last operator break before the overflow; the new line starts with a quad.
    ["a+b+c+d+e+f", 45, "\\begin{aligned}a+b+\\\\\\quad c+d+e+f\\end{aligned}"],
    // A relation far enough along (50 px of 75 is beyond 0.55) wins over a later operator.
    ["a+b+c=d+e+f", 75, "\\begin{aligned}a+b+c & =\\\\ & \\quad d+e+f\\end{aligned}"],
    // A relation too near the start loses to the operator.
    ["a=b+c+d+e+f", 75, "\\begin{aligned}a & =b+c+\\\\ & \\quad d+e+f\\end{aligned}"],
    // Neither: before the atom that overflows.
    ["abcdefgh", 40, "\\begin{aligned}abcd\\\\\\quad efgh\\end{aligned}"],
    // Inside a text wider than the line, after the last space that fits; the space is dropped.
    ["\\text{one two three four}", 100, "\\begin{aligned}\\text{one two}\\\\\\quad\\text{three four}\\end{aligned}"],
    // Inside a delimiter wider than the line: it is cut in two with empty sides.
    ["\\left(a+b+c+d+e+f+g\\right)", 60, "\\begin{aligned}\\left(a+b+\\right.\\\\\\quad\\left.c+d+e+f+g\\right)\\end{aligned}"],
    // A delimiter carrying a script: the script stays on the second half.
    ["x=\\left(a+b+c+d+e+f+g\\right)^{2}", 70, "\\begin{aligned}x & =\\left(a+b+\\right.\\\\ & \\quad\\left.c+d+e+f+g\\right)^{2}\\end{aligned}"],
    // Only relations and spacing on one side: no break.
    ["==\\quad abcdefgh", 25, null],
  ])("%s at %i px", (tex, w, want) => {
    expect(pointBroken(tex, w)).toBe(want);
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

  it("measures a line in a later cell from where the array begins: its first column is as wide as its widest cell", () => {
    // The first column is 60 px wide (abcdef): the second row's line starts there, and only "=c+d+" fits after it.
    const tex = "\\begin{aligned}abcdef & =b\\\\ & =c+d+e+f\\end{aligned}";
    const h = host(tex, { focused: true, typedHere: true });
    const ed = h.editor;
    const row = (ed.root.atoms[0] as { rows: { atoms: unknown[] }[][] }).rows[1][1];
    ed.collapse({ cell: row as never, index: row.atoms.length });
    const r = fitDisplay(h, 115);
    expect(ed.latex).toBe("\\begin{aligned}abcdef & =b\\\\ & =c+d+\\\\ & \\quad e+f\\end{aligned}");
    expect(r.scale).toBe(1);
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

  it("where breaking and joining disagree, keeps the last lines instead of trading them for ever", () => {
    // The joined width is misjudged as fitting: each pass would join what the one before broke.
    const tex = "a=b+c+d=e+f+g=h+i+j+k+l+m";
    const h = host(tex, { naturalWidth: () => 0 });
    let draws = 0;
    const measure = h.measure;
    h.measure = () => { draws++; return measure(); };
    const first = fitDisplay(h, 90);
    expect(first.passes).toBeLessThan(5);
    expect(draws).toBeLessThan(12);
    // The fits the redraw sets off change nothing more.
    const lines = h.editor.latex;
    for (let frame = 0; frame < 3; frame++) {
      fitDisplay(h, 90);
      expect(h.editor.latex).toBe(lines);
    }
    // Once the nested passes are spent, no pass runs: only the scale is said.
    const spent = host(tex);
    const out = fitDisplay(spent, 90, 0);
    expect(out).toMatchObject({ changed: false, passes: 0 });
    expect(spent.editor.latex).toBe(tex);
    expect(out.scale).toBeLessThan(1);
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

describe("a fit measures the drawing only when a pass needs it", () => {
  // The fit as it ran with the drawing measured before every pass.
  function measuringEveryPass(h: BreakHost, w: number): void {
    const seen = new Set([h.editor.latex]);
    for (let passes = 0; passes < deepestPass; passes++) {
      const d = h.measure();
      if (!d?.frame) break;
      const r = breakPass(h, w, d.frame.right - d.frame.left + h.padding <= w);
      if (r !== "changed" || seen.has(h.editor.latex)) break;
      seen.add(h.editor.latex);
    }
  }
  const samples = [...fixture("tex-display-formulas.json"), ...fixture("lyx-display-formulas.json")];

  it("makes the same lines as measuring before every pass: the formulas of real documents, fitted and fitted again narrower and wider", () => {
    const differ: string[] = [];
    for (const s of samples) {
      const natural = fakeDrawing(new FormulaEditor(s.tex).root).frame;
      if (!natural) continue;
      for (const share of [0.8, 0.55, 0.3]) {
        const w = Math.max(40, Math.round(share * (natural.right - natural.left)));
        const lazy = host(s.tex), eager = host(s.tex);
        for (const width of [w, w - 30, w + 3, w + 60]) {
          fitDisplay(lazy, width);
          measuringEveryPass(eager, width);
          const got = [lazy.editor.latex, lazy.editor.madeLines, lazy.plannedFor];
          const want = [eager.editor.latex, eager.editor.madeLines, eager.plannedFor];
          if (JSON.stringify(got) !== JSON.stringify(want)) differ.push(`${s.tex} @${width}: ${JSON.stringify(got)} != ${JSON.stringify(want)}`);
        }
      }
    }
    expect(differ).toEqual([]);
  });

  it("joins lines made for another width without measuring them first", () => {
    const h = host("a=b+c+d=e+f+g=h+i+j+k+l+m");
    fitDisplay(h, 90);
    const measured: string[] = [];
    const measure = h.measure;
    h.measure = () => { measured.push(h.editor.latex); return measure(); };
    fitDisplay(h, 150);
    expect(h.plannedFor).toBe(150);
    expect(measured[0]).toBe("a=b+c+d=e+f+g=h+i+j+k+l+m");
  });
});
