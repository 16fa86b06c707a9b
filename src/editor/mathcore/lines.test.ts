import { describe, expect, it } from "vitest";
import { type Atom, allPoints } from "./atoms";
import { FormulaEditor } from "./editor";

// The point before the n-th atom (in document order) whose LaTeX is `text`.
function before(ed: FormulaEditor, text: string, n = 0) {
  let seen = 0;
  for (const p of allPoints(ed.root)) {
    const a: Atom | undefined = p.cell.atoms[p.index];
    if (a && (a.kind === "char" ? a.text : a.kind === "cmd" ? "\\" + a.name : "") === text && seen++ === n) return p;
  }
  throw new Error("no " + text);
}

describe("breaking lines", () => {
  it.each([
    ["a=b+c", "+", 0, "\\begin{aligned}a & =b\\\\ & +c\\end{aligned}"],
    ["x+y", "+", 0, "\\begin{aligned}x\\\\+y\\end{aligned}"],
    ["\\text{hello world}", "w", 0, "\\begin{aligned}\\text{hello}\\\\\\text{world}\\end{aligned}"],
    ["\\left( a+b \\right)", "+", 0, "\\begin{aligned}\\left(a\\right.\\\\\\left.+b\\right)\\end{aligned}"],
    ["(a+b)^2", "+", 0, "\\begin{aligned}(a\\\\+b)^{2}\\end{aligned}"],
  ])("%s broken before %s", (tex, at, n, want) => {
    const ed = new FormulaEditor(tex);
    ed.breakLineAt(before(ed, at, n));
    expect(ed.latex).toBe(want);
  });

  it("indents a stepped continuation by a quad", () => {
    const ed = new FormulaEditor("a=b+c");
    ed.breakStepAt(before(ed, "+"));
    expect(ed.latex).toBe("\\begin{aligned}a & =b\\\\ & \\quad+c\\end{aligned}");
  });

  it("carries the relation to the end of the row before a break", () => {
    const ed = new FormulaEditor("a=b+c=d");
    const second = before(ed, "=", 1);
    ed.breakChain([second.cell.atoms[second.index]], false);
    expect(ed.latex).toBe("\\begin{aligned}a & =b+c=\\\\ & =d\\end{aligned}");
    expect(ed.unbreakChain()).toBe(true);
    expect(ed.latex).toBe("a=b+c=d");
  });

  it("starts a new line when a relation is typed at the end of the last one", () => {
    const ed = new FormulaEditor("\\begin{aligned}a & =b\\\\ & =c=\\end{aligned}");
    expect(ed.stepOnNewLine()).toBe(true);
    expect(ed.latex).toBe("\\begin{aligned}a & =b\\\\ & =c=\\\\ & =\\end{aligned}");
  });

  it("lays lines out in one column", () => {
    const ed = new FormulaEditor("\\begin{aligned}a & =b\\\\ & =c\\end{aligned}");
    ed.toFullWidth();
    expect(ed.latex).toBe("\\begin{aligned} & a=b\\\\ & \\quad=c\\end{aligned}");
  });
});

describe("joining lines", () => {
  it.each([
    ["\\begin{aligned}a & =b\\\\ & =c\\end{aligned}", "a=b=c"],
    ["\\begin{aligned}a & =b\\\\c & =d\\end{aligned}", "\\begin{aligned} & a=b\\\\ & c=d\\end{aligned}"],
    ["\\begin{aligned}\\text{one} & \\\\ & \\quad\\text{two}\\end{aligned}", "\\text{one two}"],
    ["\\begin{aligned}\\left(a\\right. & \\\\ & \\quad\\left.+b\\right)\\end{aligned}", "\\left(a+b\\right)"],
    ["\\begin{gather}x=1\\nonumber\\\\+2\\tag{1}\\end{gather}", "x=1+2\\tag{1}"],
  ])("%s joins to %s", (tex, want) => {
    const ed = new FormulaEditor(tex);
    expect(ed.joinLines()).toBe(true);
    expect(ed.latex).toBe(want);
  });

  it("leaves a formula without lines alone", () => {
    const ed = new FormulaEditor("a=b");
    expect(ed.joinLines()).toBe(false);
    expect(ed.unbreakChain()).toBe(false);
  });
});

describe("deleting across automatic lines", () => {
  it("joins the lines first, so that Backspace acts on the joined text", async () => {
    const { executeCommand } = await import("./namedCommands");
    const ed = new FormulaEditor("\\begin{aligned}a & =b+c=\\\\ & =d\\end{aligned}");
    ed.setMadeLines(true);
    const m = ed.root.atoms[0];
    if (m.kind !== "array") throw new Error("no array");
    ed.collapse({ cell: m.rows[1][1], index: 0 });
    executeCommand(ed, "deleteBackward");
    expect(ed.latex).toBe("a=b+=d");
    expect(ed.madeLines).toBe(false);
  });

  it.each([
    // After the quad that indents the line: the quad is the break's, Backspace takes the atom before the break.
    ["\\begin{aligned} & a+b+\\\\ & \\quad x\\end{aligned}", 1, "a+bx"],
    ["\\begin{aligned} & a+b+\\\\ & \\quad\\end{aligned}", 1, "a+b"],
    // Before the quad, the same.
    ["\\begin{aligned} & a+b+\\\\ & \\quad x\\end{aligned}", 0, "a+bx"],
    // After the line's first atom: an ordinary Backspace in the line.
    ["\\begin{aligned} & a+b+\\\\ & \\quad xy\\end{aligned}", 2, "\\begin{aligned} & a+b+\\\\ & \\quad y\\end{aligned}"],
  ])("Backspace in the automatic line of %s at %i gives %s", async (tex, index, want) => {
    const { executeCommand } = await import("./namedCommands");
    const ed = new FormulaEditor(tex);
    ed.setMadeLines(true);
    const m = ed.root.atoms[0];
    if (m.kind !== "array") throw new Error("no array");
    ed.collapse({ cell: m.rows[1][1], index });
    executeCommand(ed, "deleteBackward");
    expect(ed.latex).toBe(want);
  });
});
