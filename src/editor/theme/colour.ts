// Colour arithmetic for the theme: hex and HSL, colours read back from the
// page, sRGB mixing and the contrast ratio that readable text is held to.
// Pure: no page, no storage.

/** HSL with the hue in degrees in [0, 360) and saturation and lightness in percent, unrounded. */
export interface Hsl {
  readonly h: number;
  readonly s: number;
  readonly l: number;
}

/** A colour as "#rrggbb" with lower-case digits. */
export type Hex = `#${string}`;

export const BLACK: Hex = "#000000";
export const WHITE: Hex = "#ffffff";

const clamp = (x: number, low: number, high: number) => Math.min(high, Math.max(low, x));

/// A colour as a colour input gives it ("#1a2b3c"), also written with
/// three digits, upper-case digits or no hash sign; blanks around it are
/// ignored. Null for anything else.
export function parseColour(text: unknown): Hex | null {
  if (typeof text !== "string") return null;
  const m = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  return m ? sixDigits(m[1]) : null;
}

function sixDigits(digits: string): Hex {
  const d = digits.toLowerCase();
  return `#${d.length === 3 ? [...d].map((c) => c + c).join("") : d}`;
}

/// A colour as the page writes it back: a hash sign with three or six hex
/// digits, or the rgb()/rgba() form (its first three numbers, separated by
/// commas, blanks or a slash, each clamped to 0..255 and rounded). Null
/// for anything else (a keyword, a color-mix expression, an empty value).
export function normaliseColour(text: string | null | undefined): Hex | null {
  if (!text) return null;
  const value = text.trim();
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(value);
  if (hex) return sixDigits(hex[1]);
  const fn = /^rgba?\((.*)\)$/i.exec(value);
  if (!fn) return null;
  const parts = fn[1].trim().split(/[\s,/]+/).filter(Boolean).slice(0, 3);
  if (parts.length < 3 || parts.some((p) => !/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(p))) return null;
  return rgbToHex(parts.map((p) => clamp(Math.round(Number(p)), 0, 255)) as [number, number, number]);
}

/** The three channels of a hex colour, 0..255. */
export function channels(hex: Hex): [number, number, number] {
  const n = parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

const byte = (v: number) => v.toString(16).padStart(2, "0");

function rgbToHex([r, g, b]: readonly [number, number, number]): Hex {
  return `#${byte(r)}${byte(g)}${byte(b)}`;
}

/// The standard conversion; a grey has hue 0 and saturation 0.
export function hexToHsl(hex: Hex): Hsl {
  const [r, g, b] = channels(hex).map((c) => c / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return { h: 0, s: 0, l: l * 100 };
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  let h: number;
  if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (max === g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  return { h: h * 60, s: s * 100, l: l * 100 };
}

/// Saturation and lightness are clamped to 0..100 and the hue taken modulo
/// 360; each channel is rounded to the nearest integer, halves upwards.
export function hslToHex({ h, s, l }: Hsl): Hex {
  const sat = clamp(s, 0, 100) / 100;
  const light = clamp(l, 0, 100) / 100;
  const hue = ((h % 360) + 360) % 360;
  const a = sat * Math.min(light, 1 - light);
  const f = (n: number) => {
    const k = (n + hue / 30) % 12;
    return light - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
  };
  return rgbToHex([f(0), f(8), f(4)].map((v) => clamp(Math.round(v * 255), 0, 255)) as [number, number, number]);
}

/// p % of `first` with (100 − p) % of `second`, channel by channel, each
/// rounded: what color-mix(in srgb, first p%, second) resolves to.
export function mix(first: Hex, second: Hex, p: number): Hex {
  const a = channels(first);
  const b = channels(second);
  return rgbToHex([0, 1, 2].map((i) => Math.round(a[i] * (p / 100) + b[i] * (1 - p / 100))) as [number, number, number]);
}

function luminance(hex: Hex): number {
  const [r, g, b] = channels(hex).map((c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/// The contrast ratio of two colours, 1 to 21.
export function contrastRatio(a: Hex, b: Hex): number {
  const la = luminance(a);
  const lb = luminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/// The lowest contrast ratio of a colour against a list of backgrounds.
export function lowestContrast(colour: Hex, backgrounds: readonly Hex[]): number {
  return Math.min(...backgrounds.map((b) => contrastRatio(colour, b)));
}

/// White when white contrasts with the colour at least as much as black does, else black.
export function blackOrWhiteOn(colour: Hex): Hex {
  return contrastRatio(WHITE, colour) >= contrastRatio(BLACK, colour) ? WHITE : BLACK;
}

/// A colour held to a contrast floor against every background: kept when
/// it already reaches the floor; else its lightness is moved a whole point
/// at a time (darker when `darker`, else lighter, within 0..100) and the
/// first colour that reaches the floor is taken; black or white when none
/// does. Never fails.
export function liftToFloor(colour: Hex, backgrounds: readonly Hex[], floor: number, darker: boolean): Hex {
  if (lowestContrast(colour, backgrounds) >= floor) return colour;
  const { h, s, l } = hexToHsl(colour);
  const step = darker ? -1 : 1;
  for (let next = l + step; next >= 0 && next <= 100; next += step) {
    const candidate = hslToHex({ h, s, l: next });
    if (lowestContrast(candidate, backgrounds) >= floor) return candidate;
  }
  return darker ? BLACK : WHITE;
}
