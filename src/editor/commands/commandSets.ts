/// The named sets of functions the executor consults.

/// The accent functions that work inside a formula, with their macro.
export const accentCommands: ReadonlyMap<string, string> = new Map([
  ["accent-acute", "\\acute"],
  ["accent-breve", "\\breve"],
  ["accent-caron", "\\check"],
  ["accent-circle", "\\mathring"],
  ["accent-circumflex", "\\hat"],
  ["accent-dot", "\\dot"],
  ["accent-grave", "\\grave"],
  ["accent-macron", "\\bar"],
  ["accent-tilde", "\\tilde"],
  ["accent-umlaut", "\\ddot"],
  ["accent-underbar", "\\underline"],
]);

/// The functions the executor itself understands (besides the editing
/// functions and caret motions).
export const executorFunctions: ReadonlySet<string> = new Set([
  "font-bold", "font-boldsymbol", "font-frak", "font-ital", "font-emph", "font-underline", "font-strikeout", "font-noun",
  "font-roman", "font-sans", "font-typewriter", "font-default", "font-size", "paragraph-params", "depth-increment",
  "depth-decrement", "specialchar-insert", "space-insert", "newline-insert", "newpage-insert", "outline-out", "outline-in",
  "tabular-feature", "tabular-insert", "quote-insert", "command-alternatives", "command-sequence", "outline-up",
  "outline-down", "paragraph-move-up", "paragraph-move-down", "dialog-show", "ert-insert", "footnote-insert", "note-insert",
  "math-mode", "math-display", "math-matrix", "math-insert", "math-subscript", "math-superscript", "math-delim",
  "math-limits", "math-space", "math-number-toggle", "math-number-line-toggle", "label-copy-as-reference",
  "reference-next", "math-mutate", "math-macro-fold", "math-font-style", "self-insert", "layout",
  "textstyle-update",
]);

/// What `math-mutate` turns a formula into, by its argument: inline, or
/// displayed in an equation style.
export interface MutateTarget {
  readonly display: boolean;
  /// The equation style the formula takes (`simple` for one line).
  readonly style: string;
}

/// The targets of `math-mutate`, by the names its argument uses.
export const mutateTargets: ReadonlyMap<string, MutateTarget> = new Map<string, MutateTarget>([
  ["none", { display: false, style: "simple" }],
  ["simple", { display: false, style: "simple" }],
  ["equation", { display: true, style: "simple" }],
  ...["align", "eqnarray", "alignat", "flalign", "multline", "gather"].map(
    (style): [string, MutateTarget] => [style, { display: true, style }],
  ),
]);

/// The font functions inside a formula, with the formula command each inserts.
export const formulaFontCommands: ReadonlyMap<string, string> = new Map([
  ["font-bold", "\\mathbf"],
  ["font-boldsymbol", "\\boldsymbol"],
  ["font-sans", "\\mathsf"],
  ["font-emph", "\\mathcal"],
  ["font-roman", "\\mathrm"],
  ["font-typewriter", "\\mathtt"],
  ["font-frak", "\\mathfrak"],
  ["font-ital", "\\mathit"],
  ["font-underline", "\\underline"],
]);

/// The starts of the names of commands that act on a selected formula as a whole.
const wholeFormulaStarts = [
  "space-insert", "specialchar-insert", "quote-insert", "ert-insert", "font-", "layout", "paragraph-params",
  "environment-split", "depth-", "outline-",
];

/// Whether a function acts on a selected inline formula as a whole (the
/// caret is then put after the formula and the text run there).
export function isWholeFormulaCommand(name: string): boolean {
  return wholeFormulaStarts.some((start) => name.startsWith(start));
}
