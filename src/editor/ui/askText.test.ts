import { describe, expect, it } from "vitest";
import type { AskField } from "./askStore";
import { canConfirm, confirmedText } from "./askText";

const line: AskField = {};
const optional: AskField = { optional: true };
const lines: AskField = { multiline: true };

describe("an answer on the ask card", () => {
  it.each<[string, AskField | undefined, string, boolean, string]>([
    // name, field, typed, may confirm, confirmed text
    ["no field", undefined, "", true, ""],
    ["one line with spaces around", line, "  Chapter 2 \t", true, "Chapter 2"],
    ["only spaces in a required field", line, "   ", false, ""],
    ["an empty required field", line, "", false, ""],
    ["an empty optional field", optional, "", true, ""],
    ["only spaces in an optional field", optional, "  ", true, ""],
    ["lines ending in blank lines", lines, "\\usepackage{a}\n  \\usepackage{b}\n\n  \n", true, "\\usepackage{a}\n  \\usepackage{b}"],
    ["lines keep their leading indentation", lines, "  indented\n", true, "  indented"],
    ["only blank lines in a required field", lines, "\n\n  ", false, ""],
  ])("%s", (_name, field, typed, allowed, text) => {
    expect(canConfirm(field, typed)).toBe(allowed);
    expect(confirmedText(field, typed)).toBe(text);
  });
});
