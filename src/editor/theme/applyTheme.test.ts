// @vitest-environment jsdom
// The theme written on a page that carries the real tokens sheet: what the
// sheet gives is read back from the page, as in the window.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { applyTheme } from "./applyTheme";
import { contrastRatio, hexToHsl, hslToHex, mix, normaliseColour, type Hex } from "./colour";
import { THEME_TOKENS, type Face, type ThemeSeeds } from "./seeds";
import { builtInThemes } from "./themes";
import { emptyState, type ThemeState } from "./themeState";

const sheet = readFileSync(join(__dirname, "../styles/tokens.css"), "utf8");

beforeAll(() => {
  const style = document.createElement("style");
  style.textContent = sheet;
  document.head.append(style);
});
afterAll(() => document.head.replaceChildren());
beforeEach(() => {
  document.body.removeAttribute("style");
  document.body.setAttribute("data-theme", "light");
});

const body = () => document.body;
const inline = (token: string) => body().style.getPropertyValue(token).trim();
const written = () => Array.from(body().style).filter((p) => p.startsWith("--")).sort();
/// The sheet's own value of a token in a face, read from the sheet's text.
function sheetValue(face: Face, token: string): Hex {
  const block = face === "light" ? /:root\s*{([^}]*)}/.exec(sheet)![1] : /\[data-theme="dark"\]\s*{([^}]*)}/.exec(sheet)![1];
  return normaliseColour(new RegExp(`${token}:\\s*([^;]+);`).exec(block)![1])!;
}
/// The colour a token shows now: the inline value, else the sheet's.
const shown = (face: Face, token: string): Hex => normaliseColour(inline(token)) ?? sheetValue(face, token);

/// Every background of a face as the Part lists them, worked out from what
/// the page shows: the desk, the paper, the desk with 5 % black or 8 %
/// white, the desk with 0 % black or 11 % white, and the desk with a fifth
/// of the text.
function backgrounds(face: Face, text: Hex = shown(face, "--text")): Hex[] {
  const desk = shown(face, "--bg");
  const shade: Hex = face === "light" ? "#000000" : "#ffffff";
  const [alt, raised] = face === "light" ? [5, 0] : [8, 11];
  return [desk, shown(face, "--paper"), mix(desk, shade, 100 - alt), mix(desk, shade, 100 - raised), mix(desk, text, 80)];
}
const lowest = (colour: Hex, list: readonly Hex[]) => Math.min(...list.map((b) => contrastRatio(colour, b)));

/// How many whole lightness points `seed` was moved (darker when `darker`)
/// to give `written`, with its hue and saturation kept; null when no
/// number of steps gives it.
function stepsTo(seed: Hex, written: Hex, darker: boolean): number | null {
  const from = hexToHsl(seed);
  for (let k = 1; k <= 100; k++) if (hslToHex({ ...from, l: from.l + (darker ? -k : k) }) === written) return k;
  return null;
}
/// The colour one step before `k` steps.
const stepBefore = (seed: Hex, k: number, darker: boolean): Hex => {
  const from = hexToHsl(seed);
  return hslToHex({ ...from, l: from.l + (darker ? -(k - 1) : k - 1) });
};

