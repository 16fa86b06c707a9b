// @vitest-environment jsdom
// The numbers drawn beside a displayed formula, from its decoration and
// the row centres its surface reports.
import { describe, expect, it } from "vitest";
import { drawEquationNumbers } from "./equationNumbers";

const drawn = (el: HTMLElement) =>
  [...el.querySelectorAll<HTMLElement>(".eq-num")].map((s) => ({ cls: s.className, top: s.style.top, text: s.textContent }));

describe("equation numbers beside a formula", () => {
  it.each([
    {
      name: "one a row, at the centres of the numbered rows",
      numbering: { number: "1", numbers: ["1", "", "2"] }, centres: [10, 30.004, 50.5],
      shown: [{ cls: "eq-num per-line", top: "10px", text: "(1)" }, { cls: "eq-num per-line", top: "50.5px", text: "(2)" }],
    },
    {
      name: "a multline's one number on its last row",
      numbering: { number: "4", numbers: ["", "", "4"] }, centres: [8, 24, 40],
      shown: [{ cls: "eq-num per-line", top: "40px", text: "(4)" }],
    },
    {
      name: "one for the whole formula when the surface reports no centres",
      numbering: { number: "1", numbers: ["1", "2"] }, centres: [],
      shown: [{ cls: "eq-num", top: "", text: "(1)" }],
    },
    {
      name: "one for the whole formula when the centres do not match the rows",
      numbering: { number: "1", numbers: ["1", "2"] }, centres: [5, 15, 25],
      shown: [{ cls: "eq-num", top: "", text: "(1)" }],
    },
    { name: "one for a formula of one row", numbering: { number: "7", numbers: ["7"] }, centres: [12], shown: [{ cls: "eq-num", top: "", text: "(7)" }] },
    { name: "none without a number", numbering: null, centres: [12], shown: [] },
  ])("$name", ({ numbering, centres, shown }) => {
    const el = document.createElement("span");
    // A number drawn before is replaced, never added to.
    drawEquationNumbers(el, { number: "9", numbers: ["9"] }, []);
    drawEquationNumbers(el, numbering, centres);
    expect(drawn(el)).toEqual(shown);
  });

  it("keeps its spans while nothing changes, and replaces them when a number moves", () => {
    const el = document.createElement("span");
    const render = el.appendChild(document.createElement("span"));
    const numbering = { number: "1", numbers: ["1", "2"] };
    drawEquationNumbers(el, numbering, [10, 30]);
    const first = [...el.querySelectorAll(".eq-num")];
    drawEquationNumbers(el, { ...numbering }, [10, 30]);
    const again = [...el.querySelectorAll(".eq-num")];
    expect(again.length).toBe(2);
    expect(again.every((span, i) => span === first[i])).toBe(true);
    expect(el.firstChild).toBe(render);
    drawEquationNumbers(el, numbering, [10, 34]);
    expect(el.querySelectorAll(".eq-num")[0]).not.toBe(first[0]);
    expect(drawn(el).map((d) => d.top)).toEqual(["10px", "34px"]);
  });
});
