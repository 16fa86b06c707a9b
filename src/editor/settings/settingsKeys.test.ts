// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { AUTOSAVE_KEY, autosaveSetting, setAutosaveSetting } from "../files/autosaveSetting";
import { EXPORT_IN_COLOUR_KEY, exportInColour, setExportInColour } from "../export/pdfChoices";
import { paceHint } from "./EditorPane";
import { ON_START_KEY, PALETTE_PREVIEW_KEY, onStartChoice, palettePreview, setOnStartChoice, setPalettePreview } from "./settingsKeys";

// A storage holding one key's text.
const holding = (key: string, text: string | null) => {
  const items = new Map<string, string>(text === null ? [] : [[key, text]]);
  return { getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v), items };
};
// A storage that refuses every read and write.
const refusing = () => ({
  getItem: (): string | null => {
    throw new Error("refused");
  },
  setItem: () => {
    throw new Error("refused");
  },
});

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("reading each key by its own rule", () => {
  it.each<[string, () => unknown, unknown]>([
    ["autosave absent: on, regular", () => autosaveSetting(holding(AUTOSAVE_KEY, null)), { on: true, pace: "regular" }],
    ["autosave pace lazy: regular", () => autosaveSetting(holding(AUTOSAVE_KEY, '{"on":true,"pace":"lazy"}')), { on: true, pace: "regular" }],
    ["autosave on stored null: still on", () => autosaveSetting(holding(AUTOSAVE_KEY, '{"on":null}')).on, true],
    ["autosave on stored \"false\": still on", () => autosaveSetting(holding(AUTOSAVE_KEY, '{"on":"false"}')).on, true],
    ["autosave on stored false: off", () => autosaveSetting(holding(AUTOSAVE_KEY, '{"on":false}')).on, false],
    ["onStart other: last", () => onStartChoice(holding(ON_START_KEY, "other")), "last"],
    ["onStart absent: last", () => onStartChoice(holding(ON_START_KEY, null)), "last"],
    ["onStart none", () => onStartChoice(holding(ON_START_KEY, "none")), "none"],
    ["onStart blank", () => onStartChoice(holding(ON_START_KEY, "blank")), "blank"],
    ["onStart NONE: last", () => onStartChoice(holding(ON_START_KEY, "NONE")), "last"],
  ])("%s", (_what, read, expected) => {
    expect(read()).toEqual(expected);
  });

  it.each<[string | null, boolean]>([
    ["on", true],
    ["off", false],
    ["1", false],
    ["true", false],
    [null, false],
  ])("export in colour stored %j reads %s", (text, on) => {
    if (text !== null) localStorage.setItem(EXPORT_IN_COLOUR_KEY, text);
    expect(exportInColour()).toBe(on);
  });

  it.each<[string | null, boolean]>([
    ["off", false],
    ["on", true],
    ["0", true],
    [null, true],
  ])("palette preview stored %j reads %s", (text, on) => {
    if (text !== null) localStorage.setItem(PALETTE_PREVIEW_KEY, text);
    expect(palettePreview()).toBe(on);
  });

  it("shows the hint of a lazy pace as twenty seconds", () => {
    expect(paceHint(autosaveSetting(holding(AUTOSAVE_KEY, '{"pace":"lazy"}')))).toBe("Every 20 seconds.");
    expect(paceHint({ pace: "relaxed" })).toBe("Every 60 seconds.");
  });
});

describe("a storage that fails", () => {
  it("gives the defaults when it cannot be read", () => {
    expect(autosaveSetting(refusing())).toEqual({ on: true, pace: "regular" });
    expect(onStartChoice(refusing())).toBe("last");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("refused");
    });
    expect([exportInColour(), palettePreview()]).toEqual([false, true]);
  });

  it("keeps a value whose write failed for the rest of the run", () => {
    const autosaveStore = refusing();
    setAutosaveSetting({ on: false, pace: "eager" }, autosaveStore);
    expect(autosaveSetting(autosaveStore)).toEqual({ on: false, pace: "eager" });
    const startStore = refusing();
    setOnStartChoice("none", startStore);
    expect(onStartChoice(startStore)).toBe("none");

    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(() => {
      throw new Error("full");
    });
    setExportInColour(true);
    setPalettePreview(false);
    expect([exportInColour(), palettePreview()]).toEqual([true, false]);
    // Once a write succeeds again, the stored value rules.
    vi.restoreAllMocks();
    setExportInColour(false);
    setPalettePreview(true);
    expect([exportInColour(), palettePreview(), localStorage.getItem(PALETTE_PREVIEW_KEY)]).toEqual([false, true, "on"]);
  });

  it("writes what a working storage reads back", () => {
    const store = holding(AUTOSAVE_KEY, null);
    setAutosaveSetting({ on: false, pace: "relaxed" }, store);
    expect(JSON.parse(store.items.get(AUTOSAVE_KEY)!)).toEqual({ on: false, pace: "relaxed" });
    setOnStartChoice("blank", store);
    expect(store.items.get(ON_START_KEY)).toBe("blank");
    expect(onStartChoice(store)).toBe("blank");
  });
});
