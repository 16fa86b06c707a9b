import { describe, expect, it } from "vitest";
import { formatChords, normalizedKey, parseLyxChord, parseLyxKeys, readShownChord } from "./keyNotation";
import { flavourOf, platformOf, type KeyPlatform } from "./keyPlatform";

describe("reading key texts", () => {
  it.each([
    ["C-S-N", "cua", { ctrl: true, alt: false, shift: true, meta: false, key: "n" }],
    ["C-S-N", "mac", { ctrl: false, alt: false, shift: true, meta: true, key: "n" }],
    ["M-m", "mac", { ctrl: true, alt: false, shift: false, meta: false, key: "m" }],
    ["A-space", "mac", { ctrl: false, alt: true, shift: false, meta: false, key: "space" }],
    ["~S-M-quotedbl", "cua", { ctrl: false, alt: true, shift: "either", meta: false, key: "quotedbl" }],
    ["~C-~M-~S-backslash", "cua", { ctrl: "either", alt: "either", shift: "either", meta: false, key: "backslash" }],
    ["M--", "cua", { ctrl: false, alt: true, shift: false, meta: false, key: "minus" }],
    ["C-Return", "cua", { ctrl: true, alt: false, shift: false, meta: false, key: "return" }],
    ["S", "cua", { ctrl: false, alt: false, shift: false, meta: false, key: "s" }],
  ] as const)("%s in the %s map", (text, flavour, chord) => {
    expect(parseLyxChord(text, flavour)).toEqual(chord);
  });

  it.each([
    ["S-N", "S-n", "cua", true],
    ["M-x", "A-x", "cua", true],
    ["M-x", "A-x", "mac", false],
    ["C-M-b", "M-C-b", "cua", true],
    ["  M-m   g  S-Y ", "M-m g S-y", "cua", true],
    ["M-m g", "M-m G", "cua", true],
    ["C-x", "C-S-x", "cua", false],
  ] as const)("%s and %s are one binding in the %s map: %s", (a, b, flavour, same) => {
    expect(normalizedKey(a, flavour) === normalizedKey(b, flavour)).toBe(same);
  });
});

describe("showing keys in the platform's notation", () => {
  it.each<[string, KeyPlatform, string]>([
    ["M-m g S-Y", "windows", "Alt+M G Shift+Y"],
    ["C-S-M", "linux", "Ctrl+Shift+M"],
    ["C-S-M", "mac", "⌘⇧M"],
    ["M-m g S-Y", "mac", "⌃M G ⇧Y"],
    ["C-A-space", "mac", "⌥⌘Space"],
    ["C-Return", "linux", "Ctrl+Return"],
    ["C-Return", "mac", "⌘↩"],
    ["M-S-Left", "linux", "Alt+Shift+←"],
    ["M-minus", "linux", "Alt+-"],
    ["C-S-underscore", "linux", "Ctrl+Shift+_"],
    ["~S-M-quotedbl", "linux", 'Alt+"'],
    ["F7", "linux", "F7"],
    ["M-p prior", "linux", "Alt+P prior"],
  ])("%s on %s is %s", (text, platform, shown) => {
    expect(formatChords(parseLyxKeys(text, flavourOf(platform)), platform)).toBe(shown);
  });

  it.each([
    ["Ctrl+Shift+M", { ctrl: true, alt: false, shift: true, meta: false, key: "m" }],
    ["Ctrl++", { ctrl: true, alt: false, shift: false, meta: false, key: "plus" }],
    ["Ctrl+−", { ctrl: true, alt: false, shift: false, meta: false, key: "minus" }],
    ["Cmd+Opt+Enter", { ctrl: false, alt: true, shift: false, meta: true, key: "return" }],
    ["Alt+Esc", { ctrl: false, alt: true, shift: false, meta: false, key: "escape" }],
  ])("reads %s back", (text, chord) => {
    expect(readShownChord(text)).toEqual(chord);
  });
});

describe("the platform", () => {
  it.each([
    ["MacIntel", "mac"],
    ["iPhone", "mac"],
    ["Win32", "windows"],
    ["Linux x86_64", "linux"],
    ["", "linux"],
  ] as const)("%s is %s", (text, platform) => {
    expect(platformOf(text)).toBe(platform);
  });
});
