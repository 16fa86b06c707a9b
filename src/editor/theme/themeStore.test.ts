// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { createMaterialStore, MATERIAL_KEY } from "./material";
import { createThemeStore, OWN_THEMES_KEY, THEME_KEY, type ThemeHost } from "./themeStore";
import { builtInThemes, type OwnTheme } from "./themes";
import type { ThemeState } from "./themeState";

/// A page of its own for each test: storage in a map, frames run by hand,
/// a system preference the test changes.
function page(stored: Record<string, string> = {}, { failingStorage = false } = {}) {
  const storage = new Map(Object.entries(stored));
  const frames: (() => void)[] = [];
  const system = { dark: false, listeners: new Set<() => void>() };
  let clock = 1_700_000_000_000;
  const host: ThemeHost = {
    read: (key) => {
      if (failingStorage) throw new Error("storage is off");
      return storage.get(key) ?? null;
    },
    write: (key, value) => {
      if (failingStorage) throw new Error("storage is full");
      storage.set(key, value);
    },
    body: () => document.body,
    systemPrefersDark: () => system.dark,
    onSystemChange: (listener) => {
      system.listeners.add(listener);
      return () => system.listeners.delete(listener);
    },
    nextFrame: (work) => void frames.push(work),
    now: () => clock,
    watchPixelRatio: () => {},
  };
  const materials = createMaterialStore({ read: host.read, write: host.write, body: host.body });
  const store = createThemeStore(host, materials);
  return {
    store,
    materials,
    storage,
    frames,
    /// Runs the frames asked for so far; answers how many there were.
    frame() {
      const due = frames.splice(0);
      for (const work of due) work();
      return due.length;
    },
    systemTurns(dark: boolean) {
      system.dark = dark;
      for (const l of system.listeners) l();
    },
    set dark(on: boolean) {
      system.dark = on;
    },
    tick: (ms: number) => void (clock += ms),
  };
}

const sepia = builtInThemes.find((t) => t.id === "sepia")!;
const stateOf = (p: ReturnType<typeof page>) => p.store.currentTheme();
const storedState = (p: ReturnType<typeof page>) => JSON.parse(p.storage.get(THEME_KEY)!) as ThemeState;

beforeEach(() => {
  document.body.removeAttribute("style");
  document.body.removeAttribute("data-theme");
  document.body.removeAttribute("data-material");
});

describe("setting and clearing seeds", () => {
  it("carries a seed set in the light face to the dark face as a colour made to match", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("paper", "#ffffff");
    expect(stateOf(p)).toMatchObject({ light: { paper: "#ffffff" }, dark: { paper: "#171717" }, manual: { light: ["paper"], dark: [] } });
    p.store.setFace("dark");
    expect(p.store.isMadeToMatch("paper")).toBe(true);
    p.store.setFace("light");
    expect(p.store.isMadeToMatch("paper")).toBe(false);
  });

  it("never overwrites a seed set by hand in the other face, and clearing leaves it", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("accent", "#8a5a2b");
    p.store.setFace("dark");
    p.store.setSeed("accent", "#ffcc00");
    expect(stateOf(p)).toMatchObject({ light: { accent: "#8a5a2b" }, dark: { accent: "#ffcc00" }, manual: { light: ["accent"], dark: ["accent"] } });
    p.store.setSeed("accent", null);
    expect(stateOf(p).light).toEqual({ accent: "#8a5a2b" });
    expect(stateOf(p).dark).toEqual({});
    expect(stateOf(p).manual).toEqual({ light: ["accent"], dark: [] });
  });

  it("clearing a seed removes the colour made to match in the other face", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("bg", "#e8e0d0");
    expect(stateOf(p).dark.bg).toBe("#2d2618");
    p.store.setSeed("bg", null);
    expect([stateOf(p).light, stateOf(p).dark]).toEqual([{}, {}]);
  });

  it("a changed seed makes the colours the user's own", () => {
    const p = page();
    p.store.loadTheme();
    p.store.chooseTheme(sepia);
    expect([stateOf(p).from, p.store.hasOwnColours()]).toEqual(["sepia", false]);
    p.store.setSeed("text", "#000000");
    expect([stateOf(p).from, p.store.hasOwnColours()]).toEqual([null, true]);
  });
});

