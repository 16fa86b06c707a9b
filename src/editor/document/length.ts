/// TeX lengths as spaces, rows and settings take them: a number (optionally
/// signed, a comma read as a point, white space ignored) and a unit.

export type LengthUnit = "in" | "cm" | "mm" | "pt" | "bp" | "pc" | "dd" | "cc" | "sp" | "em" | "ex";

export interface Length {
  readonly value: number;
  readonly unit: LengthUnit;
}

const pt = 96 / 72.27;
const dd = (pt * 1238) / 1157;

/// Screen pixels (96 per inch) per unit; em and ex are left relative.
const pxPerUnit: Readonly<Record<Exclude<LengthUnit, "em" | "ex">, number>> = Object.freeze({
  in: 96, cm: 96 / 2.54, mm: 96 / 25.4, pt, bp: 96 / 72, pc: 12 * pt, dd, cc: 12 * dd, sp: pt / 65536,
});

/// Reads a length; null when the text is not one.
export function parseLength(text: string): Length | null {
  const s = text.replace(/\s+/g, "").replace(",", ".");
  const m = /^([+-]?(?:\d+\.?\d*|\.\d+))(in|cm|mm|pt|bp|pc|dd|cc|sp|em|ex)$/.exec(s);
  if (!m) return null;
  const value = Number(m[1]);
  return Number.isFinite(value) ? { value, unit: m[2] as LengthUnit } : null;
}

const round = (n: number, places: number) => {
  const f = 10 ** places;
  const r = Math.round(n * f) / f;
  return Object.is(r, -0) ? 0 : r;
};

/// The length written back: the number with at most four decimals and its unit.
export function formatLength(length: Length): string {
  return `${round(length.value, 4)}${length.unit}`;
}

/// The length on screen: pixels with three decimals, or em/ex kept as they
/// are; null when the text is not a length.
export function lengthToCss(text: string): string | null {
  const l = parseLength(text);
  if (!l) return null;
  if (l.unit === "em" || l.unit === "ex") return `${round(l.value, 3)}${l.unit}`;
  return `${round(l.value * pxPerUnit[l.unit], 3)}px`;
}
