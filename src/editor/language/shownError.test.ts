import { afterEach, describe, expect, it } from "vitest";
import { CodedError, nativeError } from "../native/errors";
import { shownError } from "./shownError";
import { setLanguage } from "./uiLanguage";

afterEach(() => setLanguage("en"));

describe("a failure as the user reads it", () => {
  it.each([
    ["the page's own failure in the table's words is translated, its name isolated", CodedError.of("not_utf8", { name: "notes.tex" }), "\u2068notes.tex\u2069 אינו שמור כטקסט \u2066UTF-8\u2069, ולכן אי אפשר לקרוא אותו."],
    ["a native failure keeps the system's words", nativeError({ code: "not_utf8", message: "notes.tex is not saved as UTF-8 text, so it cannot be read." }), "notes.tex is not saved as UTF-8 text, so it cannot be read."],
    ["a failure of no kind keeps its words", new Error("Disk full"), "Disk full"],
  ])("%s", (_name, error, expected) => {
    setLanguage("he");
    expect(shownError(error)).toBe(expected);
  });

  it("reads as the table's sentence in English", () => {
    expect(shownError(CodedError.of("not_utf8", { name: "notes.tex" }))).toBe("notes.tex is not saved as UTF-8 text, so it cannot be read.");
  });
});
