/// What the matrix picker and the delimiter choices offer, and what a choice
/// inserts: the environments of a new matrix, the delimiter pairs and their
/// sizes, the size of the picker's grid and its keyboard steps. No DOM.
import { matrixLimit } from "../mathcore/matrixLatex";
import type { GridSize } from "../ui/SizeGrid";
import { textKey } from "../language/uiLanguage";

/// The environments a new matrix can be drawn in, with their marks.
export const matrixDelimiters: readonly { environment: string; label: string }[] = [
  { environment: "pmatrix", label: "( )" },
  { environment: "bmatrix", label: "[ ]" },
  { environment: "Bmatrix", label: "{ }" },
  { environment: "vmatrix", label: "| |" },
  { environment: "Vmatrix", label: "‖ ‖" },
  { environment: "matrix", label: "▦" },
];

export const defaultMatrixEnvironment = "pmatrix";

/// The delimiter pairs offered around a selection.
export const delimiterPairs: readonly { left: string; right: string; label: string }[] = [
  { left: "(", right: ")", label: "( )" },
  { left: "[", right: "]", label: "[ ]" },
  { left: "[", right: ")", label: "[ )" },
  { left: "(", right: "]", label: "( ]" },
  { left: "\\{", right: "\\}", label: "{ }" },
  { left: "\\langle", right: "\\rangle", label: "⟨ ⟩" },
  { left: "\\lvert", right: "\\rvert", label: "| |" },
  { left: "\\lVert", right: "\\rVert", label: "‖ ‖" },
  { left: "\\lfloor", right: "\\rfloor", label: "⌊ ⌋" },
  { left: "\\lceil", right: "\\rceil", label: "⌈ ⌉" },
  { left: "\\uparrow", right: "\\downarrow", label: "↑ ↓" },
  { left: "\\Uparrow", right: "\\Downarrow", label: "⇑ ⇓" },
  { left: "\\updownarrow", right: "\\updownarrow", label: "↕ ↕" },
  { left: "\\Updownarrow", right: "\\Updownarrow", label: "⇕ ⇕" },
  { left: "/", right: "\\backslash", label: "/ \\" },
  { left: "\\lgroup", right: "\\rgroup", label: "⟮ ⟯" },
  { left: "\\lmoustache", right: "\\rmoustache", label: "⎰ ⎱" },
  { left: "\\{", right: ".", label: "{ ·" },
  { left: ".", right: "\\}", label: "· }" },
];

export type DelimiterSize = "auto" | "big" | "Big" | "bigg" | "Bigg";

/// The sizes of a delimiter pair: `auto` grows with what is inside.
export const delimiterSizes: readonly { size: DelimiterSize; label: string; title: string }[] = [
  { size: "auto", label: textKey("Auto"), title: "\\left…\\right" },
  ...(["big", "Big", "bigg", "Bigg"] as const).map((size) => ({ size, label: size, title: `\\${size}l…\\${size}r` })),
];

/// The title of the `auto` size, with the commands it writes.
export const autoSizeTitle = textKey("As big as what is inside it ({command})");

// Names a delimiter may be given by, and the LaTeX each stands for.
const delimiterNames: Readonly<Record<string, string>> = {
  langle: "\\langle", rangle: "\\rangle", lfloor: "\\lfloor", rfloor: "\\rfloor", lceil: "\\lceil", rceil: "\\rceil",
  "{": "\\{", "}": "\\}", "|": "\\lvert", "": ".",
};

/// The LaTeX of a delimiter given by name or as LaTeX.
export function delimiterOf(name: string): string {
  return Object.hasOwn(delimiterNames, name) ? delimiterNames[name] : name;
}

/// What goes around the selection of the open formula for a pair of a
/// size: `\left … \right` for `auto`, else the size's own left and right
/// commands; `#?` marks where the selection goes.
export function delimiterAround(left: string, right: string, size: DelimiterSize): string {
  const [open, close] = size === "auto" ? ["\\left", "\\right"] : [`\\${size}l`, `\\${size}r`];
  return `${open}${delimiterOf(left)}#?${close}${delimiterOf(right)}`;
}

// A picked size is inserted within the limit of a new matrix.
export const pickedWithinLimit = (size: GridSize): GridSize => ({
  rows: Math.min(matrixLimit, size.rows), columns: Math.min(matrixLimit, size.columns),
});
