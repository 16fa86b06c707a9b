// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { setLanguage } from "../language/uiLanguage";
import type { PaletteItem } from "./item";
import { commandRoutes } from "./routes";

const item = (over: Partial<PaletteItem>): PaletteItem => ({ id: "mark.bold", kind: "command", label: "Bold", where: "Toolbar", keys: "Ctrl+B", ...over });

/// A window with a toolbar, its ⋯ menu, a status bar and a side bar.
function windowOf(html: string): HTMLElement {
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

describe("the ways to reach a command", () => {
  afterEach(() => setLanguage("en"));
  const root = windowOf(`
    <div class="toolbar"><button data-action="mark.bold mark.italic" aria-label="Bold"></button>
      <div class="toolbar-more"><button data-action="insert.footnote">Footnote</button></div></div>
    <div class="status-bar"><button data-action="settings.appearance settings.open" title="Settings"></button></div>
    <div class="activity-bar"><button data-action="panel.outline" title="Outline"></button></div>
    <button data-action="mark.bold">Stray</button>`);

  it.each([
    ["a toolbar command with keys: the palette, its keys, its button; no menu named Toolbar",
      item({}), [], [["Here — type what you want", "Bold"], ["Press", "Ctrl+B"], ["In the toolbar", "Bold"]]],
    ["a command under ⋯ and in its menu, and in the menu at the caret",
      item({ id: "insert.footnote", label: "Footnote", where: "Insert", keys: undefined }), ["Footnote"],
      [["Here — type what you want", "Footnote"], ["Under ⋯ in the toolbar", "Footnote"], ["Insert", "Footnote"], ["Right-click it", "Footnote"]]],
    ["a Settings page: the button, then the page; no menu named Settings",
      item({ id: "settings.appearance", label: "Appearance", where: "Settings", keys: undefined, kind: "setting" }), [],
      [["Here — type what you want", "Appearance"], ["In the status bar", "Settings, then Appearance"]]],
    ["Settings itself is the button alone",
      item({ id: "settings.open", label: "Settings", where: "Document", keys: "Ctrl+,", kind: "setting" }), [],
      [["Here — type what you want", "Settings"], ["Press", "Ctrl+,"], ["In the status bar", "Settings"], ["Document", "Settings"]]],
    ["a menu item of its own, and a side bar button",
      item({ id: "panel.outline", label: "Outline", where: "View", keys: undefined, menuItem: "Look" }), [],
      [["Here — type what you want", "Outline"], ["In the side bar", "Outline"], ["View", "Look"]]],
  ] as const)("%s", (_what, it, context, want) => {
    expect(commandRoutes(it, { root, contextLabels: context }).map((r) => [r.how, r.what])).toEqual(want);
  });

  it("speaks the interface language", () => {
    setLanguage("he");
    const routes = commandRoutes(item({ id: "insert.footnote", label: "Footnote", where: "Insert", keys: undefined }), { root });
    expect(routes[0].how).toBe("כאן — הקלידו את מה שאתם רוצים");
    expect(routes.at(-1)!.what).not.toBe("Footnote");
  });
});
