// The document's code theme as the colours its programs print in.
import { describe, expect, it } from "vitest";
import { mixColours, themeColours } from "./codeTheme";

describe("code theme colours", () => {
  const seven = { background: "#FDF6E3", text: "#586e75", keyword: "#859900", command: "#268bd2", string: "#2aa198", number: "#d33682", comment: "#93a1a1" };
  it.each([
    ["no theme", null, null],
    ["the default preset", { preset: "default" }, null],
    ["an unknown preset", { preset: "sepia" }, null],
    ["a preset", { preset: "monokai" }, "#272822"],
    ["custom colours, any case", { preset: "custom", colors: seven }, "#fdf6e3"],
    ["custom colours with one missing", { preset: "custom", colors: { ...seven, comment: undefined } }, null],
    ["custom colours with one malformed", { preset: "custom", colors: { ...seven, text: "#58e75" } }, null],
  ])("%s", (_, theme, background) => expect(themeColours(theme)?.background ?? null).toBe(background));

  it("mixes a share of one colour over another, channel by channel", () => {
    expect(mixColours("#000000", 0.82, "#ffffff")).toBe("#2e2e2e");
    // 171·0.2 + 40·0.8 = 66.2, 178·0.2 + 44·0.8 = 70.8, 191·0.2 + 52·0.8 = 79.8.
    expect(mixColours("#abb2bf", 0.2, "#282c34")).toBe("#424750");
  });
});
