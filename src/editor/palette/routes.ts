/// The ways to reach a command: from the palette itself, by its keys, by a
/// button of the window that names it, from its menu, and by a right-click
/// when the menu at the caret has it.
import { t, textKey } from "../language/uiLanguage";
import type { PaletteItem } from "./item";
import { shownLabel } from "./registry";

export const routeTexts = Object.freeze({
  here: textKey("Here — type what you want"),
  press: textKey("Press"),
  toolbar: textKey("In the toolbar"),
  statusBar: textKey("In the status bar"),
  sideBar: textKey("In the side bar"),
  overflow: textKey("Under ⋯ in the toolbar"),
  thenPane: textKey("{button}, then {pane}"),
  rightClick: textKey("Right-click it"),
  previous: textKey("Previous way"),
  next: textKey("Next way"),
  way: textKey("Way {n}"),
});

/// One way: how (shown as its heading) and what to look for.
export interface CommandRoute {
  readonly how: string;
  readonly what: string;
}

/// The places a button may stand, the most particular first.
const areas: readonly (readonly [string, string])[] = [
  [".toolbar-more", routeTexts.overflow],
  [".toolbar", routeTexts.toolbar],
  [".status-bar", routeTexts.statusBar],
  [".activity-bar, .side-panel", routeTexts.sideBar],
];

/// Where a command is not in a menu of that name.
const noMenu = new Set(["Settings", "App", "Toolbar"]);

/// A button's name as it is shown to the user.
const buttonName = (el: Element) => (el.getAttribute("aria-label") || el.getAttribute("title") || el.textContent || "").trim();

/// The ways to reach `item`, in the order they are shown. `root` is where
/// the window's buttons are looked for (each lists the ids it runs in
/// `data-action`); `contextLabels` are the labels of the menu a right-click
/// at the caret shows.
export function commandRoutes(item: PaletteItem, { root = null, contextLabels = [] }: { root?: ParentNode | null; contextLabels?: readonly string[] } = {}): CommandRoute[] {
  const label = shownLabel(item);
  const routes: CommandRoute[] = [{ how: t(routeTexts.here), what: label }];
  if (item.keys) routes.push({ how: t(routeTexts.press), what: item.keys });
  for (const el of root ? Array.from(root.querySelectorAll("[data-action]")) : []) {
    if (!(el.getAttribute("data-action") ?? "").split(/\s+/).includes(item.id)) continue;
    const area = areas.find(([selector]) => el.closest(selector));
    if (!area) continue;
    const name = buttonName(el);
    const pane = item.id.startsWith("settings.") && item.id !== "settings.open";
    routes.push({ how: t(area[1]), what: pane ? t(routeTexts.thenPane, { button: name, pane: label }) : name });
  }
  if (item.where && !noMenu.has(item.where)) routes.push({ how: t(item.where), what: item.menuItem ? t(item.menuItem) : label });
  if (contextLabels.includes(label)) routes.push({ how: t(routeTexts.rightClick), what: label });
  return routes;
}
