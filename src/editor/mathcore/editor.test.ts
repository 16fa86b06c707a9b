import { describe, expect, it } from "vitest";
import { type Atom, type Cell, type Point, charAtom, insertAtoms, removeAtoms, allPoints } from "./atoms";
import { type EditorOptions, FormulaEditor } from "./editor";
import { executeCommand } from "./namedCommands";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

// The caret is shown as ‸ in the LaTeX (and given the same way).
const MARK = "‸";

function editorAt(tex: string, options: EditorOptions = {}): FormulaEditor {
  const ed = new FormulaEditor(tex, options);
  for (const p of allPoints(ed.root)) {
    const a = p.cell.atoms[p.index];
    if (a?.kind === "char" && a.text === MARK) {
      removeAtoms(p.cell, p.index, p.index + 1);
      ed.collapse({ cell: p.cell, index: p.index });
      return ed;
    }
  }
  return ed;
}

function shown(ed: FormulaEditor): string {
  const { cell, index } = ed.focus;
  const m = charAtom(MARK);
  insertAtoms(cell, index, [m]);
  const out = writeFormula(ed.root);
  removeAtoms(cell, index, index + 1);
  return out;
}

// Keys: characters one by one, ␣ for the space key, <Name> for a named key.
function keys(text: string): string[] {
  const out: string[] = [];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === "<") {
      const j = text.indexOf(">", i);
      out.push(text.slice(i + 1, j));
      i = j;
    } else out.push(text[i] === "␣" ? " " : text[i]);
  }
  return out;
}

function run(start: string, ks: string, options: EditorOptions = {}): { ed: FormulaEditor; results: string[] } {
  const ed = editorAt(start, options);
  const results = keys(ks).map((k) => ed.press(k));
  return { ed, results };
}

describe("typing", () => {
  it.each([
    // commands and their arguments
    ["", "\\frac␣", "\\frac{‸}{\\placeholder{}}"],
    // typed as TeX: blanks before an argument are skipped, one piece fills it
    ["", "\\frac␣a␣b", "\\frac{a}{b}‸"],
    ["", "\\frac␣a␣{b", "\\frac{a}{b‸}"],
    ["", "\\frac␣a␣{b}", "\\frac{a}{b}‸"],
    ["", "\\frac{a}{b}", "\\frac{a}{b}‸"],
    ["", "\\dfrac␣", "\\dfrac{‸}{\\placeholder{}}"],
    ["", "\\sqrt{x}+1", "\\sqrt{x}+1‸"],
    ["", "\\alpha+\\beta␣", "\\alpha+\\beta‸"],
    ["", "\\alx<Backspace>pha␣", "\\alpha‸"],
    ["", "\\<Backspace>x", "x‸"],
    // owed braces: a space leaves a script opened by Alt+M e (which keeps the
    // caret), and the closing brace typed after it is swallowed
    ["", "x<Alt+m>e2␣}+1", "x^{2}+1‸"],
    ["", "x<Alt+m>e23", "x^{23‸}"],
    ["", "x^{2}+1", "x^{2}+1‸"],
    ["", "x_i␣^2", "x_{i}^{2}‸"],
    // inside a group opened with a typed brace only its closing brace leaves
    ["", "x^{2␣+␣1}", "x^{2+1}‸"],
    ["", "\\text{if␣␣x}", "\\text{if x}‸"],
    ["", "\\sqrt[3]{x}", "\\sqrt[3]{x}‸"],
    ["", "\\sqrt[n]2", "\\sqrt[n]{2}‸"],
    // two backslashes outside a typed grid
    ["", "A\\\\B", "A\\setminus B‸"],
    // delimiters pair as they are typed
    ["", "(a+b)", "(a+b)‸"],
    ["", "(a+b)^2", "(a+b)^{2}‸"],
    ["", "\\left(x", "\\left(x‸\\right)"],
    ["", "\\left\\langle␣x", "\\left\\langle x‸\\right\\rangle"],
    ["", "\\big(x", "\\big(x‸"],
    ["", "\\bigl␣[x", "\\bigl[x‸"],
    ["", "\\{x\\}", "\\{x\\}‸"],
    // short commands swallow the next space; space then cycles the spacing
    ["", "a\\,␣b", "a\\,b‸"],
    ["", "a\\,␣␣", "a\\:‸"],
    ["a\\qquad‸", "␣", "a\\!‸"],
    // environments typed as LaTeX: & and \\ step between cells
    ["", "\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", "\\begin{pmatrix}a & b\\\\c & d\\end{pmatrix}‸"],
    ["", "\\begin{array}{cc}a&b\\end{array}", "\\begin{array}{cc}a & b\\end{array}‸"],
    ["", "\\begin{align}x&=1\\end{align}", "\\begin{aligned}x & =1\\end{aligned}‸"],
    ["", "\\begin{equation}␣x", "x‸"],
    ["", "\\pmatrix␣", "\\begin{pmatrix}‸\\end{pmatrix}"],
    ["", "\\cases␣", "\\begin{cases}‸ & \\\\ & \\end{cases}"],
    // prose
    ["", "\\text{a␣b%}", "\\text{a b\\%}‸"],
    ["", "\\text␣if␣␣x", "\\text{i}fx‸"],
    ["", "\\text<Tab>if␣␣x", "\\text{if }x‸"],
    // space at the top leaves nothing behind
    ["", "\\overset␣", "\\overset{‸}{\\placeholder{}}"],
  ])("%j then %j gives %j", (start, ks, want) => {
    const { ed } = run(start, ks);
    expect(shown(ed)).toBe(want);
  });

  it("leaves the formula on space at the top", () => {
    const { results } = run("a‸", "␣");
    expect(results).toEqual(["out-forward"]);
  });

  it("hands a digit to a formula command that takes a level", () => {
    const seen: string[] = [];
    const ed = editorAt("", { hooks: { takesDigit: (n) => n === "calc", onCommand: (n) => (seen.push(n), n.startsWith("calc")) } });
    for (const k of keys("\\calc3␣")) ed.press(k);
    expect(seen).toEqual(["calc3"]);
    expect(ed.latex).toBe("");
  });
});

