import { describe, expect, it } from "vitest";
import { BatchSizer } from "./skippedDrawing";

// Skips 3000 blocks on a page whose batches cost `own` ms of the page's own
// plus `perBlock` ms a block: how many batches it takes and the dearest one
// once the sizes have settled (after the first ten).
function skipAll(own: number, perBlock: number): { batches: number; dearest: number } {
  const sizer = new BatchSizer(40, 32, 16, 1024);
  let left = 3000;
  let batches = 0;
  let dearest = 0;
  while (left > 0 && batches < 1000) {
    const n = Math.min(sizer.size, left);
    const ms = own + perBlock * n;
    if (batches >= 10 && n === sizer.size) dearest = Math.max(dearest, ms);
    sizer.record(n, ms);
    left -= n;
    batches++;
  }
  return { batches, dearest };
}

describe("the idle batches' sizes", () => {
  it.each([
    // the page's own ms, ms a block, at most so many batches, the dearest settled batch at most
    [2, 0.05, 12, 40],
    [10, 0.3, 110, 45],
    [20, 0.3, 80, 45],
    // The page's own share alone near or over the budget: batches of that share and half as much again.
    [35, 0.3, 60, 70],
    [60, 0.2, 40, 105],
  ])("a page's own %s ms and %s ms a block", (own, perBlock, most, dearest) => {
    const got = skipAll(own, perBlock);
    expect(got.batches).toBeLessThanOrEqual(most);
    expect(got.dearest).toBeLessThanOrEqual(dearest);
  });

  it("a page's own share over the budget does not shrink the batches to the least size", () => {
    // Batches held to the budget took some 190 batches of 16 here.
    const sizer = new BatchSizer(40, 32, 16, 1024);
    for (let i = 0; i < 20; i++) sizer.record(sizer.size, 45 + 0.1 * sizer.size);
    expect(sizer.size).toBeGreaterThanOrEqual(150);
  });

  it("shrinks in proportion after a dear batch and grows back", () => {
    const sizer = new BatchSizer(40, 32, 16, 1024);
    for (let i = 0; i < 10; i++) sizer.record(sizer.size, 10 + 0.1 * sizer.size);
    const settled = sizer.size;
    sizer.record(settled, 400);
    expect(sizer.size).toBeLessThanOrEqual(Math.ceil(settled / 2));
    for (let i = 0; i < 10; i++) sizer.record(sizer.size, 10 + 0.1 * sizer.size);
    expect(sizer.size).toBeGreaterThanOrEqual(settled * 0.7);
  });

  it("ignores a batch that skipped nothing", () => {
    const sizer = new BatchSizer(40, 32, 16, 1024);
    sizer.record(0, 25);
    expect(sizer.size).toBe(32);
  });
});
