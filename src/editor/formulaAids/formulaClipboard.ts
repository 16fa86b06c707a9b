/// A formula's selection on the clipboard, in three formats: the LaTeX as
/// it is for other formulas, the LaTeX between dollars for plain text, and
/// an HTML element carrying it for programs that read HTML; and the formula
/// read back from clipboard data.
import type { ArrayAtom } from "../mathcore/atoms";
import type { FormulaEditor } from "../mathcore/editor";
import { splitsIntoGrid } from "../mathcore/grids";

/// The clipboard type of a formula's LaTeX.
export const formulaClipboardType = "application/x-tessarel-math";

/// The three formats of one copied piece of a formula.
export interface FormulaClip {
  readonly math: string;
  readonly plain: string;
  readonly html: string;
}

const escapeHtml = (s: string) => s.replaceAll("&", "&amp;").replaceAll('"', "&quot;").replaceAll("<", "&lt;");

/// The formats of `latex`; a block (a grid, or LaTeX holding `\\`) goes
/// between double dollars and into a block element.
export function clipFormats(latex: string, block = latex.includes("\\\\")): FormulaClip {
  const plain = block ? `$$${latex}$$` : `$${latex}$`;
  const attr = escapeHtml(latex);
  const text = escapeHtml(plain);
  const html = block ? `<div class="math-block" data-tex="${attr}">${text}</div>` : `<span class="math-inline" data-tex="${attr}">${text}</span>`;
  return { math: latex, plain, html };
}

// The column argument of the columns `from`..`to` of an array whose
// argument gives one letter per column; else the argument as it is.
function columnsOf(arg: string, columns: number, from: number, to: number): string {
  return /^[lcr]+$/.test(arg) && arg.length === columns ? arg.slice(from, to + 1) : arg;
}

/// The selection as it goes to the clipboard; a grid of an array is
/// wrapped in the array's environment (with its column argument). Null
/// without a selection.
export function selectionClip(ed: FormulaEditor): FormulaClip | null {
  const sel = ed.selection();
  if (sel.type === "caret") return null;
  const latex = ed.selectedLatex();
  if (sel.type === "cells" && sel.grid && sel.owner.kind === "array") {
    const a = sel.owner as ArrayAtom;
    const firstRow = a.rows.findIndex((r) => r.includes(sel.grid![0][0]));
    const from = a.rows[firstRow].indexOf(sel.grid[0][0]);
    const to = from + sel.grid[0].length - 1;
    const arg = a.arg !== undefined ? `{${columnsOf(a.arg, a.rows[0].length, from, to)}}` : "";
    return clipFormats(`\\begin{${a.env}}${arg}${latex}\\end{${a.env}}`, true);
  }
  if (latex === "") return null;
  return clipFormats(latex);
}

/// The formula in a pasted plain text: trimmed, without an enclosing
/// `$$…$$`, `$…$` (no dollar inside), `\[…\]` or `\(…\)`. A displayed
/// formula whose rows or columns stand outside an environment comes in an
/// `aligned` one, as the formula editor holds rows typed in a display: loose,
/// they would be taken as cells for the caret's grid, or joined into one line.
export function formulaFromText(text: string): string {
  const t = text.trim();
  const shown = /^\$\$([\s\S]*)\$\$$/.exec(t) ?? /^\\\[([\s\S]*)\\\]$/.exec(t);
  if (shown) {
    const body = shown[1].trim();
    return splitsIntoGrid(body) ? `\\begin{aligned}${body}\\end{aligned}` : body;
  }
  const m = /^\$([^$]*)\$$/.exec(t) ?? /^\\\(([\s\S]*)\\\)$/.exec(t);
  return m ? m[1].trim() : t;
}

/// The formula to paste from clipboard data: its formula format first,
/// else its plain text; null when it holds neither.
export function formulaFromClipboard(data: Pick<DataTransfer, "getData">): string | null {
  const math = data.getData(formulaClipboardType);
  if (math) return math;
  const text = data.getData("text/plain");
  return text ? formulaFromText(text) : null;
}

/// Writes the selection to clipboard data in the three formats; false
/// (nothing written) without a selection.
export function writeSelection(ed: FormulaEditor, data: Pick<DataTransfer, "setData">): boolean {
  const clip = selectionClip(ed);
  if (!clip) return false;
  data.setData(formulaClipboardType, clip.math);
  data.setData("text/plain", clip.plain);
  data.setData("text/html", clip.html);
  return true;
}