describe("typing as TeX reads", () => {
  // Typed key by key (a blank is the space key), each text must give the
  // tree the reader makes of the same text pasted.
  it.each([
    "x^2+1", "x^{2+1}", "\\int_0^1 x^2\\,dx", "e^{i\\pi}", "a_{ij}", "\\frac12", "\\frac{a}{b}c", "x^\\alpha y", "\\sqrt2x",
    "\\sum_{k=1}^n k", "x^2+\\frac{1}{2}", "\\int_0^1 x^2\\,dx=\\frac{1}{3}", "x^\\frac12", "\\frac\\alpha\\beta+1",
    "\\sqrt{\\frac{a}{b}}x", "\\frac{1}2x", "x_1^2y", "\\hat xy", "\\sqrt[3]{x}+1", "\\frac a b", "\\text{and}x",
  ])("%s", (text) => {
    const ed = editorAt("");
    for (const ch of text) ed.press(ch);
    expect(ed.latex).toBe(writeFormula(parseFormula(text)));
  });

  it("keeps the caret in a script reached by an arrow or a menu", () => {
    expect(shown(run("x^{2‸}", "3").ed)).toBe("x^{23‸}");
    expect(shown(run("x^{2}‸", "<ArrowLeft><ArrowUp>3").ed)).toBe("x^{3‸2}");
    const ed = editorAt("x‸");
    executeCommand(ed, "moveToSuperscript");
    for (const k of keys("ab")) ed.press(k);
    expect(shown(ed)).toBe("x^{ab‸}");
  });

  it("forgets a waiting argument once the caret moved away", () => {
    // The empty superscript is left by the arrow; typing goes on outside.
    expect(shown(run("", "\\frac12<ArrowLeft><ArrowLeft>3").ed)).toBe("\\frac{1}{3‸2}");
    expect(shown(run("", "x^<ArrowRight>ab").ed)).toBe("xab‸");
  });
});

