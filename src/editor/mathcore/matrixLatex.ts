// The LaTeX of a new matrix, as the insert-matrix commands make it.

/// The largest number of rows or columns a new matrix may have.
export const matrixLimit = 30;

/// The shape of a new matrix: its rows and columns, and the environment
/// that draws it (`pmatrix` unless another is named).
export interface MatrixShape {
  rows: number;
  columns: number;
  environment?: string;
}

/// The LaTeX of a matrix of empty cells, each dimension clamped to
/// 1..`matrixLimit` (a fraction is rounded, anything unreadable counts as 1).
export function matrixLatex({ rows, columns, environment = "pmatrix" }: MatrixShape): string {
  const clamp = (n: number) => (Number.isFinite(n) ? Math.min(matrixLimit, Math.max(1, Math.round(n))) : 1);
  const row = Array.from({ length: clamp(columns) }, () => "\\placeholder{}").join(" & ");
  return `\\begin{${environment}}${Array.from({ length: clamp(rows) }, () => row).join(" \\\\ ")}\\end{${environment}}`;
}
