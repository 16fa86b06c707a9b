import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FormulaHint, type HintHole, hintDelayMs, readsAsFormula } from "./formulaHint";

// A formula as the hint sees it: the text around the caret, what was
// inserted, what is shown, and the questions asked with a way to answer each.
function formula(automatic = true) {
  const state = { hole: { prefix: "x^2+", suffix: "" } as HintHole | null, inserted: [] as string[], shown: null as string | null };
  const asked: { prefix: string; suffix: string; answer(text: string): Promise<void>; fail(): Promise<void> }[] = [];
  const hint = new FormulaHint({
    hole: () => state.hole,
    insertLatex: (latex) => void state.inserted.push(latex),
    show: (text) => void (state.shown = text),
    automatic: () => automatic,
    complete: (prefix, suffix) => new Promise<string>((resolve, reject) => {
      asked.push({ prefix, suffix, answer: async (t) => { resolve(t); await Promise.resolve(); await Promise.resolve(); }, fail: async () => { reject(new Error("not available")); await Promise.resolve(); await Promise.resolve(); } });
    }),
  });
  return { state, asked, hint };
}

describe("the formula hint", () => {
  beforeEach(() => { vi.useFakeTimers(); });
  afterEach(() => { vi.useRealTimers(); });

  it("asks once the typing has rested, and Tab inserts the answer", async () => {
    const { state, asked, hint } = formula();
    hint.bump();
    vi.advanceTimersByTime(hintDelayMs - 1);
    hint.bump();
    vi.advanceTimersByTime(hintDelayMs - 1);
    expect(asked).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(asked.map((a) => [a.prefix, a.suffix])).toEqual([["x^2+", ""]]);
    await asked[0].answer(" 2x+1 ");
    expect(state.shown).toBe("2x+1");
    expect(hint.take()).toBe(true);
    expect(state.inserted).toEqual(["2x+1"]);
    expect(state.shown).toBeNull();
  });

  it("does not ask on its own with the automatic help off, only when asked", () => {
    const { asked, hint } = formula(false);
    hint.bump();
    vi.advanceTimersByTime(hintDelayMs * 2);
    expect(asked).toHaveLength(0);
    hint.now();
    expect(asked).toHaveLength(1);
  });

  it.each([
    ["the text around the caret changed meanwhile", "2x", (s: { hole: HintHole | null }) => { s.hole = { prefix: "x^2+y", suffix: "" }; }],
    ["a selection was made meanwhile", "2x", (s: { hole: HintHole | null }) => { s.hole = null; }],
    ["the answer is blank", "  ", () => {}],
    ["the answer is a sentence", "Sure, here is the rest of it", () => {}],
    ["the answer does not read", "\\frac{1}{", () => {}],
    ["the answer is markup", "<b>2x</b>$", () => {}],
  ])("shows nothing when %s", async (_name, answer, meanwhile) => {
    const { state, asked, hint } = formula();
    hint.now();
    meanwhile(state);
    await asked[0].answer(answer);
    expect(state.shown).toBeNull();
    expect(hint.offer()).toBe("");
    expect(hint.take()).toBe(false);
  });

  it("shows nothing while the assistant cannot answer, and asks again afterwards", async () => {
    const { state, asked, hint } = formula();
    hint.now();
    hint.now();
    expect(asked).toHaveLength(1);
    await asked[0].fail();
    expect(state.shown).toBeNull();
    hint.now();
    expect(asked).toHaveLength(2);
  });

  it("asks nothing when the caret cell is blank", () => {
    const { state, asked, hint } = formula();
    state.hole = null;
    hint.now();
    expect(asked).toHaveLength(0);
  });

  it("tells formulas from other answers", () => {
    expect(["x^{2}", "\\frac{a}{b}", "\\text{if } x>0", "\\sin x"].every(readsAsFormula)).toBe(true);
    expect(["the rest is", "$x$", "a\nb", "\\begin{x"].some(readsAsFormula)).toBe(false);
  });
});
