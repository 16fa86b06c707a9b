// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type Native } from "../native/bridge";
import { forgetDetailedRecording, setDetailedRecording } from "./detailedRecording";
import { HeartbeatTicks, heartbeatQuery, type HeartbeatPort, type HeartbeatQuery } from "./heartbeat";
import { keyText, pressText } from "./actions";
import { clearTrail, copyTrail, addToTrail, TRAIL_LENGTH } from "./trail";
import { setPauseListener, startResponsivenessWatch, type WatchClock } from "./watch";
import { startRestingMode } from "./resting";

const START = Date.UTC(2026, 11, 16, 9, 30, 0);

function standInNative(): Native & { invoke: ReturnType<typeof vi.fn> } {
  return {
    isDesktop: true,
    invoke: vi.fn(async () => null),
    invokeBytes: vi.fn(async () => null),
    listenNative: () => () => {},
  } as unknown as Native & { invoke: ReturnType<typeof vi.fn> };
}

/** Two clocks the test moves by hand, apart from the fake timers. */
function handClock() {
  const at = { wall: START, monotonic: 50_000 };
  const clock: WatchClock = { wall: () => at.wall, monotonic: () => at.monotonic };
  return { at, clock };
}

/**
 * A stand-in heartbeat worker that answers with the real bookkeeping a turn
 * later, from the ticks the test gives it.
 */
function standInWorker(now: () => number) {
  const ticks = new HeartbeatTicks();
  const listeners = new Set<(e: { data: unknown }) => void>();
  const port: HeartbeatPort = {
    postMessage: (query: HeartbeatQuery) => {
      const answer = ticks.answer(query, now());
      queueMicrotask(() => listeners.forEach((l) => l({ data: answer })));
    },
    addEventListener: (_type, l) => void listeners.add(l),
    removeEventListener: (_type, l) => void listeners.delete(l),
  };
  return { port, ticks };
}

interface WatchCase {
  name: string;
  worker: "ticking" | "silent" | "none" | "mute";
  wallMs: number;
  monotonicMs: number;
  detailed?: boolean;
  text: string | null;
  stall: number | null;
  listener: [number, boolean] | null;
}

const hour = 3_600_000;

