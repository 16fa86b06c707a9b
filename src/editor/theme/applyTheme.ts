// Writing a theme to the page: `data-theme` and the sixteen colour tokens,
// inline on the body and nowhere else (the export in the screen's colours
// copies exactly the body's attribute and inline style). Before they are
// written, the text, the accent and the danger colour are held to their
// contrast floors against every background of the face, so no choice of
// seeds can make them unreadable.
import {
  BLACK,
  blackOrWhiteOn,
  liftToFloor,
  lowestContrast,
  mix,
  normaliseColour,
  parseColour,
  WHITE,
  type Hex,
} from "./colour";
import { FACE_MIX, FLOOR, SEED_KEYS, SEED_TOKEN, THEME_TOKENS, type Face, type SeedKey } from "./seeds";
import type { ThemeState } from "./themeState";

/// Where the faint text's mix with the desk starts in each face; the
/// muted text starts at 80 % in both.
const FAINT_START: Readonly<Record<Face, number>> = { light: 64, dark: 55 };
const MUTED_START = 80;

/// A token's value as the page shows it on the body, trimmed; empty when none. A custom property is
/// inherited, so the body's computed value is the one to read; where the
/// engine hands back nothing for an inherited one, the nearest ancestor
/// that declares it answers.
export function tokenOn(body: HTMLElement, name: string): string {
  const view = body.ownerDocument.defaultView;
  if (!view) return "";
  for (let el: Element | null = body; el; el = el.parentElement) {
    const value = view.getComputedStyle(el).getPropertyValue(name).trim();
    if (value) return value;
  }
  return "";
}

const shade = (face: Face): Hex => (face === "light" ? BLACK : WHITE);

/// The backgrounds text is read against: the desk, the paper, the desk
/// mixed as for the recessed and the raised surfaces, and the desk with a
/// fifth of the text (the hover and selection washes).
export function backgroundsOf(face: Face, desk: Hex, paper: Hex, text: Hex | null): Hex[] {
  const m = FACE_MIX[face];
  const list = [desk, paper, mix(desk, shade(face), 100 - m["--surface-alt"]), mix(desk, shade(face), 100 - m["--surface-raised"])];
  if (text) list.push(mix(desk, text, 80));
  return list;
}

/// The least whole percentage from `start` at which the text mixed with
/// the desk reaches the floor against every background; 100 when none does.
function quietMix(text: Hex, desk: Hex, backgrounds: readonly Hex[], start: number, floor: number): number {
  for (let c = start; c <= 100; c++) if (lowestContrast(mix(text, desk, c), backgrounds) >= floor) return c;
  return 100;
}

const colourMix = (a: string, p: number, b: string) => `color-mix(in srgb, ${a} ${p}%, ${b})`;

/// The tokens of one seed colour in a face.
function tokensOf(key: SeedKey, colour: Hex, face: Face): [string, string][] {
  switch (key) {
    case "accent":
      return [
        ["--accent", colour],
        ["--accent-hover", colourMix(colour, 85, "var(--text)")],
        ["--accent-soft", colourMix(colour, 16, "var(--surface)")],
        ["--accent-contrast", normaliseColour(colour) ? blackOrWhiteOn(colour) : colourMix("var(--bg)", 88, colour)],
        ["--selection", colourMix(colour, 22, "transparent")],
      ];
    case "paper":
      return [["--paper", colour]];
    case "bg":
      return [
        ["--bg", colour],
        ...Object.entries(FACE_MIX[face]).map(([token, m]): [string, string] => [token, colourMix(colour, 100 - m, face === "light" ? "black" : "white")]),
      ];
    case "text":
      return [
        ["--text", colour],
        ["--text-muted", colourMix(colour, 80, "var(--bg)")],
        ["--text-faint", colourMix(colour, 55, "var(--bg)")],
      ];
  }
}

/// Writes the state's shown face on `body` at once: `data-theme`, then the
/// tokens of every seed the face holds, the text and accent lifted to their
/// floors (and written when lifting changed them, seed or not), the quiet
/// text tones tuned to their floors (always written), and the danger colour
/// lifted (written when it changed). An empty face shows the sheet's values
/// apart from those. A seed that is not a colour is skipped; without a
/// readable desk or paper nothing is lifted.
export function applyTheme(body: HTMLElement, state: ThemeState): void {
  const face = state.base;
  const darker = face === "light";
  body.setAttribute("data-theme", face);
  for (const token of THEME_TOKENS) body.style.removeProperty(token);

  const held: Partial<Record<SeedKey, Hex>> = {};
  for (const key of SEED_KEYS) {
    const colour = parseColour(state[face][key]);
    if (colour) held[key] = colour;
  }
  const shown = (key: SeedKey) => held[key] ?? normaliseColour(tokenOn(body, SEED_TOKEN[key]));
  const desk = shown("bg");
  const paper = shown("paper");
  const text = shown("text");
  const accent = shown("accent");
  const danger = normaliseColour(tokenOn(body, "--danger"));

  const written: Partial<Record<SeedKey, Hex>> = { ...held };
  if (desk && paper) {
    const backgrounds = backgroundsOf(face, desk, paper, text);
    if (text) {
      const lifted = liftToFloor(text, backgrounds, FLOOR.text, darker);
      if (lifted !== text || held.text) written.text = lifted;
    }
    if (accent) {
      const lifted = liftToFloor(accent, backgrounds, FLOOR.accent, darker);
      if (lifted !== accent || held.accent) written.accent = lifted;
    }
  }
  for (const key of SEED_KEYS) {
    const colour = written[key];
    if (colour) for (const [token, value] of tokensOf(key, colour, face)) body.style.setProperty(token, value);
  }

  // The quiet tones, against what the page shows now that the seeds are written.
  const quietText = written.text ?? normaliseColour(tokenOn(body, "--text"));
  const quietDesk = normaliseColour(tokenOn(body, "--bg"));
  const quietPaper = normaliseColour(tokenOn(body, "--paper"));
  if (!quietText || !quietDesk || !quietPaper) return;
  const backgrounds = backgroundsOf(face, quietDesk, quietPaper, quietText);
  const muted = quietMix(quietText, quietDesk, backgrounds, MUTED_START, FLOOR.muted);
  const faint = quietMix(quietText, quietDesk, backgrounds, FAINT_START[face], FLOOR.faint);
  body.style.setProperty("--text-muted", colourMix(quietText, muted, "var(--bg)"));
  body.style.setProperty("--text-faint", colourMix(quietText, faint, "var(--bg)"));

  if (danger) {
    const lifted = liftToFloor(danger, backgrounds, FLOOR.danger, darker);
    if (lifted !== danger) body.style.setProperty("--danger", lifted);
  }
}
