/// Formatting while a formula is being edited: marks and colours become
/// the formula's own LaTeX wrapped around its selection.
import type { MathCore } from "../mathcore/surface/MathCore";
import { isFormulaColor } from "./colors";

const wrappers: Readonly<Record<string, string>> = { strong: "\\mathbf", em: "\\mathit", underline: "\\underline" };

/// Wraps the open formula's selection for a mark (strong, em, underline);
/// false for any other mark, which the text takes instead.
export function markInFormula(formula: MathCore, mark: string): boolean {
  const command = wrappers[mark];
  if (!command) return false;
  formula.executeCommand(["insertAround", `${command}{#?}`]);
  return true;
}

/// Colours the open formula's selection (a colour of the list or "#" and
/// six hexadecimal digits), or with nothing takes the colour off; false for
/// a colour a formula does not take.
export function colorInFormula(formula: MathCore, color: string | null): boolean {
  if (color === null) return formula.executeCommand("uncolor") !== false;
  if (!isFormulaColor(color)) return false;
  return formula.executeCommand(["colour", color]) !== false;
}
