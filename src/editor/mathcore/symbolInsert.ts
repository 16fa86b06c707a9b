// Putting a symbol, a style or a colour into the formula being edited, as
// the insert menus, the palettes and the command table's `math-insert` do.
import { argCount } from "./argCounts";
import type { FormulaEditor } from "./editor";
import { environmentTemplate } from "./styles";

// Commands whose template is not a row of braced arguments.
const ownTemplates: Readonly<Record<string, () => string>> = {
  root: () => "\\sqrt[#?]{#?}",
  cases: () => environmentTemplate("cases") ?? "\\begin{cases}\\end{cases}",
};

/// The template of a bare command (`\frac`): its braced arguments as empty
/// places; a command without arguments, or any other text, as it is.
export function commandTemplate(text: string, ed: FormulaEditor): string {
  const m = /^\\([A-Za-z]+)$/.exec(text.trim());
  if (!m) return text;
  const own = ownTemplates[m[1]];
  if (own) return own();
  return `\\${m[1]}` + "{#?}".repeat(argCount(m[1], ed.macros));
}

/// Inserts a symbol's LaTeX at the caret. A text with empty places (`#?`)
/// or braces is used as it is, the selection taking its first place (a
/// `\left … \right` pair takes it in the middle); a bare command becomes its
/// template with the selection as its first argument.
export function insertSymbol(ed: FormulaEditor, text: string): void {
  ed.finishCommand(null);
  const hasPlaces = text.includes("#?") || text.includes("{");
  const latex = hasPlaces ? text : commandTemplate(text, ed);
  // Without any place for it, the selection is replaced.
  ed.insertLatex(latex, latex.includes("#?"));
}

/// Wraps the selection, or the atom touching the caret, in `before{…}`;
/// with nothing to wrap an empty one is put at the caret.
export function wrapTouching(ed: FormulaEditor, before: string): void {
  ed.finishCommand(null);
  if (ed.selection().type === "caret") ed.selectTouching();
  ed.insertLatex(`${before}{#?}`, true);
}

/// Applies a style command (`mathbb`, `textbf`) to the selection or to the
/// atom next to the caret.
export function applyStyle(ed: FormulaEditor, letters: string): void {
  wrapTouching(ed, `\\${letters}`);
}

/// Colours the selection or the atom next to the caret with a colour name
/// (letters, or "#" and six hexadecimal digits), keeping what was coloured
/// selected; null takes the enclosing colour away. False for a colour a
/// formula cannot name, or no colour to take away.
export function applyColour(ed: FormulaEditor, colour: string | null): boolean {
  ed.finishCommand(null);
  if (colour === null) return ed.dissolveNamed("textcolor", 1);
  if (!/^(?:[A-Za-z]+|#[0-9A-Fa-f]{6})$/.test(colour)) return false;
  wrapTouching(ed, `\\textcolor{${colour}}`);
  // The caret stands after what moved into the colour: select it again.
  const { cell, index } = ed.focus;
  const coloured = cell.owner?.kind === "macro" && cell.owner.name === "textcolor" ? cell.owner : cell.atoms[index - 1];
  const body = coloured?.kind === "macro" && coloured.name === "textcolor" ? coloured.args[1] : undefined;
  if (body?.atoms.length) ed.select(body, 0, body.atoms.length);
  return true;
}
