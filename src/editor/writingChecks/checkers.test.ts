import { describe, expect, it, vi } from "vitest";
import { EditorState } from "prosemirror-state";
import type { Native } from "../native/bridge";
import { forgetSpeller, hebrewSpeller } from "./checkers";
import { documentHasArabic, documentHasHebrew } from "./documentLanguages";
import { docOf, p } from "./testing";

function nativeAnswering(answer: () => Promise<unknown>, isDesktop = true): Native {
  return { isDesktop, invoke: vi.fn(answer), invokeBytes: vi.fn(), listenNative: vi.fn() } as unknown as Native;
}

describe("the Hebrew speller's status", () => {
  it("is asked once per run, again after forgetting, and is nothing when the call fails or outside the desktop", async () => {
    forgetSpeller();
    const native = nativeAnswering(async () => [false, "Install Hunspell and its Hebrew dictionary (he_IL)."]);
    expect(await hebrewSpeller(native)).toEqual({ available: false, hint: "Install Hunspell and its Hebrew dictionary (he_IL)." });
    await hebrewSpeller(native);
    expect(native.invoke).toHaveBeenCalledTimes(1);
    expect(vi.mocked(native.invoke).mock.calls[0]).toEqual(["hebrew_speller"]);
    forgetSpeller();
    expect(await hebrewSpeller(nativeAnswering(async () => Promise.reject(new Error("gone"))))).toBeNull();
    forgetSpeller();
    const browser = nativeAnswering(async () => [true, ""], false);
    expect(await hebrewSpeller(browser)).toBeNull();
    expect(browser.invoke).not.toHaveBeenCalled();
    forgetSpeller();
  });
});

describe("whether a document holds Hebrew or Arabic", () => {
  it.each([
    [["Only English here."], false, false],
    [["English with one word שלום in it."], false, false],
    [["English.", "הוא כתב מכתב"], true, false],
    [["كتب رسالة طويلة"], false, true],
    [["כתב", "كتب رسالة"], true, true],
  ])("%j: Hebrew %s, Arabic %s", (texts, hebrew, arabic) => {
    const state = EditorState.create({ doc: docOf(...texts.map((t) => p(t))) });
    expect([documentHasHebrew(state), documentHasArabic(state)]).toEqual([hebrew, arabic]);
  });
});
