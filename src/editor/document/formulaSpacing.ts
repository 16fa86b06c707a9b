/// The spacing between the lines of a formula, set as a word processor sets
/// line spacing: a multiple of the normal distance, exactly so many points
/// from one line to the next, or points added to the normal distance. Pure:
/// the values, their conversions to the drawing (em) and to the LaTeX
/// (`\\[gap]`), and the readings the "Line spacing" dialog needs. The gap is
/// never written into a formula's stored LaTeX, only into a drawing or an
/// export of it.
import { readSettings } from "./settings";

/// A spacing value, read.
export type Spacing =
  | { kind: "multiple"; times: number }
  | { kind: "exactly"; points: number }
  | { kind: "added"; points: number };

/// The presets, by their stored value.
export const spacingPresets = [
  { value: "1x", times: 1 },
  { value: "1.15x", times: 1.15 },
  { value: "1.5x", times: 1.5 },
  { value: "2x", times: 2 },
] as const;

const decimal = /^(\d+(\.\d*)?|\.\d+)$/;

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

/// The normal distance from one formula line to the next, in points, for
/// the document's font size: the type size's leading plus 3.
export function normalDistance(fontSize: number): number {
  const leading = fontSize === 10 ? 12 : fontSize === 11 ? 13.6 : fontSize === 12 ? 14.5 : fontSize * 1.2;
  return leading + 3;
}

/// The points a spacing adds to the normal distance `normal`.
export function addedPoints(s: Spacing, normal: number): number {
  switch (s.kind) {
    case "added": return s.points;
    case "multiple": return (s.times - 1) * normal;
    case "exactly": return s.points - normal;
  }
}

/// How many times the normal distance a spacing is.
export function spacingTimes(s: Spacing, normal: number): number {
  switch (s.kind) {
    case "multiple": return s.times;
    case "exactly": return s.points / normal;
    case "added": return (normal + s.points) / normal;
  }
}

const fixed = (n: number, digits: number) => String(Number(n.toFixed(digits)));

/// The times form of a spacing: "1.0286x" (at most 4 decimals).
export function timesForm(s: Spacing, normal: number): string {
  return `${fixed(spacingTimes(s, normal), 4)}x`;
}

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

/// The spacing that holds for a displayed formula: its own `rowGap` when
/// that is a value, else the document's `mathRowGap`, else none.
export function formulaSpacing(formulaAttrs: Record<string, unknown>, docAttrs: Record<string, unknown>): Spacing | null {
  return readSpacing(formulaAttrs.rowGap) ?? readSpacing(readSettings(docAttrs).mathRowGap);
}

/// What a displayed formula's spacing gives its drawing and its export: the
/// points added to the normal distance and the times form, or null when it
/// adds nothing.
export interface SpacingSpec {
  rowGap: number;
  spacing: string;
}

/// The spacing spec of a formula in a document, or null when its lines
/// stand at the normal distance.
export function spacingSpec(formulaAttrs: Record<string, unknown>, docAttrs: Record<string, unknown>): SpacingSpec | null {
  const s = formulaSpacing(formulaAttrs, docAttrs);
  if (!s) return null;
  const normal = normalDistance(readSettings(docAttrs).fontSize);
  const rowGap = addedPoints(s, normal);
  if (Math.abs(rowGap) < 1e-9) return null;
  return { rowGap, spacing: timesForm(s, normal) };
}

// ---------------------------------------------------------------- the dialog's readings

const arabicIndic = 0x0660;
const easternArabic = 0x06f0;

/// Reads a decimal number typed in the dialog: Arabic-Indic and Eastern
/// Arabic digits count as digits, "٫" and "," as decimal marks. NaN when it
/// is not a number.
export function readTypedNumber(text: string): number {
  let s = "";
  for (const ch of text.trim()) {
    const c = ch.codePointAt(0)!;
    if (c >= arabicIndic && c <= arabicIndic + 9) s += String(c - arabicIndic);
    else if (c >= easternArabic && c <= easternArabic + 9) s += String(c - easternArabic);
    else if (ch === "\u066B" || ch === ",") s += ".";
    else s += ch;
  }
  return decimal.test(s) ? Number(s) : NaN;
}

/// The range a typed value may take, with the tolerance within which a
/// value just outside still counts (and is clamped in).
export interface SpacingRange {
  least: number;
  most: number;
  tolerance: number;
}

/// "Times the normal distance": 0.8 up to 144 points' worth.
export const timesRange = (normal: number): SpacingRange => ({ least: 0.8, most: 144 / normal, tolerance: 0.01 });
/// "Points from one line to the next": 0.8 of the normal distance up to 144.
export const pointsRange = (normal: number): SpacingRange => ({ least: 0.8 * normal, most: 144, tolerance: 0.005 });

/// A typed value within its range (clamped into it when just outside), or
/// null when it is no number or out of range.
export function inRange(value: number, range: SpacingRange): number | null {
  if (!Number.isFinite(value) || value < range.least - range.tolerance || value > range.most + range.tolerance) return null;
  return Math.min(range.most, Math.max(range.least, value));
}

/// A spacing as stored: a multiple as "Nx", exactly as "Npt".
export function storedSpacing(s: Spacing): string | number {
  switch (s.kind) {
    case "multiple": return `${fixed(s.times, 4)}x`;
    case "exactly": return `${fixed(s.points, 3)}pt`;
    case "added": return s.points;
  }
}

/// How the dialog shows a spacing: a preset, a multiple or exactly; an added
/// value shows as the multiple it makes.
export function shownSpacing(s: Spacing | null, normal: number): { mode: "preset" | "multiple" | "exactly"; times: number; points: number } {
  const times = s ? spacingTimes(s, normal) : 1;
  const points = s?.kind === "exactly" ? s.points : times * normal;
  if (s?.kind === "exactly") return { mode: "exactly", times, points };
  const preset = spacingPresets.some((p) => Math.abs(p.times - times) < 1e-6);
  return { mode: preset ? "preset" : "multiple", times, points };
}

/// A number as the dialog writes it: at most `digits` decimals.
export const shortNumber = (n: number, digits = 2): string => fixed(n, digits);
