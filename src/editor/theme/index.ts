// The page's theme and material: one of each for the running interface,
// on the page's own storage, body and system preference. Made when first
// used, so a module that only imports this folder touches no page.
import { createMaterialStore, type Material, type MaterialStore } from "./material";
import { watchPixelRatio } from "./pixelRatio";
import type { Face, SeedKey } from "./seeds";
import { createThemeStore, type ThemeStore } from "./themeStore";
import type { ListedTheme, OwnTheme } from "./themes";
import type { ThemeState } from "./themeState";

export { deriveFace } from "./deriveFace";
export { builtInThemes, type BuiltInTheme, type ListedTheme, type OwnTheme } from "./themes";
export { SEED_KEYS, THEME_TOKENS, type Face, type SeedKey, type ThemeSeeds } from "./seeds";
export type { ThemeState } from "./themeState";
export { MATERIALS, type Material } from "./material";
export { watchPixelRatio } from "./pixelRatio";
export { useSolidChromeIfNeeded } from "./solidChrome";

const pageStorage = {
  read: (key: string) => localStorage.getItem(key),
  write: (key: string, value: string) => localStorage.setItem(key, value),
};

let materials: MaterialStore | null = null;
let theme: ThemeStore | null = null;
let stopWatchingRatio: (() => void) | null = null;

const pageMaterials = () =>
  (materials ??= createMaterialStore({ ...pageStorage, body: () => (typeof document === "undefined" ? null : document.body) }));

const darkQuery = () => (typeof matchMedia === "function" ? matchMedia("(prefers-color-scheme: dark)") : null);

const pageTheme = () =>
  (theme ??= createThemeStore(
    {
      ...pageStorage,
      body: () => (typeof document === "undefined" ? null : document.body),
      systemPrefersDark: () => darkQuery()?.matches ?? false,
      onSystemChange(listener) {
        const query = darkQuery();
        query?.addEventListener("change", listener);
        return () => query?.removeEventListener("change", listener);
      },
      nextFrame: (work) => void requestAnimationFrame(work),
      now: () => Date.now(),
      watchPixelRatio() {
        if (typeof window === "undefined") return;
        stopWatchingRatio?.();
        stopWatchingRatio = watchPixelRatio(window);
      },
    },
    pageMaterials(),
  ));

/// The start step: reads the stored state, the own themes and the system's
/// preference, starts following it, and writes the theme to the page at
/// once. Watches the pixel ratio first.
export const loadTheme = (): void => pageTheme().loadTheme();
/// Writes the theme to the page now.
export const applyTheme = (): void => pageTheme().applyTheme();
/// A copy of the state in memory.
export const currentTheme = (): ThemeState => pageTheme().currentTheme();
/// Called at once with a copy of the state, and again after every
/// application and every change of the own-theme list; answers the unsubscribe.
export const onThemeChange = (listener: (state: ThemeState) => void): (() => void) => pageTheme().onThemeChange(listener);
/// Shows a face and stops following the system; nothing when that face is
/// shown already and the system is not followed.
export const setFace = (face: Face): void => pageTheme().setFace(face);
/// Starts (and shows the system's face) or stops following the system.
export const followSystemFace = (on: boolean): void => pageTheme().followSystemFace(on);
/// The toolbar's light/dark switch: the face not shown.
export const toggleFace = (): void => pageTheme().toggleFace();
/// Sets (a colour) or clears (null) one seed of the shown face.
export const setSeed = (key: SeedKey, colour: string | null): void => pageTheme().setSeed(key, colour);
/// Copies both faces of a listed theme (and an own theme's material); the Default theme clears both faces.
export const chooseTheme = (listed: ListedTheme): void => pageTheme().chooseTheme(listed);
/// Clears both faces: the sheet's own colours.
export const backToDefaultTheme = (): void => pageTheme().backToDefaultTheme();
/// The id of the first listed theme whose shown face equals the state's, or null.
export const matchingTheme = (list: readonly ListedTheme[]): string | null => pageTheme().matchingTheme(list);
/// No listed theme chosen, and either face holds a colour.
export const hasOwnColours = (): boolean => pageTheme().hasOwnColours();
/// The shown face's colour for the seed was made to match, not set by hand.
export const isMadeToMatch = (key: SeedKey): boolean => pageTheme().isMadeToMatch(key);
/// The shown face's colour for the seed, else the page's, else "#000000".
export const shownSeedColour = (key: SeedKey): string => pageTheme().shownSeedColour(key);
/// The user's own themes, in their saved order.
export const ownThemes = (): readonly OwnTheme[] => pageTheme().ownThemes();
/// Saves both faces and the material under a new name; nothing for an empty or taken name.
export const saveOwnTheme = (name: string): OwnTheme | undefined => pageTheme().saveOwnTheme(name);
/// False for an empty or taken name or an unknown id.
export const renameOwnTheme = (id: string, name: string): boolean => pageTheme().renameOwnTheme(id, name);
/// Forgets an own theme; the colours on screen stay.
export const forgetOwnTheme = (id: string): void => pageTheme().forgetOwnTheme(id);
/// Whether a name is a built-in label or another own theme's name, in any case.
export const themeNameTaken = (name: string, exceptId?: string): boolean => pageTheme().themeNameTaken(name, exceptId);

/// The material in use.
export const material = (): Material => pageMaterials().material();
/// Stores and applies a material; any id not listed is glass.
export const setMaterial = (id: string): void => pageMaterials().setMaterial(id);
/// Marks the body with a material without storing it (the start step).
export const applyMaterial = (id: string): void => pageMaterials().applyMaterial(id);
export const onMaterialChange = (listener: (m: Material) => void): (() => void) => pageMaterials().onMaterialChange(listener);