/// The colour of a written mix "color-mix(in srgb, #rrggbb c%, var(--bg))", and c.
function quietTone(face: Face, token: string): { colour: Hex; percent: number } {
  const m = /^color-mix\(in srgb, (#[0-9a-f]{6}) (\d+)%, var\(--bg\)\)$/.exec(inline(token));
  expect(m, `${token} = ${inline(token)}`).not.toBeNull();
  const percent = Number(m![2]);
  return { colour: mix(m![1] as Hex, shown(face, "--bg"), percent), percent };
}

function state(face: Face, faces: { light?: ThemeSeeds; dark?: ThemeSeeds } = {}): ThemeState {
  return { ...emptyState(face), light: faces.light ?? {}, dark: faces.dark ?? {} };
}
const theme = (id: string) => builtInThemes.find((t) => t.id === id)!;

describe("applyTheme with the tokens sheet", () => {
  it.each([
    ["Sepia", "sepia", "#8a5a2b"],
    ["Slate", "slate", "#3d5a80"],
  ])("%s's light accent is written darker, in its own hue, at 4.5:1 against every background", (_, id, seed) => {
    applyTheme(body(), state("light", theme(id)));
    const accent = normaliseColour(inline("--accent"))!;
    expect(accent).not.toBe(seed);
    const [was, now] = [hexToHsl(seed as Hex), hexToHsl(accent)];
    expect(Math.abs(now.h - was.h)).toBeLessThan(1.5);
    expect(now.l).toBeLessThan(was.l);
    expect(lowest(accent, backgrounds("light"))).toBeGreaterThanOrEqual(4.5);
    // Whole points darker than the seed, and the first such colour: a step less does not reach it.
    const k = stepsTo(seed as Hex, accent, true);
    expect(k).not.toBeNull();
    expect(lowest(stepBefore(seed as Hex, k!, true), backgrounds("light"))).toBeLessThan(4.5);
    expect(inline("--accent-contrast")).toBe("#ffffff");
  });

  it("steps a light text seed #999999 darker until it reaches 7:1", () => {
    applyTheme(body(), state("light", { light: { text: "#999999" } }));
    const text = normaliseColour(inline("--text"))!;
    const list = backgrounds("light", "#999999");
    expect(lowest(text, list)).toBeGreaterThanOrEqual(7);
    const k = stepsTo("#999999", text, true);
    expect(k).toBeGreaterThan(1);
    expect(lowest(stepBefore("#999999", k!, true), list)).toBeLessThan(7);
  });

  it("lifts the default dark face's accent from #7ca7d1 and leaves its text alone", () => {
    applyTheme(body(), state("dark"));
    expect(body().getAttribute("data-theme")).toBe("dark");
    const accent = normaliseColour(inline("--accent"))!;
    expect(accent).not.toBe("#7ca7d1");
    expect(lowest(accent, backgrounds("dark"))).toBeGreaterThanOrEqual(4.5);
    const k = stepsTo("#7ca7d1", accent, false);
    expect(k).not.toBeNull();
    expect(lowest(stepBefore("#7ca7d1", k!, false), backgrounds("dark"))).toBeLessThan(4.5);
    expect(inline("--text")).toBe("");
    // A lifted accent brings its other tokens; the dark face's accent is light, so its label is black.
    expect(inline("--accent-contrast")).toBe("#000000");
    expect(inline("--accent-hover")).toBe(`color-mix(in srgb, ${accent} 85%, var(--text))`);
  });

  it("writes no accent or text in the default light face", () => {
    applyTheme(body(), state("light"));
    expect(written()).toEqual(["--danger", "--text-faint", "--text-muted"]);
  });

  it.each([
    ["the default light face", state("light")],
    ["the default dark face", state("dark")],
    ["Sepia, light", state("light", theme("sepia"))],
    ["Sepia, dark", state("dark", theme("sepia"))],
    ["Ink, dark", state("dark", theme("ink"))],
    ["Forest, light", state("light", theme("forest"))],
    ["a white text on the light face", state("light", { light: { text: "#ffffff" } })],
  ])("%s: the quiet tones and the danger colour are written, each at its floor", (_, given) => {
    const face = given.base;
    applyTheme(body(), given);
    const list = backgrounds(face);
    for (const [token, floor, start] of [["--text-muted", 6, 80], ["--text-faint", 4.5, face === "light" ? 64 : 55]] as const) {
      const { colour, percent } = quietTone(face, token);
      expect(percent).toBeGreaterThanOrEqual(start);
      if (percent < 100) expect(lowest(colour, list)).toBeGreaterThanOrEqual(floor);
      // The least mix that reaches it.
      if (percent > start) expect(lowest(mix(shown(face, "--text"), shown(face, "--bg"), percent - 1), list)).toBeLessThan(floor);
    }
    const danger = normaliseColour(inline("--danger"))!;
    expect(danger).not.toBeNull();
    expect(lowest(danger, list)).toBeGreaterThanOrEqual(4.5);
  });

  it.each([
    ["Sepia", "light", theme("sepia")],
    ["Forest", "dark", theme("forest")],
  ] as const)("%s in its %s face writes all sixteen tokens on the body, and nothing anywhere else", (_, face, faces) => {
    document.documentElement.removeAttribute("style");
    applyTheme(body(), state(face, faces));
    expect(written()).toEqual([...THEME_TOKENS].sort());
    expect(inline("--paper")).toBe(faces[face].paper);
    expect(inline("--bg")).toBe(faces[face].bg);
    const shade = face === "light" ? "black" : "white";
    const [surface, alt, raised, border, soft] = face === "light" ? [100, 95, 100, 86, 92] : [95, 92, 89, 88, 92];
    expect(["--surface", "--surface-alt", "--surface-raised", "--border", "--border-soft"].map(inline)).toEqual(
      [surface, alt, raised, border, soft].map((p) => `color-mix(in srgb, ${faces[face].bg} ${p}%, ${shade})`),
    );
    expect(document.documentElement.getAttribute("style")).toBeNull();
    expect(document.querySelectorAll("[style]")).toHaveLength(1);
  });

  it("takes a theme's tokens away again: an empty face shows the sheet's values", () => {
    applyTheme(body(), state("light", theme("sepia")));
    applyTheme(body(), state("light"));
    expect(written()).toEqual(["--danger", "--text-faint", "--text-muted"]);
  });

  it("skips a seed that is not a colour and reads the sheet's value in its place", () => {
    applyTheme(body(), state("light", { light: { paper: "cream", accent: "#abc" } }));
    expect(inline("--paper")).toBe("");
    // #abc is read as #aabbcc and, too pale for the light face, lifted.
    const accent = normaliseColour(inline("--accent"))!;
    expect(hexToHsl(accent).l).toBeLessThan(hexToHsl("#aabbcc").l);
    expect(lowest(accent, backgrounds("light"))).toBeGreaterThanOrEqual(4.5);
  });
});
