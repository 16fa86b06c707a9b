import { describe, expect, it } from "vitest";
import { hebrewKeysToLatin, latinKeysOn, latinText, shiftedLatin } from "./latinKeys";

const press = (key: string, code: string, shiftKey = false) => ({ key, code, shiftKey });

describe("Latin keys in formulas", () => {
  it.each([
    ["the key of a on a Hebrew keyboard", "ש", press("ש", "KeyA"), "a"],
    ["the key of t", "א", press("א", "KeyT"), "t"],
    ["the comma's key", "ת", press("ת", "Comma"), ","],
    ["an Arabic keyboard's key of a", "ش", press("ش", "KeyA"), "a"],
    ["a Latin keyboard stays as it types", "q", press("q", "KeyQ"), "q"],
    ["a backslash stays", "\\", press("\\", "Backslash"), "\\"],
    ["text that is not the last key's: its Hebrew letters by their keys", "שלום", press("ם", "KeyO"), "akuo"],
    ["text without a key press", "קר", null, "er"],
    ["other characters are kept", "α+ש", null, "α+a"],
  ])("%s", (_name, text, last, want) => {
    expect(latinText(text, last)).toBe(want);
  });

  it("types the capital of a Shift+letter on another keyboard only", () => {
    expect(shiftedLatin(press("ש", "KeyA", true))).toBe("A");
    expect(shiftedLatin(press("A", "KeyA", true))).toBeNull();
    expect(shiftedLatin(press("ש", "KeyA", false))).toBeNull();
    expect(shiftedLatin({ ...press("ש", "KeyA", true), ctrlKey: true })).toBeNull();
  });

  it("maps every letter of the table and keeps the rest", () => {
    expect(hebrewKeysToLatin("קראטוןםפשדגכעיחלךזסבהנמצףתץ")).toBe("ertyuiopasdfghjklzxcvbnm;,.");
  });

  it.each([["off", false], ["on", true], [null, true], ["no", true]])("the stored %j is %j", (stored, on) => {
    expect(latinKeysOn({ getItem: () => stored })).toBe(on);
  });
});
