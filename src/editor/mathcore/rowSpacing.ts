/// The spacing between a formula's lines as a value, and the gap it puts
/// into a drawing's or an export's LaTeX: after the `\\` of the formula's
/// alignment, never into the formula's stored text. The conversions that
/// need the document (its normal distance) are the document's.

/// A spacing value, read.
export type Spacing =
  | { kind: "multiple"; times: number }
  | { kind: "exactly"; points: number }
  | { kind: "added"; points: number };

/// A decimal number without a sign, as spacing values write them.
export const decimal = /^(\d+(\.\d*)?|\.\d+)$/;

/// Reads a stored spacing: the number 0 or the text "0" is single spacing,
/// another number added points, "Nx" a multiple, "Npt" exactly N points (case
/// and spaces ignored), a text that reads as a number added points. Anything
/// else is no value (null).
export function readSpacing(v: unknown): Spacing | null {
  if (typeof v === "number") {
    if (!Number.isFinite(v)) return null;
    return v === 0 ? { kind: "multiple", times: 1 } : { kind: "added", points: v };
  }
  if (typeof v !== "string") return null;
  const s = v.replace(/\s+/g, "").toLowerCase();
  if (s === "0") return { kind: "multiple", times: 1 };
  if (s.endsWith("pt") && decimal.test(s.slice(0, -2))) return { kind: "exactly", points: Number(s.slice(0, -2)) };
  if (s.endsWith("x") && decimal.test(s.slice(0, -1))) return { kind: "multiple", times: Number(s.slice(0, -1)) };
  if (s !== "" && Number.isFinite(Number(s))) return readSpacing(Number(s));
  return null;
}

/// A number with at most `digits` decimals, without trailing zeros.
export const fixed = (n: number, digits: number) => String(Number(n.toFixed(digits)));

/// The gap the drawing puts between the lines, for a drawn size of `pointsPerEm`
/// points per em: "0.75em" (at most 3 decimals), or null when it is below
/// 0.001 em either way.
export function emGap(s: Spacing, pointsPerEm: number): string | null {
  const em = s.kind === "multiple" ? (s.times - 1) * 1.5 : s.kind === "exactly" ? s.points / pointsPerEm - 1.5 : s.points / pointsPerEm;
  if (!Number.isFinite(em) || Math.abs(em) < 0.001) return null;
  return `${fixed(em, 3)}em`;
}

const alignments = /\\begin\{(aligned|alignedat|gathered|split|align|alignat|gather|multline|flalign|eqnarray)(\*?)\}/;

/// `latex` with `[gap]` after every `\\` at the top level of its outermost
/// alignment environment (outside braces, comments and inner environments)
/// that is not already followed by `[` (directly: after a blank, a bracket
/// is the next row's text). A text gap is written as it is, a
/// number as points with one decimal ("3.5pt"); an empty gap changes nothing.
export function withRowGap(latex: string, gap: string | number | null): string {
  const written = typeof gap === "number" ? (Number.isFinite(gap) && gap !== 0 ? `${gap.toFixed(1)}pt` : "") : (gap ?? "").trim();
  if (!written) return latex;
  const env = alignments.exec(latex);
  if (!env) return latex;
  let out = latex.slice(0, env.index + env[0].length);
  let depth = 0;
  let i = env.index + env[0].length;
  for (; i < latex.length; i++) {
    const c = latex[i];
    if (c === "%") {
      const end = latex.indexOf("\n", i);
      const stop = end < 0 ? latex.length : end;
      out += latex.slice(i, stop);
      i = stop - 1;
      continue;
    }
    if (c === "\\") {
      if (latex.startsWith("\\begin", i)) depth++;
      else if (latex.startsWith("\\end", i)) {
        if (depth === 0) break;
        depth--;
      } else if (latex[i + 1] === "\\" && depth === 0) {
        // A bracket after a blank is the next row's text, not its spacing.
        out += "\\\\";
        i++;
        if (latex[i + 1] !== "[") out += `[${written}]`;
        continue;
      }
      out += latex.slice(i, i + 2);
      i++;
      continue;
    }
    if (c === "{") depth++;
    else if (c === "}") depth--;
    out += c;
  }
  return out + latex.slice(i);
}