describe("kept selection", () => {
  const selectAll = (ed: FormulaEditor) => ed.select(ed.root, 0, ed.root.atoms.length);
  // The last column is what is still selected afterwards.
  it.each([
    ["x+1", "\\sqrt␣", "\\sqrt{x+1}‸", ""],
    ["x+1", "\\frac␣", "\\frac{x+1}{‸}", ""],
    ["x", "\\overset␣", "\\overset{‸}{x}", ""],
    ["x", "\\textcolor␣red", "\\textcolor{red‸}{x}", ""],
    ["x", "\\left[", "\\left[x‸\\right]", ""],
    ["x", "\\hat␣", "\\hat{x}‸", ""],
    ["ab", "^2", "{ab}^{2}‸", ""],
    // a command given up puts the selection back, still selected
    ["ab", "\\al<Backspace><Backspace><Backspace>", "ab‸", "ab"],
    ["ab", "<Alt+m>f", "\\frac{ab}{‸}", ""],
    ["ab", "<Alt+m>s", "\\sqrt{ab‸}", ""],
    // a second key Alt+M does not know changes nothing
    ["ab", "<Alt+m>q", "ab‸", "ab"],
  ])("%j selected, %j gives %j", (start, ks, want, selected) => {
    const ed = editorAt(start);
    selectAll(ed);
    for (const k of keys(ks)) ed.press(k);
    expect(shown(ed)).toBe(want);
    expect(ed.selectedLatex()).toBe(selected);
  });
});

describe("deleting", () => {
  it.each([
    ["(‸)", "<Backspace>", "‸"],
    ["\\frac{a}{‸b}", "<Backspace>", "\\frac{a}{b}‸"],
    ["\\frac{a}{‸b}", "<Backspace><Backspace>", "‸"],
    ["\\frac{a}{‸}", "<Backspace>", "a‸"],
    ["\\sqrt{‸x}", "<Backspace>", "‸x"],
    ["(a)‸", "<Backspace>", "(a‸"],
    ["a+\\frac{1}{2}‸", "<Backspace>", "a+\\frac{1}{2}‸"],
    ["x^{2}‸", "<Backspace><Backspace>", "‸"],
    ["ab‸", "<Backspace>", "a‸"],
    ["‸ab", "<Delete>", "‸b"],
    ["\\begin{aligned}a & ‸b\\end{aligned}", "<Backspace>", "\\begin{aligned}a‸ & b\\end{aligned}"],
    ["\\begin{aligned}a & b\\\\‸c & d\\end{aligned}", "<Backspace>", "\\begin{aligned}a & b‸\\\\c & d\\end{aligned}"],
    ["\\begin{pmatrix}a‸ & b\\end{pmatrix}", "<Delete>", "\\begin{pmatrix}a‸b & \\end{pmatrix}"],
    ["\\begin{pmatrix}a‸\\\\b\\end{pmatrix}", "<Delete>", "\\begin{pmatrix}a‸b\\end{pmatrix}"],
  ])("%j with %j gives %j", (start, ks, want) => {
    const { ed } = run(start, ks);
    expect(shown(ed)).toBe(want);
  });

  it("selects a structure first and waits for a second delete", () => {
    const ed = editorAt("\\frac{a}{‸b}");
    ed.press("Backspace");
    expect(ed.awaitingConfirm()).toBe(true);
    expect(ed.selectedLatex()).toBe("\\frac{a}{b}");
    ed.press("ArrowRight");
    expect(ed.awaitingConfirm()).toBe(false);
  });

  it("removes a typed opener and its partner together", () => {
    const { ed } = run("", ")<ArrowLeft>(<Backspace>");
    expect(shown(ed)).toBe("‸");
  });

  it("asks to remove an empty formula", () => {
    expect(run("", "<Backspace>").results).toEqual(["delete-formula"]);
    expect(run("a‸", "<Backspace><Backspace>").results).toEqual(["handled", "delete-formula"]);
    expect(run("‸a", "<Backspace>").results).toEqual(["out-backward"]);
  });
});

