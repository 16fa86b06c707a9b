import { describe, expect, it } from "vitest";
import { t } from "./t";

describe("t", () => {
  it.each([
    ["plain text", "Cancel", undefined, "Cancel"],
    ["a context label is not shown", "light|weight", undefined, "light"],
    ["placeholders filled", "What's new in {version}", { version: "1.7.0" }, "What's new in 1.7.0"],
    ["a count", "{n} more", { n: 3 }, "3 more"],
    ["a missing value stays visible", "Saved {name} in {folder}", { name: "a.tsrl" }, "Saved a.tsrl in {folder}"],
    ["context after placeholders", "{n} left|files", { n: 2 }, "2 left"],
  ])("%s", (_name, key, values, expected) => {
    expect(t(key, values)).toBe(expected);
  });
});
