import { describe, expect, it, vi } from "vitest";
import { bringBack, offerTexts, recoveryAge } from "./recoveryOffer";
import type { Kept, KeptSummary, RecoveryStore } from "./recoveryStore";

const MIN = 60_000;

describe("the age of a copy", () => {
  it.each<[number, string]>([
    [0, "moments ago"],
    [29_000, "moments ago"],
    [31_000, "a minute ago"],
    [59.4 * MIN, "59 minutes ago"],
    [59.6 * MIN, "an hour ago"],
    [89 * MIN, "an hour ago"],
    [91 * MIN, "2 hours ago"],
    [23.4 * 60 * MIN, "23 hours ago"],
    [23.6 * 60 * MIN, "a day ago"],
    [60 * 60 * MIN, "3 days ago"],
  ])("%d ms ago reads %j", (ago, text) => {
    expect(recoveryAge(1_000_000_000_000, 1_000_000_000_000 - ago)).toBe(text);
  });
});

describe("the offer's texts", () => {
  it("asks about one copy", () => {
    expect(offerTexts(1, 1)).toEqual({
      title: "Unsaved work was left behind",
      message: "This was never saved to a file. Bring it back?",
      selected: null,
      notNow: "Not now",
      discard: "Discard",
      bringBack: "Bring it back",
    });
  });
  it("counts the ticked ones of several", () => {
    expect(offerTexts(3, 2)).toMatchObject({
      message: "These were never saved to a file. Choose what to bring back — anything left unticked is discarded.",
      selected: "2 of 3 selected",
      bringBack: "Bring back 2",
    });
  });
});

describe("bringing copies back", () => {
  const copy = (id: string): Kept => ({ id, name: id, path: null, at: 1, doc: { type: "doc" } });
  const summary = ({ doc: _doc, ...rest }: Kept): KeptSummary => rest;

  function storeOf(readable: Record<string, Kept | null>) {
    const forgetAll = vi.fn(async () => {});
    const store: RecoveryStore = {
      keep: async () => {},
      forget: async () => {},
      pending: async () => [],
      read: async (entry) => readable[entry.id] ?? null,
      forgetAll,
    };
    return { store, forgetAll };
  }

  it("bringing back two of three opens the two and forgets all three", async () => {
    const { store, forgetAll } = storeOf({ a: copy("a"), b: copy("b"), c: copy("c") });
    const opened: string[] = [];
    const result = await bringBack(store, [summary(copy("a")), summary(copy("c"))], (k) => opened.push(k.id));
    expect(opened).toEqual(["a", "c"]);
    expect(result).toEqual({ opened: 2, forgotten: true });
    expect(forgetAll).toHaveBeenCalledTimes(1);
  });

  it("when one of the two cannot be read, the other opens and none is forgotten", async () => {
    const { store, forgetAll } = storeOf({ a: copy("a"), b: copy("b"), c: null });
    const opened: string[] = [];
    const result = await bringBack(store, [summary(copy("a")), summary(copy("c"))], (k) => opened.push(k.id));
    expect(opened).toEqual(["a"]);
    expect(result).toEqual({ opened: 1, forgotten: false });
    expect(forgetAll).not.toHaveBeenCalled();
  });
});
