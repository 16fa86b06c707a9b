import { normaliseFormula } from "../mathcore/styles";

/// The one place where stored formula sources are tidied when a document is
/// read: plain TeX's matrices, `\cases`, `\displaylines` and `\|` are written
/// in the forms the formula editor reads. The tidied source is the document
/// as read, so reading never marks it unsaved.
export function cleanFormulaSource(tex: string): string {
  return normaliseFormula(tex);
}

/// The meta of a transaction that only writes the lines the program broke a
/// formula into to fit its column: a document that was not unsaved before
/// stays saved (opening, resizing or zooming is no edit).
export const formulaLinesMeta = "tessarel-formula-lines";
