import { describe, expect, it } from "vitest";
import type { KeyPress } from "../commands/keyEvents";
import { isBrowserKey } from "./browserKeys";

const key = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...mods,
});
const ctrl = { ctrlKey: true };
const cmd = { metaKey: true };

describe("the browser's own keys", () => {
  it.each<[string, KeyPress, boolean, boolean]>([
    ["F5", key("F5", "F5"), false, true],
    ["Ctrl+F5", key("F5", "F5", ctrl), false, true],
    ["Ctrl+R", key("r", "KeyR", ctrl), false, true],
    ["Ctrl+R on a Hebrew layout (the key types ר)", key("ר", "KeyR", ctrl), false, true],
    ["Ctrl+U and Ctrl+J", key("u", "KeyU", ctrl), false, true],
    ["Ctrl+J", key("j", "KeyJ", ctrl), false, true],
    ["Ctrl+Shift+I", key("I", "KeyI", { ctrlKey: true, shiftKey: true }), false, true],
    ["Ctrl+Shift+J", key("J", "KeyJ", { ctrlKey: true, shiftKey: true }), false, true],
    ["Ctrl+Shift+C", key("C", "KeyC", { ctrlKey: true, shiftKey: true }), false, true],
    ["Command+R on a Mac", key("r", "KeyR", cmd), true, true],
    ["Alt+Left", key("ArrowLeft", "ArrowLeft", { altKey: true }), false, true],
    ["Alt+Right", key("ArrowRight", "ArrowRight", { altKey: true }), false, true],
    // Near misses: keys the editor and the typing keep.
    ["Ctrl+R on a Mac, where Control is no primary modifier", key("r", "KeyR", ctrl), true, false],
    ["Ctrl+Alt+R, AltGr's letters on some layouts", key("r", "KeyR", { ctrlKey: true, altKey: true }), false, false],
    ["Ctrl+Shift+R", key("R", "KeyR", { ctrlKey: true, shiftKey: true }), false, false],
    ["Ctrl+I without Shift (italics)", key("i", "KeyI", ctrl), false, false],
    ["Ctrl+C without Shift (copy)", key("c", "KeyC", ctrl), false, false],
    ["Alt+Left on a Mac (a word to the left)", key("ArrowLeft", "ArrowLeft", { altKey: true }), true, false],
    ["Ctrl+Alt+Left", key("ArrowLeft", "ArrowLeft", { altKey: true, ctrlKey: true }), false, false],
    ["a plain r", key("r", "KeyR"), false, false],
  ])("%s", (_name, press, mac, blocked) => {
    expect(isBrowserKey(press, mac)).toBe(blocked);
  });
});