describe("moving", () => {
  it.each([
    ["‸\\frac{a}{b}", "<ArrowRight>", "\\frac{‸a}{b}"],
    ["\\frac{a‸}{b}", "<ArrowRight>", "\\frac{a}{b}‸"],
    ["\\frac{a}{b}‸", "<ArrowLeft>", "\\frac{a}{b‸}"],
    ["x^{2}‸", "<ArrowLeft>", "{x‸}^{2}"],
    ["\\begin{pmatrix}a‸ & b\\end{pmatrix}", "<ArrowRight>", "\\begin{pmatrix}a & ‸b\\end{pmatrix}"],
    ["\\frac{‸a}{b}", "<Tab>", "\\frac{a}{‸b}"],
    ["\\frac{a}{‸b}", "<Tab>", "\\frac{a}{b}‸"],
    ["\\frac{a}{‸b}", "<Shift+Tab>", "\\frac{a‸}{b}"],
    ["‸x+\\sqrt{y}", "<Tab>", "x+\\sqrt{‸y}"],
    ["\\begin{pmatrix}‸a & b\\\\c & d\\end{pmatrix}", "<Tab><Tab>", "\\begin{pmatrix}a & b\\\\‸c & d\\end{pmatrix}"],
    ["\\begin{pmatrix}a & b\\\\c & ‸d\\end{pmatrix}", "<Tab>", "\\begin{pmatrix}a & b\\\\c & ‸d\\end{pmatrix}"],
    ["‸a+bc=d", "<Control+ArrowRight>", "a+‸bc=d"],
    ["a+bc‸=d", "<Control+ArrowLeft>", "a‸+bc=d"],
    ["a\\frac{b‸c}{d}", "<Home>", "a\\frac{‸bc}{d}"],
    ["a\\frac{‸bc}{d}", "<Home>", "‸a\\frac{bc}{d}"],
    ["\\begin{aligned}a & =b‸\\\\c & =d\\end{aligned}", "<Home>", "\\begin{aligned}‸a & =b\\\\c & =d\\end{aligned}"],
    ["\\begin{aligned}‸a & =b\\\\c & =d\\end{aligned}", "<End>", "\\begin{aligned}a & =b‸\\\\c & =d\\end{aligned}"],
    ["x^{2‸}", "<Escape>", "x^{2}‸"],
  ])("%j with %j gives %j", (start, ks, want) => {
    const { ed } = run(start, ks);
    expect(shown(ed)).toBe(want);
  });

  it("leaves at the edges", () => {
    expect(run("a‸", "<ArrowRight>").results).toEqual(["out-forward"]);
    expect(run("‸a", "<ArrowLeft>").results).toEqual(["out-backward"]);
    expect(run("\\begin{aligned}a & b‸\\end{aligned}", "<ArrowRight>").results).toEqual(["out-forward"]);
    expect(run("a‸", "<End>").results).toEqual(["out-forward"]);
  });

  it("drops an empty script part once the caret has left it", () => {
    expect(shown(run("", "x^<ArrowRight>").ed)).toBe("x‸");
    expect(shown(run("", "x^2␣_<ArrowRight>").ed)).toBe("x^{2}‸");
    expect(shown(run("", "x^2<ArrowLeft><ArrowLeft>_").ed)).toBe("x_{‸}^{2}");
    expect(shown(run("", "x<Alt+m>e2<ArrowLeft><ArrowLeft>_").ed)).toBe("{}_{‸}x^{2}");
  });
});

// Drawn heights from the structure: scripts and numerators sit higher,
// subscripts and denominators lower, array rows one below the other.
function structuralY(p: Point): number {
  let y = 0;
  for (let c: Cell | null = p.cell; c && c.owner; c = c.owner.parent) {
    const o: Atom = c.owner;
    const here: Cell = c;
    if (c.name === "sup" || c.name === "num") y -= 10;
    if (c.name === "sub" || c.name === "den") y += 10;
    if (o.kind === "array") y += 20 * o.rows.findIndex((row) => row.includes(here));
    if (o.kind === "macro" && o.name === "overset" && c === o.args[0]) y -= 10;
  }
  return y;
}