describe("listed themes", () => {
  it("Sepia chosen in the dark face shows its derived face, and its given seeds in the light face", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setFace("dark");
    p.store.chooseTheme(sepia);
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("dark");
    expect(document.body.style.getPropertyValue("--paper")).toBe("#493f2b");
    expect(p.store.matchingTheme(builtInThemes)).toBe("sepia");
    expect(stateOf(p).manual).toEqual({ light: [], dark: [] });
    p.store.toggleFace();
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("light");
    expect(document.body.style.getPropertyValue("--paper")).toBe("#fbf6ec");
    expect(p.store.matchingTheme(builtInThemes)).toBe("sepia");
  });

  it("choosing Default clears both faces and keeps the face and the following", () => {
    const p = page({ [THEME_KEY]: JSON.stringify({ base: "dark", followSystem: true }) });
    p.dark = true;
    p.store.loadTheme();
    p.store.chooseTheme(sepia);
    p.store.chooseTheme(builtInThemes[0]);
    expect(stateOf(p)).toEqual({ base: "dark", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: true });
    expect(p.store.matchingTheme(builtInThemes)).toBeNull();
    expect(p.store.hasOwnColours()).toBe(false);
  });

  it("matches colours trimmed and in any case, a missing one counting as empty", () => {
    const p = page();
    p.store.loadTheme();
    for (const [key, colour] of Object.entries(sepia.light)) p.store.setSeed(key as "bg", ` ${colour.toUpperCase()} `);
    expect(p.store.matchingTheme(builtInThemes)).toBe("sepia");
    p.store.setSeed("text", null);
    expect(p.store.matchingTheme(builtInThemes)).toBeNull();
  });

  it("the shown seed colour is the face's, else the page's, else black", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("accent", "#8a5a2b");
    document.body.style.setProperty("--paper", "rgb(251, 246, 236)");
    expect([p.store.shownSeedColour("accent"), p.store.shownSeedColour("paper"), p.store.shownSeedColour("text")]).toEqual([
      "#8a5a2b",
      "#fbf6ec",
      "#000000",
    ]);
  });
});

