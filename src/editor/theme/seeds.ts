// The four seed colours a face of a theme is given by, and the face mixes
// and contrast floors that turn them into the interface's colour tokens.

/** The interface's two faces. */
export type Face = "light" | "dark";

/** The seed keys, in the order the pickers list them: the accent, the paper, the desk (`bg`) and the text. */
export const SEED_KEYS = ["accent", "paper", "bg", "text"] as const;
export type SeedKey = (typeof SEED_KEYS)[number];

/** Up to four seed colours of one face, each "#rrggbb" as a colour input gives it. */
export type ThemeSeeds = Partial<Record<SeedKey, string>>;

export const otherFace = (face: Face): Face => (face === "light" ? "dark" : "light");

export const isFace = (value: unknown): value is Face => value === "light" || value === "dark";

export const isSeedKey = (value: unknown): value is SeedKey => (SEED_KEYS as readonly unknown[]).includes(value);

/// The token each seed is read back from on the page.
export const SEED_TOKEN: Readonly<Record<SeedKey, string>> = { accent: "--accent", paper: "--paper", bg: "--bg", text: "--text" };

/// The sixteen colour tokens a theme writes inline on the body; every other
/// token keeps the sheet's value.
export const THEME_TOKENS = [
  "--accent", "--accent-hover", "--accent-soft", "--accent-contrast", "--selection", "--paper", "--bg", "--surface",
  "--surface-alt", "--surface-raised", "--border", "--border-soft", "--text", "--text-muted", "--text-faint", "--danger",
] as const;

/// The surface and border tokens: the desk mixed with black (light face)
/// or white (dark face) by these percentages of black or white.
export const FACE_MIX: Readonly<Record<Face, Readonly<Record<string, number>>>> = {
  light: { "--surface": 0, "--surface-alt": 5, "--surface-raised": 0, "--border": 14, "--border-soft": 8 },
  dark: { "--surface": 5, "--surface-alt": 8, "--surface-raised": 11, "--border": 12, "--border-soft": 8 },
};

/// The contrast ratios held against every background of the face.
export const FLOOR = { text: 7, muted: 6, faint: 4.5, accent: 4.5, danger: 4.5 } as const;

/** A seed's own copy of a face: only the four keys, only texts. */
export function seedsFrom(value: unknown): ThemeSeeds {
  const seeds: ThemeSeeds = {};
  if (!value || typeof value !== "object" || Array.isArray(value)) return seeds;
  for (const key of SEED_KEYS) {
    const colour = (value as Record<string, unknown>)[key];
    if (typeof colour === "string") seeds[key] = colour;
  }
  return seeds;
}
