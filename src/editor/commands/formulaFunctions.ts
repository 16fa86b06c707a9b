/// The functions of the command table inside the formula being edited.
import { formulaFontCommands } from "./commandSets";
import { characterInFormula } from "../formatting/specialCharacters";
import type { FormulaTarget } from "../formulas/formulaTarget";
import { matrixLatex } from "../mathcore/matrixLatex";
import { readTextStyle } from "./textStyle";
import { spaceLatex } from "../formulaAids/symbolTables";

/// LyX's delimiter names and the LaTeX each stands for; a name not listed
/// is written as it is.
const delimiterNames: Readonly<Record<string, string>> = {
  "{": "\\{", "}": "\\}", lbrace: "\\{", rbrace: "\\}", "||": "\\|", Vert: "\\|", vert: "|", ".": ".",
  langle: "\\langle", rangle: "\\rangle", lceil: "\\lceil", rceil: "\\rceil", lfloor: "\\lfloor", rfloor: "\\rfloor",
  lbracket: "[", rbracket: "]", slash: "/", backslash: "\\backslash", uparrow: "\\uparrow", downarrow: "\\downarrow",
  updownarrow: "\\updownarrow", Uparrow: "\\Uparrow", Downarrow: "\\Downarrow", Updownarrow: "\\Updownarrow",
};

/// The LaTeX of a delimiter named in LyX's way.
export function delimiterLatex(name: string): string {
  return Object.hasOwn(delimiterNames, name) ? delimiterNames[name] : name;
}

/// The left and right delimiters of `math-delim`: the left from the first
/// argument (default "("), the right from the second (default the first
/// when given, else ")").
export function delimiterPair(args: readonly string[]): [string, string] {
  const left = args[0] ?? "(";
  const right = args[1] ?? (args[0] !== undefined ? args[0] : ")");
  return [delimiterLatex(left), delimiterLatex(right)];
}

/// The sizes `math-delim` takes as its third word; without one the pair
/// grows with what is inside it.
const delimiterSizes: ReadonlySet<string> = new Set(["big", "Big", "bigg", "Bigg"]);

/// The LaTeX of a `math-delim` pair around `inside`: `\left … \right`, or
/// the sized commands when the third argument names a size.
export function delimitedLatex(args: readonly string[], inside: string): string {
  const [l, r] = delimiterPair(args);
  const size = args[2];
  return size !== undefined && delimiterSizes.has(size) ? `\\${size}l${l}${inside}\\${size}r${r}` : `\\left${l}${inside}\\right${r}`;
}

/// The environments `math-matrix` takes as its third word.
const matrixEnvironments: ReadonlySet<string> = new Set(["matrix", "pmatrix", "bmatrix", "Bmatrix", "vmatrix", "Vmatrix"]);

/// The shape of a `math-matrix` call: columns first, then rows, then
/// optionally the environment (plain `matrix` otherwise).
export function matrixCall(args: readonly string[]): { columns: number; rows: number; environment: string } {
  const environment = args[2] !== undefined && matrixEnvironments.has(args[2]) ? args[2] : "matrix";
  return { columns: Number(args[0]), rows: Number(args[1]), environment };
}

/// The formula editor's table commands for LyX's table features; a rule
/// feature adds or takes away its rule, never the other way round.
const formulaTableFeatures: Readonly<Record<string, string | readonly [string, string]>> = {
  "append-column": "addColumnAfter", "delete-column": "removeColumn", "append-row": "addRowAfter", "delete-row": "removeRow",
  "add-row-before": "addRowBefore", "add-column-before": "addColumnBefore", "copy-row": "copyRow", "copy-column": "copyColumn",
  "move-row-up": "moveRowUp", "move-row-down": "moveRowDown", "move-column-left": "moveColumnLeft",
  "move-column-right": "moveColumnRight", "swap-row": "moveRowDown", "swap-column": "moveColumnRight",
  "add-hline-above": ["hlineAbove", "on"], "delete-hline-above": ["hlineAbove", "off"],
  "add-hline-below": ["hlineBelow", "on"], "delete-hline-below": ["hlineBelow", "off"],
  "add-vline-left": ["vlineLeft", "on"], "delete-vline-left": ["vlineLeft", "off"],
  "add-vline-right": ["vlineRight", "on"], "delete-vline-right": ["vlineRight", "off"],
  "align-left": "alignLeft", "align-center": "alignCenter", "align-right": "alignRight",
};

/// The formula form of the special characters and spaces that have one.
type FormulaFunction = (args: readonly string[], formula: FormulaTarget) => boolean;

const insert = (formula: FormulaTarget, tex: string) => formula.run(["insert", tex]);
const around = (formula: FormulaTarget, tex: string) => formula.run(["insertAround", tex]);

const specialInFormula: FormulaFunction = (args, f) => {
  const ch = characterInFormula(args[0] ?? "");
  return ch === undefined ? false : insert(f, ch);
};

/// The functions that act inside a formula, by name; a name missing here
/// has no formula form.
export const formulaFunctions: ReadonlyMap<string, FormulaFunction> = new Map<string, FormulaFunction>([
  // A bare command takes the selection as its argument.
  ["math-insert", (args, f) => (args.length > 0 ? f.run(["insertSymbol", args.join(" ")]) : false)],
  ["math-superscript", (_a, f) => f.run("moveToSuperscript")],
  ["math-subscript", (_a, f) => f.run("moveToSubscript")],
  [
    "math-delim",
    (args, f) => around(f, delimitedLatex(args, "#?")),
  ],
  ["math-matrix", (args, f) => insert(f, matrixLatex(matrixCall(args)))],
  [
    "textstyle-update",
    (args, f) => {
      // Only the colour applies to a formula, and only a named one: the
      // formula's LaTeX names its colours.
      const color = readTextStyle(args)?.color;
      if (color === undefined || color?.startsWith("#")) return false;
      return color === null ? f.run("uncolor") : f.run(["colour", color]);
    },
  ],
  ["math-space", (args, f) => insert(f, spaceLatex(args[0] ?? ","))],
  ["self-insert", (args, f) => (args.length > 0 ? insert(f, args.join(" ").replaceAll("\\#", "#")) : false)],
  [
    "tabular-feature",
    (args, f) => {
      const name = args[0] ?? "";
      return Object.hasOwn(formulaTableFeatures, name) ? f.run(formulaTableFeatures[name]) : false;
    },
  ],
  ["math-font-style", (args, f) => (args.length > 0 ? f.run(["style", args[0].replace(/^\\/, "")]) : false)],
  ["space-insert", specialInFormula],
  ["specialchar-insert", specialInFormula],
  ["math-mode", (_a, f) => f.run("insertScope")],
  ["math-limits", (args, f) => (args[0] === undefined ? f.run("limits") : f.run(["limits", args[0]]))],
  ...[...formulaFontCommands].map(([name, macro]): [string, FormulaFunction] => [name, (_a, f) => around(f, `${macro}{#?}`)]),
]);