describe("storage", () => {
  // #7ca7d1 is hsl(209.65, 48.02, 65.29); in the light face its lightness
  // becomes 34.71, inside the accent's band: hsl(209.65, 48.02, 34.71).
  it("reads the earlier {base, custom} form: the accent in the dark face, a light one made to match", () => {
    const p = page({ [THEME_KEY]: JSON.stringify({ base: "dark", custom: { accent: "#7ca7d1" } }) });
    p.store.loadTheme();
    expect(stateOf(p)).toEqual({
      base: "dark",
      light: { accent: "#2e5983" },
      dark: { accent: "#7ca7d1" },
      manual: { light: [], dark: ["accent"] },
      from: null,
      followSystem: false,
    });
  });

  it.each([
    ["nothing stored", null],
    ["text that is not JSON", "{base: dark"],
    ["a list", "[1, 2]"],
    ["a face that does not exist", JSON.stringify({ base: "sepia", light: { accent: "#123456" } })],
  ])("%s gives the empty state of the light face", (_, text) => {
    const p = page(text === null ? {} : { [THEME_KEY]: text });
    p.store.loadTheme();
    expect(stateOf(p)).toEqual({ base: "light", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false });
    expect(document.body.getAttribute("data-theme")).toBe("light");
  });

  it("keeps the stored faces, filters their lists, and never takes back the listed theme", () => {
    const p = page({
      [THEME_KEY]: JSON.stringify({
        base: "dark",
        light: { bg: "#e8e0d0", shadow: "#000000", text: 12 },
        dark: sepia.dark,
        manual: { light: ["bg", "shadow", "bg"], dark: "accent" },
        from: "sepia",
      }),
    });
    p.store.loadTheme();
    expect(stateOf(p)).toEqual({
      base: "dark",
      light: { bg: "#e8e0d0" },
      dark: sepia.dark,
      manual: { light: ["bg"], dark: [] },
      from: null,
      followSystem: false,
    });
    // It was written to the page at once, not on a later frame.
    expect(p.frames).toHaveLength(0);
    expect(document.body.style.getPropertyValue("--bg")).toBe(sepia.dark.bg);
  });

  it("stores the whole state after every change", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("accent", "#8a5a2b");
    expect(storedState(p)).toEqual({ ...stateOf(p) });
    expect(Object.keys(storedState(p)).sort()).toEqual(["base", "dark", "followSystem", "from", "light", "manual"]);
  });

  it("keeps a change for the run when storage cannot be read or written", () => {
    const p = page({}, { failingStorage: true });
    p.store.loadTheme();
    p.store.setFace("dark");
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("dark");
    expect(p.store.saveOwnTheme("Mine")?.name).toBe("Mine");
    expect(p.store.ownThemes()).toHaveLength(1);
    p.materials.setMaterial("glass");
    expect(p.materials.material()).toBe("glass");
  });

  it.each([
    ["flat", "glass"],
    ["", "glass"],
    ["glass", "glass"],
  ])("a stored material %j reads as %s and leaves the body without data-material", (stored, read) => {
    const p = page({ [MATERIAL_KEY]: stored });
    p.materials.applyMaterial(p.materials.material());
    expect(p.materials.material()).toBe(read);
    expect(document.body.hasAttribute("data-material")).toBe(false);
  });

  it("reads only own themes with a text id and name", () => {
    const p = page({
      [OWN_THEMES_KEY]: JSON.stringify([
        { id: "t1", name: "Kept", light: { accent: "#112233", glow: "#ffffff" }, dark: null, material: "glass" },
        { id: 2, name: "Number id" },
        { id: "t3" },
        "t4",
        null,
      ]),
    });
    p.store.loadTheme();
    expect(p.store.ownThemes()).toEqual([{ id: "t1", name: "Kept", light: { accent: "#112233" }, dark: {}, material: "glass" }]);
  });

  it("reads no own themes from text that is not a list", () => {
    const p = page({ [OWN_THEMES_KEY]: "{" });
    p.store.loadTheme();
    expect(p.store.ownThemes()).toEqual([]);
  });
});

describe("own themes", () => {
  const fortyFive = "A theme whose name runs on well past forty ch";

  it("cuts a name to 40 characters and refuses a built-in label in any case", () => {
    const p = page();
    p.store.loadTheme();
    expect(fortyFive).toHaveLength(45);
    expect(p.store.saveOwnTheme(`  ${fortyFive}  `)?.name).toBe(fortyFive.slice(0, 40));
    for (const label of ["Default", " sEpIa ", "SLATE", "forest", "  Ink"]) {
      expect(p.store.themeNameTaken(label)).toBe(true);
      expect(p.store.saveOwnTheme(label)).toBeUndefined();
    }
    expect(p.store.saveOwnTheme("   ")).toBeUndefined();
    expect(p.store.ownThemes()).toHaveLength(1);
  });

  it("saves both faces as they are, with the material, under a time-based id", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setSeed("accent", "#8a5a2b");
    const heard: number[] = [];
    p.store.onThemeChange(() => heard.push(p.store.ownThemes().length));
    const saved = p.store.saveOwnTheme("Brown");
    expect(saved).toEqual({ id: `t${(1_700_000_000_000).toString(36)}`, name: "Brown", light: stateOf(p).light, dark: stateOf(p).dark, material: "glass" });
    expect(JSON.parse(p.storage.get(OWN_THEMES_KEY)!)).toEqual([saved]);
    expect(heard).toEqual([0, 1]);
    // Saving changes nothing in the state: the colours stay the user's own.
    expect(stateOf(p).from).toBeNull();
    // A second save in the same millisecond gets an id of its own.
    expect(p.store.saveOwnTheme("Brown too")?.id).not.toBe(saved!.id);
  });

  it("renames: refused for an empty, taken or unknown name, true for the same one", () => {
    const p = page();
    p.store.loadTheme();
    const a = p.store.saveOwnTheme("Mine")!;
    p.tick(1);
    const b = p.store.saveOwnTheme("Yours")!;
    expect(p.store.renameOwnTheme(a.id, " ")).toBe(false);
    expect(p.store.renameOwnTheme(a.id, "YOURS")).toBe(false);
    expect(p.store.renameOwnTheme(a.id, "slate")).toBe(false);
    expect(p.store.renameOwnTheme("t-none", "Other")).toBe(false);
    expect(p.store.renameOwnTheme(a.id, " Mine ")).toBe(true);
    expect(p.store.renameOwnTheme(b.id, "Ours")).toBe(true);
    expect(p.store.themeNameTaken("mine", a.id)).toBe(false);
    expect(p.store.ownThemes().map((t) => t.name)).toEqual(["Mine", "Ours"]);
  });

  it("forgetting the theme in use keeps its colours on screen", () => {
    const p = page();
    p.store.loadTheme();
    const own: OwnTheme = { id: "t1", name: "Brown", light: { accent: "#8a5a2b" }, dark: { accent: "#d4a475" } };
    p.store.chooseTheme(own);
    p.frame();
    p.store.forgetOwnTheme("t1");
    expect(p.frame()).toBe(0);
    expect(stateOf(p).light).toEqual({ accent: "#8a5a2b" });
    expect(document.body.style.getPropertyValue("--accent")).not.toBe("");
  });

  it("choosing an own theme with a material sets the material", () => {
    const p = page();
    p.store.loadTheme();
    const set = vi.spyOn(p.materials, "setMaterial");
    p.store.chooseTheme({ id: "t1", name: "Frosted", light: {}, dark: {}, material: "glass" });
    expect(set).toHaveBeenCalledWith("glass");
    expect(p.storage.get(MATERIAL_KEY)).toBe("glass");
  });
});

