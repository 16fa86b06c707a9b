import { describe, expect, it } from "vitest";
import { fileKeyAction, type KeyPress } from "./fileKeys";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, code, ctrlKey: true, shiftKey: false, altKey: false, ...mods,
});

describe("file keys", () => {
  it.each([
    ["Ctrl+S", press("s", "KeyS"), "save"],
    ["Ctrl+Shift+S", press("S", "KeyS", { shiftKey: true }), "saveAs"],
    ["Ctrl+O", press("o", "KeyO"), "open"],
    ["Ctrl+S on a Hebrew layout", press("ד", "KeyS"), "save"],
    ["Ctrl+O on an Arabic layout", press("خ", "KeyO"), "open"],
    ["Ctrl with the key typing s on a Dvorak layout", press("s", "Semicolon"), "save"],
    ["Ctrl with the key at S's place typing o on a Dvorak layout", press("o", "KeyS"), "open"],
    ["S without Ctrl", press("s", "KeyS", { ctrlKey: false }), null],
    ["Ctrl+Alt+S", press("s", "KeyS", { altKey: true }), null],
    ["Ctrl+Shift+O", press("O", "KeyO", { shiftKey: true }), null],
    ["Ctrl+P", press("p", "KeyP"), "exportPdf"],
    ["Ctrl+P on a Hebrew layout", press("פ", "KeyP"), "exportPdf"],
    ["Ctrl+Shift+P", press("P", "KeyP", { shiftKey: true }), null],
    ["Ctrl+Z", press("z", "KeyZ"), null],
    ["Ctrl+N", press("n", "KeyN"), "new"],
    ["Ctrl+W on a Hebrew layout", press("'", "KeyW"), "close"],
    ["Ctrl+Shift+W", press("W", "KeyW", { shiftKey: true }), null],
  ])("%s", (_name, event, action) => {
    expect(fileKeyAction(event)).toBe(action);
  });
});
