// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderFormula } from "./renderFormula";

describe("a formula the renderer cannot draw", () => {
  it.each([
    ["an unclosed group", "\\frac{a"],
    ["an unknown command", "\\undefinedcommand x"],
  ])("%s shows its source in a quiet frame with the reason on hover", (_name, latex) => {
    const into = document.createElement("span");
    expect(renderFormula(into, latex, { display: false, plain: latex })).toBe(true);
    const err = into.querySelector<HTMLElement>(".katex-error")!;
    expect(err.textContent).toBe(latex);
    expect(err.classList.contains("formula-unreadable")).toBe(true);
    // The renderer's own red would print as if it were the text.
    expect(err.style.color).toBe("");
    expect(err.title).toMatch(/\S/);
  });

  it("a formula it can draw is drawn, with no frame", () => {
    const into = document.createElement("span");
    expect(renderFormula(into, "x^2", { display: false, plain: "x^2" })).toBe(false);
    expect(into.querySelector(".katex-error, .formula-unreadable")).toBeNull();
  });
});
