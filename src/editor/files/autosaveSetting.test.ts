import { describe, expect, it } from "vitest";
import { AUTOSAVE_KEY, autosaveInterval, autosaveSetting } from "./autosaveSetting";

const stored = (value: string | null) => ({ getItem: (k: string) => (k === AUTOSAVE_KEY ? value : null), setItem() {} });

describe("the autosave setting", () => {
  it.each<[string, string | null, { on: boolean; pace: string }]>([
    ["missing", null, { on: true, pace: "regular" }],
    ["not JSON", "{on:", { on: true, pace: "regular" }],
    ["not an object", "7", { on: true, pace: "regular" }],
    ["off and eager", '{"on":false,"pace":"eager"}', { on: false, pace: "eager" }],
    ["off only when stored as false", '{"on":0,"pace":"relaxed"}', { on: true, pace: "relaxed" }],
    ["an unknown pace", '{"on":true,"pace":"sometimes"}', { on: true, pace: "regular" }],
  ])("%s", (_what, value, expected) => {
    expect(autosaveSetting(stored(value))).toEqual(expected);
  });

  it("gives each pace its interval, and an unknown one 20 s", () => {
    const paces = ["relaxed", "regular", "eager", "lazy"] as const;
    expect(paces.map((pace) => autosaveInterval({ pace: pace as "regular" }))).toEqual([60_000, 20_000, 5_000, 20_000]);
  });
});
