/// The spacing between the lines of a formula, set as a word processor sets
/// line spacing: a multiple of the normal distance, exactly so many points
/// from one line to the next, or points added to the normal distance. Pure:
/// the values, their conversions to the drawing (em) and to the LaTeX
/// (`\\[gap]`), and the readings the "Line spacing" dialog needs. The gap is
/// never written into a formula's stored LaTeX, only into a drawing or an
/// export of it.
import { readSettings } from "../document/settings";
import { decimal, fixed, readSpacing, type Spacing } from "../mathcore/rowSpacing";

export { emGap, readSpacing, withRowGap, type Spacing } from "../mathcore/rowSpacing";

/// The presets, by their stored value.
export const spacingPresets = [
  { value: "1x", times: 1 },
  { value: "1.15x", times: 1.15 },
  { value: "1.5x", times: 1.5 },
  { value: "2x", times: 2 },
] as const;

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


/// The times form of a spacing: "1.0286x" (at most 4 decimals).
export function timesForm(s: Spacing, normal: number): string {
  return `${fixed(spacingTimes(s, normal), 4)}x`;
}

/// The spacing that holds for a displayed formula: its own `rowGap` when
/// that is a value, else the document's `mathRowGap`, else none.
export function formulaSpacing(formulaAttrs: Record<string, unknown>, docAttrs: Record<string, unknown>): Spacing | null {
  return readSpacing(formulaAttrs.rowGap) ?? readSpacing(readSettings(docAttrs).mathRowGap);
}

/// What a displayed formula's spacing gives its drawing and its export: the
/// points added to the normal distance and the times form, or null when it
/// adds nothing.
export interface FormulaSpacing {
  rowGap: number;
  spacing: string;
}

/// The spacing of a formula in a document, or null when its lines
/// stand at the normal distance.
export function spacingOf(formulaAttrs: Record<string, unknown>, docAttrs: Record<string, unknown>): FormulaSpacing | null {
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
