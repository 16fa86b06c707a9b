import { describe, expect, it } from "vitest";
import { builtinKeyMaps } from "../commands/keyMaps";
import type { KeyPress } from "../commands/keyEvents";
import { globalKeyAction, type GlobalKeyContext } from "./globalKeys";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, code, ctrlKey: true, altKey: false, shiftKey: false, metaKey: false, ...mods,
});
const plain = (key: string, code: string, mods: Partial<KeyPress> = {}) => press(key, code, { ctrlKey: false, ...mods });

const window: GlobalKeyContext = {
  mac: false, documents: 1, hasActive: true, focusOnBody: false, noticesShowing: false, startsUserBinding: false,
};

describe("the window's keys", () => {
  it.each<[string, KeyPress, Partial<GlobalKeyContext>, unknown]>([
    ["Ctrl+S", press("s", "KeyS"), {}, { do: "save" }],
    ["Ctrl+Shift+S", press("S", "KeyS", { shiftKey: true }), {}, { do: "saveAs" }],
    ["Ctrl+S on a Hebrew layout", press("ד", "KeyS"), {}, { do: "save" }],
    ["Ctrl with the key typing s on a Dvorak layout", press("s", "Semicolon"), {}, { do: "save" }],
    ["Ctrl with the key at S's place typing o on a Dvorak layout", press("o", "KeyS"), {}, { do: "open" }],
    ["Ctrl+S without a document", press("s", "KeyS"), { hasActive: false }, null],
    ["Ctrl+Alt+S (AltGr on some layouts)", press("s", "KeyS", { altKey: true }), {}, null],
    ["S alone", plain("s", "KeyS"), {}, null],
    ["Ctrl+S on a Mac", press("s", "KeyS"), { mac: true }, null],
    ["Command+S on a Mac", press("s", "KeyS", { ctrlKey: false, metaKey: true }), { mac: true }, { do: "save" }],
    ["Ctrl+S beginning a user's binding", press("s", "KeyS"), { startsUserBinding: true }, null],
    ["Ctrl+O", press("o", "KeyO"), { hasActive: false }, { do: "open" }],
    ["Ctrl+N", press("n", "KeyN"), {}, { do: "new" }],
    ["Ctrl+T", press("t", "KeyT"), {}, { do: "new" }],
    ["Ctrl+W on a Hebrew layout", press("'", "KeyW"), {}, { do: "close" }],
    ["Ctrl+P", press("p", "KeyP"), {}, { do: "exportPdf" }],
    ["Ctrl+F", press("f", "KeyF"), {}, { do: "find" }],
    ["Ctrl+G", press("g", "KeyG"), {}, { do: "goToPage" }],
    ["Ctrl+K", press("k", "KeyK"), {}, { do: "palette" }],
    ["Ctrl+Shift+K", press("K", "KeyK", { shiftKey: true }), {}, null],
    ["Ctrl+,", press(",", "Comma"), {}, { do: "settings" }],
    ["Ctrl+Shift+C", press("C", "KeyC", { shiftKey: true }), {}, { do: "copyLatex" }],
    ["Ctrl+C", press("c", "KeyC"), {}, null],
    ["Ctrl+Z on the page's body", press("z", "KeyZ"), { focusOnBody: true }, { do: "undo" }],
    ["Ctrl+Shift+Z on the page's body", press("Z", "KeyZ", { shiftKey: true }), { focusOnBody: true }, { do: "redo" }],
    ["Ctrl+Y on the page's body", press("y", "KeyY"), { focusOnBody: true }, { do: "redo" }],
    ["Ctrl+Z in a field", press("z", "KeyZ"), {}, null],
    ["Ctrl+Tab with one document", press("Tab", "Tab"), {}, null],
    ["Ctrl+Tab with two", press("Tab", "Tab"), { documents: 2 }, { do: "tab", by: 1 }],
    ["Ctrl+Shift+Tab with two", press("Tab", "Tab", { shiftKey: true }), { documents: 2 }, { do: "tab", by: -1 }],
    ["Ctrl+3", press("3", "Digit3"), {}, { do: "tabAt", index: 2 }],
    ["Ctrl+9", press("9", "Digit9"), {}, { do: "tabAt", index: Number.POSITIVE_INFINITY }],
    ["Ctrl+Shift+3", press("#", "Digit3", { shiftKey: true }), {}, null],
    ["Ctrl+PageDown with two", press("PageDown", "PageDown"), { documents: 2 }, { do: "tab", by: 1 }],
    ["Ctrl+Shift+PageUp with two", press("PageUp", "PageUp", { shiftKey: true }), { documents: 2 }, { do: "moveTab", by: -1 }],
    ["Ctrl+=", press("=", "Equal"), {}, { do: "zoom", id: "view.zoomIn" }],
    ["Ctrl++ on the number pad", press("+", "NumpadAdd"), {}, { do: "zoom", id: "view.zoomIn" }],
    ["Ctrl+_", press("_", "Minus", { shiftKey: true }), {}, { do: "zoom", id: "view.zoomOut" }],
    ["Ctrl+0", press("0", "Digit0"), {}, { do: "zoom", id: "view.zoomReset" }],
    ["F11", plain("F11", "F11"), {}, { do: "fullscreen" }],
    ["Shift+F11", plain("F11", "F11", { shiftKey: true }), {}, null],
    ["F6 with a notice showing", plain("F6", "F6"), { noticesShowing: true }, { do: "notices" }],
    ["F6", plain("F6", "F6"), {}, { do: "pane", by: 1 }],
    ["Shift+F6", plain("F6", "F6", { shiftKey: true }), { noticesShowing: true }, { do: "pane", by: -1 }],
    ["Ctrl+F6", press("F6", "F6"), {}, null],
  ])("%s", (_name, e, ctx, action) => {
    expect(globalKeyAction(e, { ...window, ...ctx })).toEqual(action);
  });
});

describe("the keys of Put a bookmark here (Ctrl+Shift+digit)", () => {
  it("are taken neither by the key maps nor by the window's own keys, which would come before the editor's", () => {
    const taken = builtinKeyMaps.cua.filter((b) => /^C-S-[1-9]$|^S-C-[1-9]$/.test(b.key));
    expect(taken).toEqual([]);
    const ctx = { ...window, documents: 2 };
    for (let n = 1; n <= 9; n++) {
      const press = { key: "!@#$%^&*("[n - 1], code: `Digit${n}`, ctrlKey: true, shiftKey: true, altKey: false, metaKey: false };
      expect(globalKeyAction(press, ctx), `Ctrl+Shift+${n}`).toBeNull();
    }
  });
});
