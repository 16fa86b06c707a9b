import { afterEach, describe, expect, it, vi } from "vitest";
import { afterPaint, whenIdle } from "./idle";

type Engine = { name: string; idle: boolean };

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("work put off to a spare moment", () => {
  // The application's engine has no idle callback: the work must still come.
  it.each<Engine>([
    { name: "an engine with an idle callback", idle: true },
    { name: "an engine without one", idle: false },
  ])("runs once in $name, and not once cancelled", ({ idle }) => {
    vi.useFakeTimers();
    const asked: number[] = [];
    if (idle) {
      // An idle moment that comes only at the time limit asked for.
      vi.stubGlobal("requestIdleCallback", (f: () => void, o: { timeout: number }) => (asked.push(o.timeout), setTimeout(f, o.timeout)));
      vi.stubGlobal("cancelIdleCallback", (id: number) => clearTimeout(id));
    } else {
      vi.stubGlobal("requestIdleCallback", undefined);
    }
    const ran: string[] = [];
    whenIdle(() => ran.push("kept"), 2000);
    const cancel = whenIdle(() => ran.push("cancelled"), 2000);
    cancel();
    vi.advanceTimersByTime(2000);
    expect(ran).toEqual(["kept"]);
    expect(asked).toEqual(idle ? [2000, 2000] : []);
  });
});

describe("work put off until the frame is drawn", () => {
  it.each([
    { name: "a page with frames", frames: true },
    { name: "one without", frames: false },
  ])("runs once after the frame in $name, and not once cancelled", ({ frames }) => {
    vi.useFakeTimers();
    const callbacks: Array<() => void> = [];
    if (frames) {
      vi.stubGlobal("requestAnimationFrame", (f: () => void) => callbacks.push(f));
      vi.stubGlobal("cancelAnimationFrame", (id: number) => (callbacks[id - 1] = () => {}));
    } else {
      vi.stubGlobal("requestAnimationFrame", undefined);
    }
    const ran: string[] = [];
    afterPaint(() => ran.push("kept"));
    afterPaint(() => ran.push("cancelled"))();
    vi.runAllTimers();
    // Nothing runs before the frame's own callbacks; the work comes after them.
    expect(ran).toEqual(frames ? [] : ["kept"]);
    for (const f of callbacks.splice(0)) f();
    expect(ran).toEqual(frames ? [] : ["kept"]);
    vi.runAllTimers();
    expect(ran).toEqual(["kept"]);
  });
});
