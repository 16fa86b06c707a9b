/// `textstyle-update`: character settings given as pairs of a key and a
/// number (color, series, shape, underbar, family), as LyX's toolbars and
/// bindings write them; a colour may also be "#" and six hexadecimal
/// digits, a colour of the writer's own.

import { characterColours } from "../formulaAids/symbolTables";

/// The colours by their LyX index; 0 is none.
export const lyxColors: readonly (string | null)[] = characterColours;

/// What the pairs ask for; a key missing was not given.
export interface TextStyleUpdate {
  /// A colour name, or null for none.
  color?: string | null;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  family?: "roman" | "sans" | "typewriter";
}

const families = ["roman", "sans", "typewriter"] as const;
const ownColour = /^#[0-9a-fA-F]{6}$/;

// Each key with the largest number it takes.
const keyLimits: Readonly<Record<string, number>> = { color: lyxColors.length - 1, series: 1, shape: 2, underbar: 1, family: 2 };

/// Reads the pairs: a known key with a number in its range is taken; any
/// other lower-case key is skipped with its value; anything else shifts the
/// reading by one word. Null when nothing was recognised.
export function readTextStyle(args: readonly string[]): TextStyleUpdate | null {
  const out: TextStyleUpdate = {};
  let any = false;
  for (let i = 0; i < args.length; ) {
    const key = args[i];
    const value = args[i + 1];
    const n = value !== undefined && /^\d+$/.test(value) ? Number(value) : NaN;
    if (key === "color" && value !== undefined && ownColour.test(value)) {
      // A colour of the writer's own, as "#" and six hexadecimal digits.
      any = true;
      out.color = value.toLowerCase();
      i += 2;
    } else if (Object.hasOwn(keyLimits, key) && n <= keyLimits[key]) {
      any = true;
      if (key === "color") out.color = lyxColors[n];
      else if (key === "series") out.bold = n === 1;
      else if (key === "shape") out.italic = n !== 0;
      else if (key === "underbar") out.underline = n === 1;
      else out.family = families[n];
      i += 2;
    } else i += /^[a-z]+$/.test(key) ? 2 : 1;
  }
  return any ? out : null;
}

/// The `textstyle-update` pairs for a colour name (none for null); null
/// for a colour the list has no index for.
export function textStyleColorCall(color: string | null): string | null {
  const at = lyxColors.indexOf(color);
  return at < 0 ? null : `textstyle-update color ${at}`;
}
