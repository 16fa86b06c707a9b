// The theme of the running interface: one state in memory, stored whole
// after every change, written to the page once per animation frame however
// many changes the frame saw, and following the system's light or dark
// preference when asked to.
import { normaliseColour, parseColour } from "./colour";
import { applyTheme as writeTheme, tokenOn } from "./applyTheme";
import type { MaterialStore } from "./material";
import { nameTaken, newThemeId, readOwnThemes, themeName } from "./ownThemes";
import { otherFace, SEED_TOKEN, type Face, type SeedKey } from "./seeds";
import { DEFAULT_THEME_ID, isOwnTheme, type ListedTheme, type OwnTheme } from "./themes";
import * as pure from "./themeState";
import type { ThemeState } from "./themeState";

export const THEME_KEY = "tessarel.theme";
export const OWN_THEMES_KEY = "tessarel.themes";

/** What the theme store reads and writes around it; the page's own in the application. */
export interface ThemeHost {
  /// May throw when storage cannot be read.
  read(key: string): string | null;
  /// May throw when storage cannot be written.
  write(key: string, value: string): void;
  body(): HTMLElement | null;
  /// Whether the system prefers a dark colour scheme now.
  systemPrefersDark(): boolean;
  /// Calls the listener whenever the system's preference changes; answers the unsubscribe.
  onSystemChange(listener: () => void): () => void;
  /// Runs `work` on the next animation frame.
  nextFrame(work: () => void): void;
  /// The time in milliseconds (the ids of own themes).
  now(): number;
  /// The start steps `loadTheme` runs first.
  watchPixelRatio(): void;
}

export interface ThemeStore {
  loadTheme(): void;
  applyTheme(): void;
  currentTheme(): ThemeState;
  onThemeChange(listener: (state: ThemeState) => void): () => void;
  setFace(face: Face): void;
  followSystemFace(on: boolean): void;
  toggleFace(): void;
  setSeed(key: SeedKey, colour: string | null): void;
  chooseTheme(theme: ListedTheme): void;
  backToDefaultTheme(): void;
  matchingTheme(list: readonly ListedTheme[]): string | null;
  hasOwnColours(): boolean;
  isMadeToMatch(key: SeedKey): boolean;
  shownSeedColour(key: SeedKey): string;
  ownThemes(): readonly OwnTheme[];
  saveOwnTheme(name: string): OwnTheme | undefined;
  renameOwnTheme(id: string, name: string): boolean;
  forgetOwnTheme(id: string): void;
  themeNameTaken(name: string, exceptId?: string): boolean;
}

export function createThemeStore(host: ThemeHost, materials: MaterialStore): ThemeStore {
  let state = pure.emptyState("light");
  let own: OwnTheme[] = [];
  let framePending = false;
  let stopSystem: (() => void) | null = null;
  const listeners = new Set<(state: ThemeState) => void>();

  const readStored = (key: string): string | null => {
    try {
      return host.read(key);
    } catch {
      return null;
    }
  };
  const store = (key: string, value: string) => {
    try {
      host.write(key, value);
    } catch {
      // The change holds for this run only.
    }
  };
  const tell = () => {
    for (const listener of [...listeners]) listener(pure.copyOfState(state));
  };
  const applyNow = () => {
    const body = host.body();
    if (body) writeTheme(body, state);
    tell();
  };
  const schedule = () => {
    if (framePending) return;
    framePending = true;
    host.nextFrame(() => {
      framePending = false;
      applyNow();
    });
  };
  /// Every change: in memory, stored, applied on the next frame.
  const change = (next: ThemeState) => {
    state = next;
    store(THEME_KEY, pure.storedThemeState(state));
    schedule();
  };
  const systemFace = (): Face => (host.systemPrefersDark() ? "dark" : "light");
  const storeOwn = (list: OwnTheme[]) => {
    own = list;
    store(OWN_THEMES_KEY, JSON.stringify(own));
    tell();
  };

  const setFace = (face: Face) => {
    if (state.base === face && !state.followSystem) return;
    change({ ...state, base: face, followSystem: false });
  };
  const backToDefaultTheme = () => change(pure.withDefault(state));

  return {
    loadTheme() {
      host.watchPixelRatio();
      state = pure.readThemeState(readStored(THEME_KEY));
      if (state.followSystem) state = { ...state, base: systemFace() };
      stopSystem?.();
      stopSystem = host.onSystemChange(() => {
        if (!state.followSystem) return;
        const face = systemFace();
        if (face !== state.base) change({ ...state, base: face });
      });
      own = readOwnThemes(readStored(OWN_THEMES_KEY));
      applyNow();
    },
    applyTheme: applyNow,
    currentTheme: () => pure.copyOfState(state),
    onThemeChange(listener) {
      listeners.add(listener);
      listener(pure.copyOfState(state));
      return () => void listeners.delete(listener);
    },
    setFace,
    followSystemFace(on) {
      change(on ? { ...state, followSystem: true, base: systemFace() } : { ...state, followSystem: false });
    },
    toggleFace: () => setFace(otherFace(state.base)),
    setSeed(key, colour) {
      change(pure.withSeed(state, key, colour));
    },
    chooseTheme(theme) {
      if (!isOwnTheme(theme) && theme.id === DEFAULT_THEME_ID) return backToDefaultTheme();
      change(pure.withTheme(state, theme));
      if (isOwnTheme(theme) && theme.material !== undefined) materials.setMaterial(theme.material);
    },
    backToDefaultTheme,
    matchingTheme: (list) => pure.matchingTheme(state, list),
    hasOwnColours: () => pure.hasOwnColours(state),
    isMadeToMatch: (key) => pure.isMadeToMatch(state, key),
    shownSeedColour(key) {
      const held = parseColour(state[state.base][key]);
      if (held) return held;
      const body = host.body();
      return (body && normaliseColour(tokenOn(body, SEED_TOKEN[key]))) || "#000000";
    },
    ownThemes: () => own,
    saveOwnTheme(name) {
      const kept = themeName(name);
      if (!kept || nameTaken(own, kept)) return undefined;
      const theme: OwnTheme = {
        id: newThemeId(own, host.now()),
        name: kept,
        light: { ...state.light },
        dark: { ...state.dark },
        material: materials.material(),
      };
      storeOwn([...own, theme]);
      return theme;
    },
    renameOwnTheme(id, name) {
      const kept = themeName(name);
      const theme = own.find((t) => t.id === id);
      if (!kept || !theme || nameTaken(own, kept, id)) return false;
      if (theme.name === kept) return true;
      storeOwn(own.map((t) => (t.id === id ? { ...t, name: kept } : t)));
      return true;
    },
    forgetOwnTheme(id) {
      if (!own.some((t) => t.id === id)) return;
      storeOwn(own.filter((t) => t.id !== id));
    },
    themeNameTaken: (name, exceptId) => nameTaken(own, name, exceptId),
  };
}
