import { afterEach, describe, expect, it } from "vitest";
import { commandLabel, describeCommand, usePaletteLabels } from "./describe";
import { commandParts, splitCommandList } from "./commandText";

describe("reading a command text", () => {
  it.each([
    ["font-size  large", "font-size", ["large"]],
    ["math-insert \\frac", "math-insert", ["\\frac"]],
    ["buffer-write", "buffer-write", []],
    ["", "", []],
  ])("takes %j apart", (text, name, args) => {
    expect(commandParts(text)).toEqual({ name, args });
  });

  it.each([
    ["command-sequence math-mode; math-insert \\frac", ["math-mode", "math-insert \\frac"]],
    ["command-alternatives  a ;; b;  ", ["a", "b"]],
    ["command-sequence", []],
  ])("lists the items of %j", (text, items) => {
    expect(splitCommandList(text)).toEqual(items);
  });
});

describe("describing a command", () => {
  it.each([
    ["math-insert \\alpha", "α alpha"],
    ["math-insert \\Omega", "Ω Omega"],
    ["math-insert \\varphi", "φ varphi"],
    ["math-insert \\frac", "¹⁄ frac"],
    ["math-insert \\infty", "∞ infty"],
    ["math-insert \\mathbb", "mathbb"],
    ["math-mode", "inline math"],
    ["math-display", "display math"],
    ["math-matrix 3 3", "matrix"],
    ["math-delim ( ]", "delimiters ( ]"],
    ["math-limits", "limits"],
    ["math-limits nolimits", "limits nolimits"],
    ["math-mutate align", "align"],
    ["math-macro-fold", "show macros folded"],
    ["tabular-feature append-row", "append row"],
    ["layout Section_Title", "Section Title"],
    ["font-size large", "large"],
    ["font-noun", "small caps"],
    ["font-default", "clear formatting"],
    ["specialchar-insert nobreakdash", "non-breaking hyphen"],
    ["specialchar-insert ligature-break", "ligature break"],
    ["space-insert protected", "protected space"],
    ["dialog-show findreplaceadv", "find and replace"],
    ["dialog-show findreplace", "findreplace dialog"],
    ["paragraph-params \\align center", "align center"],
    ["newline-insert", "line break"],
    ["outline-in", "demote section"],
    ["ert-insert", "raw LaTeX"],
    ["self-insert a b", "a b"],
    ["command-alternatives vc-command; font-bold; font-emph", "bold"],
    ["command-alternatives vc-command; vc-revert", "…"],
    ["command-sequence math-mode; math-insert \\sum", "inline math, then ∑ sum"],
    ["tessarel-calculate", "Calculate"],
    ["tessarel-action file.exportTexPdf", "file.exportTexPdf"],
    ["word-find-forward", "word find forward"],
  ])("describes %j as %j", (text, description) => {
    expect(describeCommand(text)).toBe(description);
  });
});

describe("the label of a command", () => {
  let stop: () => void = () => {};
  afterEach(() => stop());

  it("is the palette's label for the command a text stands for, when the palette has it", () => {
    const labels: Record<string, string> = { "file.save": "Save", "mark.bold": "Bold", "view.zoomIn": "Zoom in" };
    stop = usePaletteLabels((id) => labels[id]);
    expect(commandLabel("buffer-write")).toBe("Save");
    expect(commandLabel("font-boldsymbol")).toBe("Bold");
    expect(commandLabel("tessarel-action view.zoomIn")).toBe("Zoom in");
    expect(describeCommand("tessarel-action view.zoomIn")).toBe("Zoom in");
    expect(commandLabel("buffer-write-as")).toBe("buffer write as");
    expect(commandLabel("math-insert \\pm")).toBe("± pm");
  });

  it("is the description without a palette", () => {
    expect(commandLabel("font-emph")).toBe("italic");
    expect(commandLabel("buffer-write")).toBe("buffer write");
  });
});
