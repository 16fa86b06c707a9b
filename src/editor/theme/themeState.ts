// The theme state as a value: which face is shown, both faces' seeds, which
// seeds the user set by hand, and reading the state back from storage,
// in its present and in its earlier form. Pure.
import { parseColour } from "./colour";
import { deriveFace } from "./deriveFace";
import { isFace, isSeedKey, otherFace, SEED_KEYS, seedsFrom, type Face, type SeedKey, type ThemeSeeds } from "./seeds";
import type { ListedTheme } from "./themes";

/** The one theme state of the application. */
export interface ThemeState {
  /** The face shown. */
  readonly base: Face;
  readonly light: ThemeSeeds;
  readonly dark: ThemeSeeds;
  /** The seeds set by hand in each face; a seed with a colour that is not listed was made to match. */
  readonly manual: { readonly light: readonly SeedKey[]; readonly dark: readonly SeedKey[] };
  /** The listed theme both faces were copied from; null once a seed is changed. */
  readonly from: string | null;
  /** The face follows the system's light or dark preference. */
  readonly followSystem: boolean;
}

/// Both faces empty, nothing set by hand, no listed theme: the sheet's own colours in `base`.
export function emptyState(base: Face): ThemeState {
  return { base, light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false };
}

const keysFrom = (value: unknown): SeedKey[] => (Array.isArray(value) ? [...new Set(value.filter(isSeedKey))] : []);

/// The state stored under `tessarel.theme`, as it is taken at start.
/// The present form keeps both faces and their `manual` lists; the earlier
/// form {base, custom} had the shown face's seeds only: the other face is
/// made to match and every key of `custom` counts as set by hand. `from`
/// is never taken back: a theme chosen in an earlier run counts as own
/// colours unless they match a listed theme. Text that does not parse, or
/// another shape, gives the empty state of "light".
export function readThemeState(text: string | null): ThemeState {
  let value: unknown;
  try {
    value = text ? JSON.parse(text) : null;
  } catch {
    value = null;
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return emptyState("light");
  const stored = value as Record<string, unknown>;
  const state = withoutFollow(stored);
  return stored.followSystem === true ? { ...state, followSystem: true } : state;
}

function withoutFollow(stored: Record<string, unknown>): ThemeState {
  const base = stored.base;
  if (!isFace(base)) return emptyState("light");
  if ("light" in stored || "dark" in stored) {
    const manual = (stored.manual && typeof stored.manual === "object" ? stored.manual : {}) as Record<string, unknown>;
    return {
      ...emptyState(base),
      light: seedsFrom(stored.light),
      dark: seedsFrom(stored.dark),
      manual: { light: keysFrom(manual.light), dark: keysFrom(manual.dark) },
    };
  }
  const custom = stored.custom;
  if (custom && typeof custom === "object" && !Array.isArray(custom)) {
    const shown = seedsFrom(custom);
    const other = otherFace(base);
    const state = emptyState(base);
    return {
      ...state,
      [base]: shown,
      [other]: deriveFace(shown, other),
      manual: { ...state.manual, [base]: Object.keys(shown) as SeedKey[] },
    };
  }
  return emptyState(base);
}

/// The state as it is stored: every field.
export function storedThemeState(state: ThemeState): string {
  const { base, light, dark, manual, from, followSystem } = state;
  return JSON.stringify({ base, light, dark, manual: { light: manual.light, dark: manual.dark }, from, followSystem });
}

/// A copy that shares nothing with the state, for listeners.
export function copyOfState(state: ThemeState): ThemeState {
  return {
    ...state,
    light: { ...state.light },
    dark: { ...state.dark },
    manual: { light: [...state.manual.light], dark: [...state.manual.dark] },
  };
}

/// One seed of the shown face set (a colour) or cleared (null). A colour
/// set here is carried to the other face as a colour made to match, unless
/// the user set that seed there by hand; clearing takes away only a colour
/// made to match in the other face.
export function withSeed(state: ThemeState, key: SeedKey, colour: string | null): ThemeState {
  const shown = state.base;
  const other = otherFace(shown);
  const setByHandThere = state.manual[other].includes(key);
  const F: ThemeSeeds = { ...state[shown] };
  const G: ThemeSeeds = { ...state[other] };
  let manualF = state.manual[shown].filter((k) => k !== key);
  if (colour !== null) {
    F[key] = colour;
    manualF = [...manualF, key];
    if (!setByHandThere) {
      const made = deriveFace({ [key]: colour }, other)[key];
      if (made) G[key] = made;
    }
  } else {
    delete F[key];
    if (!setByHandThere) delete G[key];
  }
  return {
    ...state,
    [shown]: F,
    [other]: G,
    manual: { ...state.manual, [shown]: manualF },
    from: null,
  } as ThemeState;
}

/// Both faces copied from a listed theme, nothing set by hand.
export function withTheme(state: ThemeState, theme: ListedTheme): ThemeState {
  return { ...state, light: { ...theme.light }, dark: { ...theme.dark }, manual: { light: [], dark: [] }, from: theme.id };
}

/// Both faces emptied: the sheet's own colours.
export function withDefault(state: ThemeState): ThemeState {
  return { ...emptyState(state.base), followSystem: state.followSystem };
}

const sameColour = (a: string | undefined, b: string | undefined) => (a ?? "").trim().toLowerCase() === (b ?? "").trim().toLowerCase();

/// The first listed theme whose shown face equals the state's shown face,
/// key by key over the keys present in either (trimmed, in any case, a
/// missing value counting as empty); null when none does.
export function matchingTheme(state: ThemeState, list: readonly ListedTheme[]): string | null {
  const mine = state[state.base];
  const match = list.find((theme) => {
    const theirs = theme[state.base];
    return SEED_KEYS.filter((k) => k in mine || k in theirs).every((k) => sameColour(mine[k], theirs[k]));
  });
  return match?.id ?? null;
}

/// True when no listed theme was chosen and either face holds a colour.
export function hasOwnColours(state: ThemeState): boolean {
  const holds = (seeds: ThemeSeeds) => SEED_KEYS.some((k) => seeds[k] !== undefined);
  return !state.from && (holds(state.light) || holds(state.dark));
}

/// The shown face holds a colour for the seed that the user did not set there by hand.
export function isMadeToMatch(state: ThemeState, key: SeedKey): boolean {
  return parseColour(state[state.base][key]) !== null && !state.manual[state.base].includes(key);
}
