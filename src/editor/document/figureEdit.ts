/// A picture's crop, turn and mirror as a figure keeps them.
export interface FigureEdit {
  /// Quarter turns, 0..3.
  turn: number;
  mirror: boolean;
  /// Height-to-width ratio of the picture, positive.
  ratio: number;
  /// The kept part of the picture, as fractions of it.
  crop: { x: number; y: number; w: number; h: number };
}

const r4 = (n: number) => Math.round(n * 10000) / 10000;
const clamp = (n: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, n));
const num = (v: unknown, fallback: number) => (typeof v === "number" && Number.isFinite(v) ? v : fallback);

/// Normalises an edit however it was stored: the turn rounded and taken
/// modulo 4, the crop clamped inside the picture and rounded to four
/// decimals. An edit that changes nothing (whole picture, unturned,
/// unmirrored) is null, as is anything that is not an object.
export function normaliseFigureEdit(v: unknown): FigureEdit | null {
  if (!v || typeof v !== "object" || Array.isArray(v)) return null;
  const e = v as Record<string, unknown>;
  const turn = ((Math.round(num(e.turn, 0)) % 4) + 4) % 4;
  const mirror = e.mirror === true;
  const ratio = num(e.ratio, 1) > 0 ? num(e.ratio, 1) : 1;
  const c = (e.crop && typeof e.crop === "object" ? e.crop : {}) as Record<string, unknown>;
  const w = r4(clamp(num(c.w, 1), 0.01, 1));
  const h = r4(clamp(num(c.h, 1), 0.01, 1));
  const x = r4(clamp(num(c.x, 0), 0, 1 - w));
  const y = r4(clamp(num(c.y, 0), 0, 1 - h));
  if (turn === 0 && !mirror && x === 0 && y === 0 && w === 1 && h === 1) return null;
  return { turn, mirror, ratio, crop: { x, y, w, h } };
}
