import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OpeningBoard } from "./progress";

describe("opening progress", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const timers = { now: () => Date.now(), setTimeout: (f: () => void, ms: number) => setTimeout(f, ms), clearTimeout: (h: unknown) => clearTimeout(h as number) };

  it("an opening shorter than 300 ms is never shown but is timed", () => {
    const board = new OpeningBoard(timers);
    const seen: number[] = [];
    board.subscribe((l) => seen.push(l.length));
    const o = board.start("d1", "a.tsrl");
    vi.advanceTimersByTime(200);
    o.stage("build");
    o.finish();
    vi.advanceTimersByTime(1000);
    expect(seen).toEqual([]);
    expect(board.times).toEqual([{ name: "a.tsrl", ms: 200, shown: false, stages: { read: 0, build: 200 } }]);
  });

  it("a long opening shows from 300 ms with its stages and stays 420 ms after finishing", () => {
    const board = new OpeningBoard(timers);
    const o = board.start("d1", "long.tsrl");
    vi.advanceTimersByTime(300);
    expect(board.records).toEqual([{ docId: "d1", name: "long.tsrl", stage: "read", fraction: 0.04, finished: false }]);
    o.stage("formulas");
    expect(board.records[0].fraction).toBe(0.55);
    o.finish("It could not be read.");
    expect(board.records[0]).toMatchObject({ finished: true, fraction: 1, error: "It could not be read." });
    vi.advanceTimersByTime(419);
    expect(board.records).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(board.records).toEqual([]);
    expect(board.hasShownAny).toBe(true);
  });
});
