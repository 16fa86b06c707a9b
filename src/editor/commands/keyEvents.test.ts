import { describe, expect, it } from "vitest";
import { chordMatches, chordOfEvent, LayoutTracking, lyxKeyName, type KeyPress } from "./keyEvents";
import { parseLyxChord } from "./keyNotation";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...mods,
});
const ctrl = { ctrlKey: true };

describe("matching a press against a chord", () => {
  it.each([
    ["C-c", press("ב", "KeyC", ctrl), true, true],
    ["C-c", press("c", "KeyC", ctrl), true, true],
    ["C-c", press("c", "KeyC", { ...ctrl, shiftKey: true }), true, false],
    ["C-c", press("c", "KeyC"), true, false],
    ["C-c", press("c", "KeyC", { ...ctrl, altKey: true }), true, false],
    // Caps Lock: the key types "N" without Shift.
    ["C-S-N", press("N", "KeyN", ctrl), true, false],
    ["C-S-N", press("N", "KeyN", ctrl), false, true],
    ["C-S-N", press("n", "KeyN", ctrl), false, false],
    ["C-S-N", press("N", "KeyN", { ...ctrl, shiftKey: true }), true, true],
    ["S-Y", press("Y", "KeyY"), true, true],
    ["y", press("Y", "KeyY"), true, false],
    ["y", press("y", "KeyY"), true, true],
    ["S-Y", press("y", "KeyY", { shiftKey: true }), true, false],
    ["~S-1", press("!", "Digit1", { shiftKey: true }), true, true],
    ["~S-1", press("1", "Digit1"), true, true],
    ["S-at", press("@", "Digit2", { shiftKey: true }), true, true],
    ["M-m", press("µ", "KeyM", { altKey: true }), true, true],
    ["M-minus", press("-", "Minus", { altKey: true }), true, true],
    ["C-space", press(" ", "Space", ctrl), true, true],
    ["M-Up", press("ArrowUp", "ArrowUp", { altKey: true }), true, true],
    ["C-Return", press("Enter", "Enter", ctrl), true, true],
    ["~C-~M-~S-backslash", press("\\", "Backslash", ctrl), true, true],
  ] as const)("%s and %o (strict: %s): %s", (text, e, strict, matches) => {
    expect(chordMatches(parseLyxChord(text, "cua"), e, strict, new LayoutTracking())).toBe(matches);
  });

  it("reads the Latin character of a key's position once the keyboard types Hebrew", () => {
    const layout = new LayoutTracking();
    expect(lyxKeyName(press(".", "Slash"), layout)).toBe("period");
    layout.note(press("ש", "KeyA"));
    expect([layout.latin, layout.hebrewSeen]).toEqual([false, true]);
    expect(lyxKeyName(press(".", "Slash"), layout)).toBe("slash");
    expect(lyxKeyName(press("ב", "KeyC", ctrl), layout)).toBe("c");
    expect(chordMatches(parseLyxChord("M-m g S-Y".split(" ")[2], "cua"), press("ט", "KeyY", { shiftKey: true }), true, layout)).toBe(true);
    layout.note(press("a", "KeyA"));
    expect(layout.latin).toBe(true);
  });

  it.each([
    [press(".", "Slash"), false],
    [press(",", "Quote"), false],
    [press("/", "KeyQ"), false],
    [press("]", "BracketLeft", ctrl), false],
    [press("A", "KeyA", { shiftKey: true }), true],
    [press("(", "Digit0"), true],
  ])("after %o the keyboard types Latin: %s", (e, latin) => {
    const layout = new LayoutTracking();
    layout.note(e);
    expect(layout.latin).toBe(latin);
  });
});

describe("recording a press as a chord", () => {
  it.each([
    [press("n", "KeyN", { ...ctrl, shiftKey: true }), "cua", "C-S-n"],
    [press("m", "KeyM", { metaKey: true, shiftKey: true }), "mac", "C-S-m"],
    [press("m", "KeyM", { ctrlKey: true }), "mac", "M-m"],
    [press("F7", "F7"), "cua", "f7"],
    [press("Shift", "ShiftLeft", { shiftKey: true }), "cua", null],
    [press("s", "KeyS", { metaKey: true }), "cua", null],
  ] as const)("%o in the %s map is %s", (e, flavour, text) => {
    expect(chordOfEvent(e, flavour, new LayoutTracking())).toBe(text);
  });
});
