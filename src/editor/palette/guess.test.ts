import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createGuesser, type GuessRow } from "./guess";
import { orderRows, type PaletteGuess } from "./contents";
import type { PaletteItem } from "./item";
import type { PaletteMatch } from "./scorer";

const rows: GuessRow[] = [{ id: "layout.Theorem", label: "Theorem" }, { id: "mark.bold", label: "Bold" }];

/// A guesser whose model answers each query when told to.
function setup(on = true) {
  const asked: { query: string; answer: (id: string) => void; fail: () => void }[] = [];
  const states: (PaletteGuess | null)[] = [];
  const model = vi.fn((query: string) => new Promise<string>((answer, fail) => asked.push({ query, answer, fail: () => fail(new Error("down")) })));
  const g = createGuesser(model, () => on, (s) => states.push(s));
  return { g, asked, states, model };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("the model's guess", () => {
  it("is asked 320 ms after the last change, and only with 3 characters or more", async () => {
    const { g, model, asked } = setup();
    g.change("ma", true, () => rows);
    await vi.advanceTimersByTimeAsync(1000);
    expect(model).not.toHaveBeenCalled();
    g.change("mak", true, () => rows);
    await vi.advanceTimersByTimeAsync(200);
    g.change("make", true, () => rows);
    await vi.advanceTimersByTimeAsync(319);
    expect(model).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(asked.map((a) => a.query)).toEqual(["make"]);
    expect(g.state).toEqual({ for: "make", id: null, asking: true });
  });

  it("is not asked in a prefix mode, with guessing off, or with nothing to choose from", async () => {
    for (const [modeless, on, offered] of [[false, true, rows], [true, false, rows], [true, true, []]] as const) {
      const { g, model } = setup(on);
      g.change("make this a theorem", modeless, () => offered);
      await vi.advanceTimersByTimeAsync(400);
      expect(model).not.toHaveBeenCalled();
      expect(g.state).toBeNull();
    }
  });

  it("drops an older answer once a newer query came", async () => {
    const { g, asked } = setup();
    g.change("make this a theorem", true, () => rows);
    await vi.advanceTimersByTimeAsync(320);
    g.change("make this bold", true, () => rows);
    asked[0].answer("layout.Theorem");
    await vi.advanceTimersByTimeAsync(0);
    expect(g.state).toBeNull();
    await vi.advanceTimersByTimeAsync(320);
    asked[1].answer("mark.bold");
    await vi.advanceTimersByTimeAsync(0);
    expect(g.state).toEqual({ for: "make this bold", id: "mark.bold", asking: false });
  });

  it("keeps nothing of an answer that is not an offered id, nor of a failure", async () => {
    for (const end of ["edit.deleteEverything", "fail"] as const) {
      const { g, asked } = setup();
      g.change("make this a theorem", true, () => rows);
      await vi.advanceTimersByTimeAsync(320);
      if (end === "fail") asked[0].fail();
      else asked[0].answer(end);
      await vi.advanceTimersByTimeAsync(0);
      expect(g.state).toBeNull();
    }
  });
});

describe("the guess among the rows", () => {
  const item = (id: string, label: string, kind: PaletteItem["kind"] = "command"): PaletteItem => ({ id, kind, label, run: () => true });
  const theorem = item("layout.Theorem", "Theorem", "layout");
  const bold = item("mark.bold", "Bold");
  const items = [bold, theorem];
  const match = (i: PaletteItem, score: number): PaletteMatch => ({ item: i, score, kind: "word", matched: i.label, spans: [] });

  it("puts a guessed id the rows did not match on top with score 3000", () => {
    const out = orderRows([match(bold, 500)], "make this a theorem", { for: "make this a theorem", id: "layout.Theorem", asking: false }, items);
    expect(out[0]).toMatchObject({ group: "What you probably meant", match: { score: 3000, item: { id: "layout.Theorem", kind: "guess" } } });
    expect(out[1].match.item.id).toBe("mark.bold");
  });

  it("shows no guess when the query was found in the document's text", () => {
    const found = { item: { id: "find.at.3.t", kind: "find" as const, label: "a theorem", run: () => true }, score: 2000, kind: "exact" as const, matched: "", spans: [] };
    const out = orderRows([found, match(bold, 500)], "theorem", { for: "theorem", id: "layout.Theorem", asking: false }, items);
    expect(out.map((r) => r.match.item.kind)).not.toContain("guess");
    expect(out[0].group).toBe("In this document");
  });

  it("shows no guess that was made for another query", () => {
    const out = orderRows([match(bold, 500)], "make it bold", { for: "make", id: "layout.Theorem", asking: false }, items);
    expect(out.map((r) => r.match.item.id)).toEqual(["mark.bold"]);
  });
});
