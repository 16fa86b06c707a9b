// Carrying a face's seeds over to the other face: the same hue, the
// lightness inverted and held inside a band that suits the face, the
// saturation held within the seed's limits.
import { hexToHsl, hslToHex, parseColour, type Hsl } from "./colour";
import { SEED_KEYS, type Face, type SeedKey, type ThemeSeeds } from "./seeds";

interface Band {
  /** HSL lightness range, percent, per face. */
  readonly light: readonly [number, number];
  readonly dark: readonly [number, number];
  readonly greatestSaturation: number;
  readonly leastSaturation: number;
}

/// Each seed's lightness band in each face and its saturation limits, percent.
export const BANDS: Readonly<Record<SeedKey, Band>> = {
  bg: { light: [84, 97], dark: [6, 22], greatestSaturation: 30, leastSaturation: 0 },
  paper: { light: [88, 100], dark: [9, 30], greatestSaturation: 26, leastSaturation: 0 },
  text: { light: [8, 26], dark: [78, 96], greatestSaturation: 20, leastSaturation: 0 },
  accent: { light: [24, 46], dark: [54, 80], greatestSaturation: 85, leastSaturation: 18 },
};

/// How far (lightness points) the derived paper lies above the derived desk.
export const PAPER_DISTANCE = [3, 12] as const;

/// Below this saturation a seed is a grey and borrows the reference hue.
const GREY_BELOW = 4;
/// A reference hue needs a saturation above this.
const REFERENCE_ABOVE = 6;
/// The most saturation a grey takes from the reference.
const GREY_TINT = 12;

const clamp = (x: number, [low, high]: readonly [number, number]) => Math.min(high, Math.max(low, x));

/// The colours made to match in `face` for the given seeds (taken as the
/// other face's). A grey seed takes the hue of the first saturated one of
/// the desk, accent and text; when both the desk and the paper are given,
/// the derived paper keeps their distance (held to 3..12 points) above the
/// derived desk. A seed that is not a colour is left out.
export function deriveFace(seeds: ThemeSeeds, face: Face): ThemeSeeds {
  const given: Partial<Record<SeedKey, Hsl>> = {};
  for (const key of SEED_KEYS) {
    const hex = parseColour(seeds[key]);
    if (hex) given[key] = hexToHsl(hex);
  }
  const reference = (["bg", "accent", "text"] as const).map((k) => given[k]).find((c) => c && c.s > REFERENCE_ABOVE);

  const result: ThemeSeeds = {};
  for (const key of SEED_KEYS) {
    const c = given[key];
    if (!c) continue;
    const band = BANDS[key];
    const grey = c.s < GREY_BELOW && reference;
    const h = grey ? reference.h : c.h;
    const s = grey
      ? Math.min(reference.s, band.greatestSaturation, GREY_TINT)
      : clamp(c.s, [band.leastSaturation, band.greatestSaturation]);
    result[key] = hslToHex({ h, s, l: clamp(100 - c.l, band[face]) });
  }

  if (given.bg && given.paper && result.bg && result.paper) {
    const desk = hexToHsl(result.bg as `#${string}`);
    const paper = hexToHsl(result.paper as `#${string}`);
    const distance = clamp(Math.abs(given.paper.l - given.bg.l), PAPER_DISTANCE);
    result.paper = hslToHex({ h: paper.h, s: paper.s, l: clamp(desk.l + distance, BANDS.paper[face]) });
  }
  return result;
}