describe("the responsiveness watch", () => {
  let stop: () => void = () => {};
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
    vi.setSystemTime(START);
    clearTrail();
    localStorage.clear();
    forgetDetailedRecording();
  });
  afterEach(() => {
    stop();
    setPauseListener(null);
    vi.useRealTimers();
  });

  const cases: WatchCase[] = [
    {
      name: "a 25 s freeze with the worker ticking is busy",
      worker: "ticking", wallMs: 26_000, monotonicMs: 26_000,
      text: "the page was busy for 25s — the worker kept time throughout", stall: 25, listener: [25, false],
    },
    {
      name: "a 25 s freeze with the worker silent too is a stop",
      worker: "silent", wallMs: 26_000, monotonicMs: 26_000,
      text: "the whole app was stopped for 25s — the worker heard nothing either (sleep, a locked screen, the system suspending it)",
      stall: 25, listener: [25, true],
    },
    {
      name: "without a worker the pause is unknown",
      worker: "none", wallMs: 26_000, monotonicMs: 26_000,
      text: "a pause of 25s the worker could not account for", stall: 25, listener: [25, false],
    },
    {
      name: "a worker that never answers leaves the pause unknown",
      worker: "mute", wallMs: 5_200, monotonicMs: 5_200,
      text: "a pause of 4.2s the worker could not account for", stall: 4.2, listener: [4.2, false],
    },
    {
      name: "an hour asleep: the wall clock ran on, the monotonic one did not keep pace",
      worker: "silent", wallMs: hour, monotonicMs: 26_000, text: null, stall: null, listener: null,
    },
    {
      name: "a 2.5 s hitch is no pause by default",
      worker: "ticking", wallMs: 3_500, monotonicMs: 3_500, text: null, stall: null, listener: null,
    },
    {
      name: "a 2.5 s hitch counts with detailed recording on",
      worker: "ticking", wallMs: 3_500, monotonicMs: 3_500, detailed: true,
      text: "the page was busy for 2.5s — the worker kept time throughout", stall: 2.5, listener: [2.5, false],
    },
  ];

  it.each(cases)("$name", async (c) => {
    if (c.detailed) setDetailedRecording(true);
    const native = standInNative();
    const { at, clock } = handClock();
    const worker = standInWorker(() => at.wall);
    const heard: [number, boolean][] = [];
    setPauseListener((s, stopped) => heard.push([s, stopped]));
    const port = c.worker === "none" ? null : c.worker === "mute" ? { ...worker.port, postMessage: () => {} } : worker.port;
    stop = startResponsivenessWatch({ native, win: window, clock, worker: port });

    // Three calm seconds, the worker ticking all along.
    const step = (wall: number, monotonic: number) => {
      const from = at.wall;
      // A ticking worker ticks through every span; a silent one stops after the calm.
      for (let t = from + 250; t <= from + wall && (c.worker === "ticking" || t <= START + 3000); t += 250) worker.ticks.add(t);
      at.wall += wall;
      at.monotonic += monotonic;
      vi.advanceTimersByTime(1000);
    };
    for (let t = START - 5000; t <= START; t += 250) worker.ticks.add(t);
    for (let i = 0; i < 3; i++) step(1000, 1000);
    step(c.wallMs, c.monotonicMs);
    await vi.advanceTimersByTimeAsync(1000);

    // The busy sampler's lines (detailed recording) are the sampler's own test's.
    const pauses = copyTrail().filter((e) => !/^\d\d:\d\d:\d\d (the window |busy for \d+ms$)/.test(e));
    expect(pauses.map((e) => e.slice(9))).toEqual(c.text ? [c.text] : []);
    const stalls = native.invoke.mock.calls.filter(([name]) => name === "note_stall");
    if (c.stall === null) {
      expect(stalls).toEqual([]);
    } else {
      expect(stalls).toHaveLength(1);
      expect(stalls[0][1].seconds).toBe(c.stall);
      expect(stalls[0][1].trail.at(-1)).toMatch(new RegExp(`^\\d\\d:\\d\\d:\\d\\d ${c.text!.replace(/[.()]/g, "\\$&")}$`));
    }
    expect(heard).toEqual(c.listener ? [c.listener] : []);
  });

  it("a tick held back while the page is hidden is no pause", async () => {
    const native = standInNative();
    const { at, clock } = handClock();
    let visibility: DocumentVisibilityState = "visible";
    const spy = vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
    stop = startResponsivenessWatch({ native, win: window, clock, worker: null });
    at.wall += 1000;
    at.monotonic += 1000;
    vi.advanceTimersByTime(1000);
    visibility = "hidden";
    document.dispatchEvent(new Event("visibilitychange"));
    at.wall += 30_000;
    at.monotonic += 30_000;
    vi.advanceTimersByTime(1000);
    visibility = "visible";
    document.dispatchEvent(new Event("visibilitychange"));
    at.wall += 30_000;
    at.monotonic += 30_000;
    vi.advanceTimersByTime(1000);
    await vi.advanceTimersByTimeAsync(1000);
    spy.mockRestore();
    expect(native.invoke).not.toHaveBeenCalledWith("note_stall", expect.anything());
  });

  it("a tick held back while the page rests is only noted in the trail", async () => {
    const native = standInNative();
    const { at, clock } = handClock();
    const heard: number[] = [];
    setPauseListener((s) => heard.push(s));
    const focus = vi.spyOn(document, "hasFocus").mockImplementation(() => false);
    const stopResting = startRestingMode({ native, win: window });
    stop = startResponsivenessWatch({ native, win: window, clock, worker: null });
    // Unused for 20 s: the page rests, still visible.
    for (let i = 0; i < 20; i++) {
      at.wall += 1000;
      at.monotonic += 1000;
      vi.advanceTimersByTime(1000);
    }
    at.wall += 26_000;
    at.monotonic += 26_000;
    vi.advanceTimersByTime(1000);
    await vi.advanceTimersByTimeAsync(1000);
    stopResting();
    focus.mockRestore();
    expect(copyTrail().map((e) => e.slice(9)).slice(0, 2)).toEqual([
      "resting: the window has not been used",
      "a tick held back 25s while the app rested in the background (the system slows an app nobody is using)",
    ]);
    expect(native.invoke.mock.calls.map(([name]) => name)).not.toContain("note_stall");
    expect(heard).toEqual([]);
  });

  it("the busy sampler records late turns only while detailed recording is on", () => {
    const { at, clock } = handClock();
    setDetailedRecording(true);
    stop = startResponsivenessWatch({ native: standInNative(), win: window, clock, worker: null });
    const turn = (late: number) => {
      at.monotonic += 50 + late;
      vi.advanceTimersByTime(50);
    };
    turn(0);
    turn(90);
    turn(180.4);
    setDetailedRecording(false);
    turn(0);
    turn(400);
    expect(copyTrail().map((e) => e.slice(9))).toEqual(["busy for 180ms"]);
  });

  it("does not run in a plain browser", () => {
    const native = { ...standInNative(), isDesktop: false };
    stop = startResponsivenessWatch({ native, win: window, clock: handClock().clock, worker: null });
    window.dispatchEvent(new Event("blur"));
    expect(copyTrail()).toEqual([]);
  });
});

describe("the heartbeat's bookkeeping", () => {
  it.each([
    { name: "steady ticks", ticks: [0, 250, 500, 750, 1000], since: 100, now: 1100, longest: 250, heard: true },
    { name: "a gap after since", ticks: [0, 250, 4250, 4500], since: 200, now: 4600, longest: 4000, heard: true },
    { name: "silent up to now", ticks: [0, 250], since: 100, now: 9250, longest: 9000, heard: true },
    { name: "started after since", ticks: [500, 750], since: 100, now: 800, longest: 400, heard: false },
  ])("$name", ({ ticks, since, now, longest, heard }) => {
    const kept = new HeartbeatTicks();
    ticks.forEach((t) => kept.add(t));
    expect(kept.answer({ id: 7, since }, now)).toEqual({ id: 7, longest, heard });
  });

  it("keeps five minutes of ticks", () => {
    const kept = new HeartbeatTicks();
    for (let i = 0; i <= 1200; i++) kept.add(i * 250);
    // The first tick is gone, so the worker cannot speak for time zero.
    expect(kept.answer({ id: 1, since: 0 }, 1200 * 250).heard).toBe(false);
    expect(kept.answer({ id: 1, since: 250 }, 1200 * 250).heard).toBe(true);
  });
});