describe("applying once a frame", () => {
  it("applies several changes within one frame once, with the last state", () => {
    const p = page();
    p.store.loadTheme();
    const heard: ThemeState[] = [];
    p.store.onThemeChange((s) => heard.push(s));
    p.store.setSeed("accent", "#8a5a2b");
    p.store.setSeed("paper", "#fbf6ec");
    p.store.setFace("dark");
    // Nothing is written before the frame.
    expect(document.body.getAttribute("data-theme")).toBe("light");
    expect(document.body.style.getPropertyValue("--paper")).toBe("");
    expect(p.frame()).toBe(1);
    expect(heard).toHaveLength(2);
    expect(heard[1].base).toBe("dark");
    expect(document.body.getAttribute("data-theme")).toBe("dark");
    expect(document.body.style.getPropertyValue("--paper")).toBe(stateOf(p).dark.paper);
    expect(p.frame()).toBe(0);
  });

  it("gives listeners copies they cannot change the theme through", () => {
    const p = page();
    p.store.loadTheme();
    p.store.onThemeChange((s) => ((s.light as Record<string, string>).accent = "#ff0000"));
    expect(stateOf(p).light).toEqual({});
  });
});

describe("the face shown", () => {
  it("follows the system from the start, and its changes without any action", () => {
    const p = page({ [THEME_KEY]: JSON.stringify({ base: "light", light: {}, dark: {}, followSystem: true }) });
    p.dark = true;
    p.store.loadTheme();
    expect([stateOf(p).base, document.body.getAttribute("data-theme")]).toEqual(["dark", "dark"]);
    p.systemTurns(false);
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("light");
    expect(storedState(p)).toMatchObject({ base: "light", followSystem: true });
  });

  it("after a face is chosen, ignores the system until it is followed again", () => {
    const p = page({ [THEME_KEY]: JSON.stringify({ base: "light", light: {}, dark: {}, followSystem: true }) });
    p.store.loadTheme();
    p.store.setFace("light");
    expect(stateOf(p).followSystem).toBe(false);
    p.systemTurns(true);
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("light");
    p.store.followSystemFace(true);
    p.frame();
    expect([stateOf(p).base, document.body.getAttribute("data-theme")]).toEqual(["dark", "dark"]);
  });

  it("does nothing when the face asked for is shown and the system is not followed", () => {
    const p = page();
    p.store.loadTheme();
    p.store.setFace("light");
    expect(p.storage.has(THEME_KEY)).toBe(false);
    expect(p.frames).toHaveLength(0);
    p.store.toggleFace();
    p.store.toggleFace();
    p.frame();
    expect(document.body.getAttribute("data-theme")).toBe("light");
  });
});