describe("vertical moves", () => {
  it.each([
    ["\\frac{a‸}{b}", "<ArrowDown>", "\\frac{a}{‸b}"],
    ["\\frac{a}{b‸}", "<ArrowUp>", "\\frac{‸a}{b}"],
    ["x_{3}^{2}‸", "<ArrowUp>", "x_{3}^{2‸}"],
    ["x_{3}^{2}‸", "<ArrowDown>", "x_{3‸}^{2}"],
    ["‸x_{3}^{2}", "<ArrowUp>", "x_{3}^{‸2}"],
    ["x^{2}‸", "<ArrowLeft><ArrowUp>", "x^{‸2}"],
    ["x^{2‸}", "<ArrowDown>", "{x‸}^{2}"],
    ["\\sum_{i}^{n}‸", "<ArrowLeft><ArrowDown>", "\\sum_{‸i}^{n}"],
    ["\\begin{matrix}a‸ & b\\\\c & d\\end{matrix}", "<ArrowDown>", "\\begin{matrix}a & b\\\\c‸ & d\\end{matrix}"],
    ["\\begin{matrix}a & b\\\\c & d‸\\end{matrix}", "<ArrowUp>", "\\begin{matrix}a & b‸\\\\c & d\\end{matrix}"],
    ["\\begin{matrix}a & \\frac{b‸}{x}\\\\c & d\\end{matrix}", "<ArrowDown><ArrowDown>", "\\begin{matrix}a & \\frac{b}{x}\\\\c & ‸d\\end{matrix}"],
    ["\\overset{a}{b‸}", "<ArrowUp>", "\\overset{‸a}{b}"],
  ])("%j with %j gives %j", (start, ks, want) => {
    const ed = editorAt(start, { hooks: { caretY: structuralY } });
    for (const k of keys(ks)) ed.press(k);
    expect(shown(ed)).toBe(want);
  });

  it("leaves the formula when nothing lies that way", () => {
    const ed = editorAt("\\frac{a}{b‸}", { hooks: { caretY: structuralY } });
    expect(ed.press("ArrowDown")).toBe("out-forward");
    expect(editorAt("a‸").press("ArrowUp")).toBe("out-backward");
  });

  it("refuses a target drawn the wrong way", () => {
    const ed = editorAt("\\frac{a‸}{b}", { hooks: { caretY: (p) => -structuralY(p) } });
    expect(ed.press("ArrowDown")).toBe("out-forward");
  });
});

describe("selections", () => {
  it("extends with Shift over a whole structure from outside", () => {
    const ed = editorAt("a\\frac{b}{c}‸");
    ed.press("Shift+ArrowLeft");
    expect(ed.selectedLatex()).toBe("\\frac{b}{c}");
    ed.press("Shift+ArrowLeft");
    expect(ed.selectedLatex()).toBe("a\\frac{b}{c}");
  });

  it("widens from the cell to the atom to the whole", () => {
    const ed = editorAt("x+\\frac{ab‸}{c}");
    const seen: string[] = [];
    for (let i = 0; i < 3; i++) { ed.press("Control+a"); seen.push(ed.selectedLatex()); }
    expect(seen).toEqual(["ab", "\\frac{ab}{c}", "x+\\frac{ab}{c}"]);
    expect(ed.press("Control+a")).toBe("out-select");
  });

  it("reads a rectangle of matrix cells", () => {
    const ed = editorAt("\\begin{pmatrix}a & b & c\\\\d & e & f\\end{pmatrix}");
    const m = ed.root.atoms[0];
    if (m.kind !== "array") throw new Error("no array");
    ed.setPoints({ cell: m.rows[1][2], index: 1 }, { cell: m.rows[0][1], index: 0 });
    const sel = ed.selection();
    expect(sel.type).toBe("cells");
    expect(ed.selectedLatex()).toBe("b & c \\\\ e & f");
  });

  it("narrows a range that only touches the far cell", () => {
    const ed = editorAt("\\frac{ab}{c}");
    const f = ed.root.atoms[0];
    if (f.kind !== "frac") throw new Error("no frac");
    ed.setPoints({ cell: f.den, index: 0 }, { cell: f.num, index: 1 });
    expect(ed.selection()).toMatchObject({ type: "run", cell: f.num, from: 1, to: 2 });
  });

  it("reads a run across automatic lines without the carried relation and indent", () => {
    const ed = editorAt("\\begin{aligned}a & =b+c=\\\\ & \\quad=d\\end{aligned}");
    ed.setMadeLines(true);
    const m = ed.root.atoms[0];
    if (m.kind !== "array") throw new Error("no array");
    ed.setPoints({ cell: m.rows[1][1], index: m.rows[1][1].atoms.length }, { cell: m.rows[0][0], index: 0 });
    expect(ed.selection().type).toBe("lines");
    expect(ed.selectedLatex()).toBe("a=b+c=d");
  });

  it("raises an end inside a structure to the whole structure", () => {
    const ed = editorAt("a+\\sqrt{xy}");
    const q = ed.root.atoms[2];
    if (q.kind !== "sqrt") throw new Error("no sqrt");
    ed.setPoints({ cell: q.body, index: 1 }, { cell: ed.root, index: 0 });
    expect(ed.selectedLatex()).toBe("a+\\sqrt{xy}");
  });
});

