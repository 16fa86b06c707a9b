import { describe, expect, it } from "vitest";
import type { TimerHost } from "../editing/snapshotTimer";
import { SettleWaiters } from "./settleWaiters";
import { pageAt } from "./pageState";

class ManualTimers implements TimerHost {
  t = 0;
  private queue: { at: number; f: () => void; id: number }[] = [];
  private next = 1;
  now() {
    return this.t;
  }
  setTimeout(f: () => void, ms: number) {
    const id = this.next++;
    this.queue.push({ at: this.t + ms, f, id });
    return id;
  }
  clearTimeout(h: unknown) {
    this.queue = this.queue.filter((q) => q.id !== h);
  }
  advance(ms: number) {
    this.t += ms;
    const due = this.queue.filter((q) => q.at <= this.t);
    this.queue = this.queue.filter((q) => q.at > this.t);
    for (const q of due) q.f();
  }
}

describe("work waiting for the pages", () => {
  it("runs once, when the pages settle or at its time-out, whichever comes first", () => {
    const timers = new ManualTimers();
    const waiters = new SettleWaiters(timers);
    const ran: string[] = [];
    waiters.whenSettled(() => ran.push("now"), false);
    waiters.whenSettled(() => ran.push("settled"), true);
    waiters.whenSettled(() => ran.push("timed out"), true, 100);
    timers.advance(100);
    expect(ran).toEqual(["now", "timed out"]);
    waiters.settled();
    timers.advance(1000);
    expect(ran).toEqual(["now", "timed out", "settled"]);
  });

  it("runs nothing once cleared", () => {
    const timers = new ManualTimers();
    const waiters = new SettleWaiters(timers);
    let ran = false;
    waiters.whenSettled(() => (ran = true), true);
    waiters.clear();
    timers.advance(1000);
    waiters.settled();
    expect(ran).toBe(false);
  });
});

describe("the page a height falls on", () => {
  it.each([
    ["the first page's top", 100, 1],
    ["the last pixel of the first page's step", 100 + 1151 - 1, 1],
    ["the second page", 100 + 1151, 2],
    ["above the pages", 0, 1],
    ["below the last page", 100 + 1151 * 40, 30],
  ])("%s", (_name, y, page) => {
    expect(pageAt(y, 100, 1151, 1, 30)).toBe(page);
  });

  it("counts in drawn pixels at the zoom", () => {
    expect(pageAt(100 + 1151 * 2 * 0.5, 100, 1151, 0.5, 30)).toBe(3);
  });
});
