// The listed themes: the five built in, and the user's own saved ones.
import { textKey } from "../language/uiLanguage";
import { deriveFace } from "./deriveFace";
import { otherFace, type Face, type ThemeSeeds } from "./seeds";

/** A theme that ships with the editor; `label` is an interface text, shown through `t`. */
export interface BuiltInTheme {
  readonly id: string;
  readonly label: string;
  readonly light: ThemeSeeds;
  readonly dark: ThemeSeeds;
}

/** A theme the user saved: both faces as they were, and the material in use. */
export interface OwnTheme {
  readonly id: string;
  readonly name: string;
  readonly light: ThemeSeeds;
  readonly dark: ThemeSeeds;
  readonly material?: string;
}

export type ListedTheme = BuiltInTheme | OwnTheme;

export const isOwnTheme = (theme: ListedTheme): theme is OwnTheme => "name" in theme;

/// The id of the theme that stands for the sheet's own colours.
export const DEFAULT_THEME_ID = "default";

interface Given {
  readonly id: string;
  readonly label: string;
  /** The faces given; a face not given is derived from the other's four seeds. */
  readonly light?: ThemeSeeds;
  readonly dark?: ThemeSeeds;
}

const seeds = (bg: string, paper: string, accent: string, text: string): ThemeSeeds => ({ bg, paper, accent, text });

const GIVEN: readonly Given[] = [
  {
    id: DEFAULT_THEME_ID,
    label: textKey("Default"),
    light: seeds("#f5f4f1", "#ffffff", "#2b4a6f", "#1c2024"),
    dark: seeds("#14171b", "#1e2329", "#7ca7d1", "#e7e7e4"),
  },
  { id: "sepia", label: textKey("Sepia"), light: seeds("#e8e0d0", "#fbf6ec", "#8a5a2b", "#33291d") },
  { id: "slate", label: textKey("Slate"), light: seeds("#eceef1", "#ffffff", "#3d5a80", "#1b232c") },
  { id: "forest", label: textKey("Forest"), dark: seeds("#121815", "#1a221e", "#7fbf9a", "#e3e8e3") },
  { id: "ink", label: textKey("Ink"), dark: seeds("#101114", "#1a1c20", "#a8a2f0", "#e8e8ec") },
];

function filled({ id, label, light, dark }: Given): BuiltInTheme {
  const face: Face = light ? "light" : "dark";
  const given = (light ?? dark)!;
  const other = (face === "light" ? dark : light) ?? deriveFace(given, otherFace(face));
  return Object.freeze({
    id,
    label,
    light: Object.freeze({ ...(face === "light" ? given : other) }),
    dark: Object.freeze({ ...(face === "dark" ? given : other) }),
  });
}

/// The five built-in themes in their listed order, both faces filled; the
/// face a theme was not given is derived once, here.
export const builtInThemes: readonly BuiltInTheme[] = Object.freeze(GIVEN.map(filled));

/// The English labels of the built-in themes, which no own theme may take.
export const BUILT_IN_LABELS: readonly string[] = GIVEN.map((g) => g.label);