describe("structure operations", () => {
  it.each([
    ["a‸", (ed: FormulaEditor) => ed.insertLatex("\\frac{#?}{#?}"), "a\\frac{‸}{\\placeholder{}}"],
    ["‸", (ed: FormulaEditor) => ed.insertLatex("a & b \\\\ c"), "abc‸"],
    ["\\begin{pmatrix}‸\\end{pmatrix}", (ed: FormulaEditor) => ed.insertLatex("1 & 2 \\\\ 3 & 4"), "\\begin{pmatrix}1‸ & 2\\\\3 & 4\\end{pmatrix}"],
    ["x‸", (ed: FormulaEditor) => ed.insertLatex("\\begin{matrix}a & b\\end{matrix}"), "x\\begin{matrix}a & b\\end{matrix}‸"],
    ["a=b‸", (ed: FormulaEditor) => ed.addRow(true), "\\begin{aligned}a & =b\\\\ & ‸\\end{aligned}"],
    ["a=b‸+c", (ed: FormulaEditor) => ed.addRow(true), "\\begin{aligned}a & =b\\\\ & ‸+c\\end{aligned}"],
    ["\\textcolor{red}{x‸}", (ed: FormulaEditor) => executeCommand(ed, "uncolor"), "x‸"],
    ["\\begin{pmatrix}a‸ & b\\end{pmatrix}", (ed: FormulaEditor) => ed.table("addRowAfter"), "\\begin{pmatrix}a & b\\\\‸ & \\end{pmatrix}"],
    ["\\begin{array}{cc}a‸ & b\\end{array}", (ed: FormulaEditor) => ed.table("addColumnAfter"), "\\begin{array}{ccc}a & ‸ & b\\end{array}"],
    ["\\begin{array}{cc}a‸ & b\\end{array}", (ed: FormulaEditor) => ed.table("vlineRight"), "\\begin{array}{c|c}a‸ & b\\end{array}"],
    ["a\\quad‸b", (ed: FormulaEditor) => ed.renameCommands((n) => (n === "quad" ? null : n)), "a‸b"],
    // a row spacing stays after its row
    ["\\begin{pmatrix}a‸\\\\[2pt]b\\end{pmatrix}", (ed: FormulaEditor) => ed.table("addRowAfter"), "\\begin{pmatrix}a\\\\[2pt]‸\\\\b\\end{pmatrix}"],
    ["\\begin{pmatrix}a‸\\\\[2pt]b\\end{pmatrix}", (ed: FormulaEditor) => ed.table("removeRow"), "\\begin{pmatrix}‸b\\end{pmatrix}"],
    ["\\begin{aligned}a & =b‸+c\\\\[2pt]d\\end{aligned}", (ed: FormulaEditor) => ed.addRow(true), "\\begin{aligned}a & =b\\\\ & ‸+c\\\\[2pt]d\\end{aligned}"],
  ])("%j: %s gives %j", (start, op, want) => {
    const ed = editorAt(start);
    op(ed);
    expect(shown(ed)).toBe(want);
  });

  it("puts the selection into the marked cell of inserted LaTeX", () => {
    const ed = editorAt("x+y");
    ed.select(ed.root, 0, 3);
    executeCommand(ed, ["insertAround", "\\left( #? \\right)"]);
    expect(shown(ed)).toBe("\\left(x+y\\right)‸");
  });

  it("refuses table operations that cannot apply and unknown commands", () => {
    expect(editorAt("\\begin{pmatrix}a‸\\end{pmatrix}").table("removeRow")).toBe(false);
    expect(editorAt("a‸").table("addRowAfter")).toBe(false);
    expect(executeCommand(editorAt("a"), "noSuchCommand")).toBe(false);
  });

  it("keeps the caret offset across a reload", () => {
    const ed = editorAt("a+\\frac{b‸}{c}");
    const at = ed.caretOffset();
    ed.load(ed.latex);
    expect(ed.caretOffset()).toBe(at);
    expect(shown(ed)).toBe("a+\\frac{b‸}{c}");
  });

  it("reports the caret hole", () => {
    expect(editorAt("a+‸b").hole()).toEqual({ prefix: "a+", suffix: "b" });
    expect(editorAt("\\frac{‸}{b}").hole()).toBeNull();
  });
});