describe("asking the worker", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  // A worker whose answer (longest 300, heard) arrives `afterMs` after the question.
  const slowWorker = (afterMs: number): HeartbeatPort => {
    const listeners = new Set<(e: { data: unknown }) => void>();
    return {
      postMessage: ({ id }) => void setTimeout(() => listeners.forEach((l) => l({ data: { id, longest: 300, heard: true } })), afterMs),
      addEventListener: (_t, l) => void listeners.add(l),
      removeEventListener: (_t, l) => void listeners.delete(l),
    };
  };

  it.each([
    { name: "an answer within the second is taken", afterMs: 400, pageLateMs: 0, longest: 300 },
    { name: "a worker slower than a second gives nothing", afterMs: 1100, pageLateMs: 0, longest: undefined },
    { name: "a page too busy to hear in time waits once more for the answer", afterMs: 1100, pageLateMs: 2000, longest: 300 },
    { name: "the one more wait is short", afterMs: 1600, pageLateMs: 2000, longest: undefined },
  ])("$name", async ({ afterMs, pageLateMs, longest }) => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let now = 0;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    const answer = heartbeatQuery(slowWorker(afterMs))(0);
    // The page's own clock: at the timer's hour it reads `pageLateMs` past it.
    now = 1000 + pageLateMs;
    await vi.advanceTimersByTimeAsync(1000);
    now += 250;
    await vi.advanceTimersByTimeAsync(1000);
    expect(await answer).toBe(longest);
  });

  it("without a worker there is no answer", async () => {
    expect(await heartbeatQuery(null)(0)).toBeUndefined();
  });
});

describe("the trail", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(Date.UTC(2026, 0, 2, 3, 4, 5, 678));
    clearTrail();
  });
  afterEach(() => vi.useRealTimers());

  it("keeps the newest 60 entries, stamped with the time of day in UTC", () => {
    for (let i = 1; i <= 61; i++) addToTrail(`entry ${i}`);
    const kept = copyTrail();
    expect(kept).toHaveLength(TRAIL_LENGTH);
    expect(kept[0]).toBe("03:04:05 entry 2");
    expect(kept.at(-1)).toBe("03:04:05 entry 61");
  });

  const key = (code: string, key: string, mods: Partial<Record<"ctrlKey" | "metaKey" | "altKey" | "shiftKey", boolean>>) => ({
    code, key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...mods,
  });
  it.each([
    { name: "all four modifiers in their order", event: key("KeyS", "S", { shiftKey: true, altKey: true, metaKey: true, ctrlKey: true }), text: "key Ctrl+Cmd+Alt+Shift+S" },
    { name: "a digit", event: key("Digit1", "1", { ctrlKey: true }), text: "key Ctrl+1" },
    { name: "a key that is neither letter nor digit", event: key("BracketLeft", "[", { altKey: true }), text: "key Alt+BracketLeft" },
    { name: "shift alone makes no shortcut", event: key("KeyA", "A", { shiftKey: true }), text: null },
    { name: "a modifier pressed alone", event: key("ControlLeft", "Control", { ctrlKey: true }), text: null },
  ])("a key press: $name", ({ event, text }) => {
    expect(keyText(event)).toBe(text);
  });

  const pressCases: { name: string; html: string; text: string | null }[] = [
    { name: "in the document", html: `<div class="ProseMirror"><p><b id="at">x</b></p></div>`, text: "click in the document" },
    { name: "a button's spoken label first", html: `<button id="at" aria-label="Close" title="Close the tab">×</button>`, text: "pressed “Close”" },
    { name: "then its title", html: `<button title="Export PDF"><span id="at">⤓</span></button>`, text: "pressed “Export PDF”" },
    { name: "an input's type", html: `<input id="at" type="checkbox">`, text: "pressed “checkbox”" },
    {
      name: "text with its white space made single, cut to 40",
      html: `<a id="at" href="#">  A  link\n whose   text runs on well past forty characters </a>`,
      text: "pressed “A link whose text runs on well past fort”",
    },
    { name: "a menu item without text", html: `<div id="at" role="menuitem"></div>`, text: "pressed “div”" },
    { name: "a tab's name", html: `<div class="document-tab"><span id="at">Notes.tsrl</span></div>`, text: "pressed “Notes.tsrl”" },
    { name: "a press on nothing pressable", html: `<div><p id="at">words</p></div>`, text: null },
  ];
  it.each(pressCases)("a press: $name", ({ html, text }) => {
    document.body.innerHTML = html;
    expect(pressText(document.getElementById("at"))).toBe(text);
  });
});
