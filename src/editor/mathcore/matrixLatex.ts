// The LaTeX of a new matrix, as the insert-matrix command makes it.

/// The LaTeX of an r × c matrix of empty cells, each dimension clamped to
/// 1..30 (a fraction is rounded, anything unreadable counts as 1).
export function matrixLatex(rows: number, columns: number, environment = "pmatrix"): string {
  const clamp = (n: number) => (Number.isFinite(n) ? Math.min(30, Math.max(1, Math.round(n))) : 1);
  const row = Array.from({ length: clamp(columns) }, () => "\\placeholder{}").join(" & ");
  return `\\begin{${environment}}${Array.from({ length: clamp(rows) }, () => row).join(" \\\\ ")}\\end{${environment}}`;
}
