import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { hexToHsl, parseColour, type Hex } from "./colour";
import { BANDS, deriveFace } from "./deriveFace";
import { SEED_KEYS, type Face, type ThemeSeeds } from "./seeds";
import { builtInThemes } from "./themes";

const seeds = (bg: string, paper: string, accent: string, text: string): ThemeSeeds => ({ bg, paper, accent, text });

describe("deriveFace", () => {
  // The built-in themes given in one face, and the other face as the
  // derivation must make it (bg, paper, accent, text).
  it.each([
    ["sepia", "dark", seeds("#e8e0d0", "#fbf6ec", "#8a5a2b", "#33291d"), seeds("#2d2618", "#493f2b", "#d4a475", "#dfd8cf")],
    ["slate", "dark", seeds("#eceef1", "#ffffff", "#3d5a80", "#1b232c"), seeds("#0e1013", "#1d2025", "#7f9cc2", "#d4dbe3")],
    ["forest", "light", seeds("#121815", "#1a221e", "#7fbf9a", "#e3e8e3"), seeds("#e7edea", "#f1f5f3", "#40805b", "#171c17")],
    ["ink", "light", seeds("#101114", "#1a1c20", "#a8a2f0", "#e8e8ec"), seeds("#ebecef", "#f7f8f9", "#181169", "#131317")],
  ] as const)("%s: its %s face is derived from the given one", (id, face, given, derived) => {
    expect(deriveFace(given, face)).toEqual(derived);
    // The built-in list carries the same derived face.
    expect(builtInThemes.find((t) => t.id === id)?.[face]).toEqual(derived);
  });

  // Worked through by hand from the bands: hsl(29.68, 12, 6.67) for the
  // grey desk, hsl(0, 18, 46) for the grey accent, hsl(30, 57.14, 54) for #c84.
  it.each([
    ["white paper, alone, for the dark face", { paper: "#ffffff" }, "dark", { paper: "#171717" }],
    ["a grey desk takes the accent's hue", { bg: "#eeeeee", accent: "#8a5a2b" }, "dark", { bg: "#13110f", accent: "#d4a475" }],
    ["a grey with no saturated seed stays grey", { text: "#333333" }, "dark", { text: "#cccccc" }],
    ["a grey accent with no reference takes the least accent saturation", { accent: "#777777" }, "light", { accent: "#8a6060" }],
    ["a seed that is no colour is left out", { bg: "#e8e0d0", paper: "cream" }, "dark", { bg: "#2d2618" }],
    ["three digits and capitals are read", { accent: "#C84" }, "dark", { accent: "#cd8a47" }],
    ["nothing given, nothing derived", {}, "light", {}],
  ] as const)("%s", (_, given, face, derived) => {
    expect(deriveFace(given, face)).toEqual(derived);
  });
});

describe("deriveFace on seeds outside the table", () => {
  const colour = fc.integer({ min: 0, max: 0xffffff }).map((n) => `#${n.toString(16).padStart(6, "0")}`);
  const someSeeds = fc.record({ bg: colour, paper: colour, accent: colour, text: colour }, { requiredKeys: [] });
  const face = fc.constantFrom<Face>("light", "dark");
  // A fixed set: the same cases on every run, replayable from the seed.
  const runs = { seed: 0x67, numRuns: 2000 };

  // What a derived colour can drift by once written as hex: half a channel
  // step in each channel.
  const lightnessSlack = 0.2;
  const saturationSlack = (l: number) => (100 * 1.5) / 255 / Math.max(1e-6, 1 - Math.abs((2 * l) / 100 - 1)) + 0.05;

  it("puts every derived seed in its band, within its saturation limits", () => {
    fc.assert(
      fc.property(someSeeds, face, (given, to) => {
        const derived = deriveFace(given, to);
        const reference = (["bg", "accent", "text"] as const)
          .map((k) => given[k] && hexToHsl(given[k] as Hex))
          .find((c) => c && c.s > 6);
        for (const key of SEED_KEYS) {
          expect(key in derived).toBe(key in given);
          if (!derived[key]) continue;
          const band = BANDS[key];
          const got = hexToHsl(parseColour(derived[key])!);
          const [low, high] = band[to];
          expect(got.l).toBeGreaterThanOrEqual(low - lightnessSlack);
          expect(got.l).toBeLessThanOrEqual(high + lightnessSlack);
          // The paper kept above the desk takes its saturation from the
          // paper first derived, at its own lightness, and drifts as that did.
          const first = 100 - hexToHsl(given[key] as Hex).l;
          const kept = key === "paper" && given.bg !== undefined;
          const slack = Math.max(saturationSlack(got.l), kept ? saturationSlack(Math.min(high, Math.max(low, first))) : 0);
          expect(got.s).toBeLessThanOrEqual(band.greatestSaturation + slack);
          // A grey that takes the reference's tint is held to 12 instead of
          // the least saturation.
          const tinted = hexToHsl(given[key] as Hex).s < 4 && reference;
          if (tinted) expect(got.s).toBeLessThanOrEqual(Math.min(12, reference.s) + slack);
          else if (got.l > 0.5 && got.l < 99.5) expect(got.s).toBeGreaterThanOrEqual(band.leastSaturation - slack);
        }
      }),
      runs,
    );
  });

  it("keeps the derived paper 3 to 12 points above the derived desk when both are given", () => {
    fc.assert(
      fc.property(colour, colour, face, (bg, paper, to) => {
        const derived = deriveFace({ bg, paper }, to);
        const gap = hexToHsl(derived.paper as Hex).l - hexToHsl(derived.bg as Hex).l;
        expect(gap).toBeGreaterThanOrEqual(3 - 2 * lightnessSlack);
        expect(gap).toBeLessThanOrEqual(12 + 2 * lightnessSlack);
      }),
      runs,
    );
  });
});
