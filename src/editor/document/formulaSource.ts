/// The one place where stored formula sources are tidied when a document is
/// read. The formula editor owns what "tidy" means; until its clean-up is
/// wired in here, a source passes through unchanged (a stored source is
/// already valid LaTeX, so nothing is lost meanwhile).
export function cleanFormulaSource(tex: string): string {
  return tex;
}

/// The meta of a transaction that only writes the lines the program broke a
/// formula into to fit its column: a document that was not unsaved before
/// stays saved (opening, resizing or zooming is no edit).
export const formulaLinesMeta = "tessarel-formula-lines";