describe("keys by platform and prefix", () => {
  it("uses Alt for words and Meta for lines on macOS", () => {
    const ed = editorAt("‸ab+c", { mac: true });
    ed.press("Alt+ArrowRight");
    expect(shown(ed)).toBe("ab+‸c");
    ed.press("Meta+ArrowRight");
    expect(shown(ed)).toBe("ab+c‸");
    const pc = editorAt("‸ab+c");
    pc.press("Meta+ArrowRight");
    expect(shown(pc)).toBe("a‸b+c");
  });

  it("opens a superscript around the selection after Alt+M e", () => {
    const ed = editorAt("ab");
    ed.select(ed.root, 0, 2);
    ed.press("Alt+m");
    ed.press("e");
    expect(shown(ed)).toBe("{ab}^{‸}");
  });
});

describe("user macros", () => {
  it("reads the argument count and the relation of the document's macros", async () => {
    const { parseFormula } = await import("./parse");
    const macros = { counts: new Map([["pair", 2]]), aliases: new Map([["half", "frac"]]), bodies: new Map([["eqdef", "\\coloneqq"]]) };
    expect(writeFormula(parseFormula("\\pair ab \\half 12", macros))).toBe("\\pair{a}{b}\\half{1}{2}");
    const row = parseFormula("x \\eqdef y \\\\ z", macros).atoms[0];
    expect(row.kind === "array" && writeFormula({ ...row.rows[0][1], owner: null })).toBe("\\eqdef y");
  });

  it("keeps each document's macros to its own formulas", async () => {
    const { parseFormula } = await import("./parse");
    const pairs = { counts: new Map([["pair", 2]]), aliases: new Map<string, string>() };
    const other = new FormulaEditor("\\pair ab");
    const mine = new FormulaEditor("\\pair ab", { macros: pairs });
    expect(mine.latex).toBe("\\pair{a}{b}");
    expect(other.latex).toBe("\\pair ab");
    expect(writeFormula(parseFormula("\\pair ab"))).toBe("\\pair ab");
  });
});

describe("the caret while lines are made", () => {
  // The point before the first atom written `text` at the top of the line.
  const at = (ed: FormulaEditor, text: string): Point => {
    const p = allPoints(ed.root).find((q) => writeFormula({ ...q.cell, atoms: q.cell.atoms.slice(q.index, q.index + 1) } as Cell) === text);
    if (!p) throw new Error("no " + text);
    return p;
  };
  it.each([
    // A quad put in front of the new line goes before the caret's atom, not after it.
    ["a+b+c‸", (ed: FormulaEditor) => ed.breakStepAt(at(ed, "c")), "\\begin{aligned}a+b+\\\\\\quad c‸\\end{aligned}"],
    ["a=b+c‸", (ed: FormulaEditor) => ed.breakStepAt(at(ed, "+")), "\\begin{aligned}a & =b\\\\ & \\quad+c‸\\end{aligned}"],
    ["a=b+‸c", (ed: FormulaEditor) => ed.breakStepAt(at(ed, "+")), "\\begin{aligned}a & =b\\\\ & \\quad+‸c\\end{aligned}"],
    // A relation typed at the end of the last line starts the next one; typing goes on after it.
    ["\\begin{aligned} & a=b\\\\ & \\quad=c=‸\\end{aligned}", (ed: FormulaEditor) => ed.stepOnNewLine(),
      "\\begin{aligned} & a=b\\\\ & \\quad=c=\\\\ & \\quad=‸\\end{aligned}"],
    // Every line after the first starts with a quad before its relation.
    ["=b+c=d‸", (ed: FormulaEditor) => ed.breakChain([ed.root.atoms[4]], false), "\\begin{aligned} & =b+c=\\\\ & \\quad=d‸\\end{aligned}"],
    // Full width: the left side moves in front of the first line's atoms.
    ["\\begin{aligned}x‸y & =b\\\\ & =c\\end{aligned}", (ed: FormulaEditor) => ed.toFullWidth(), "\\begin{aligned} & x‸y=b\\\\ & \\quad=c\\end{aligned}"],
  ])("%s", (tex, op, want) => {
    const ed = editorAt(tex);
    op(ed);
    expect(shown(ed)).toBe(want);
  });
});
