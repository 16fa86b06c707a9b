// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type Native } from "../native/bridge";
import { isResting, startRestingMode, whenAwake } from "./resting";
import { clearTrail, copyTrail } from "./trail";

function standInNative(isDesktop = true) {
  const invoke = vi.fn(async () => null);
  const native = { isDesktop, invoke, invokeBytes: invoke, listenNative: () => () => {} } as unknown as Native;
  return { native, invoke };
}

/** The page as the test sets it: visibility and focus. */
function page() {
  const state = { visibility: "visible" as DocumentVisibilityState, focused: true };
  const spies = [
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() => state.visibility),
    vi.spyOn(document, "hasFocus").mockImplementation(() => state.focused),
  ];
  const blur = () => {
    state.focused = false;
    window.dispatchEvent(new FocusEvent("blur"));
  };
  const focus = () => {
    state.focused = true;
    window.dispatchEvent(new FocusEvent("focus"));
  };
  const show = (visibility: DocumentVisibilityState) => {
    state.visibility = visibility;
    document.dispatchEvent(new Event("visibilitychange"));
  };
  return { state, blur, focus, show, restore: () => spies.forEach((s) => s.mockRestore()) };
}

type Step = (p: ReturnType<typeof page>) => void;
const wait = (ms: number): Step => () => void vi.advanceTimersByTime(ms);

interface RestingCase {
  name: string;
  focusedAtStart?: boolean;
  steps: Step[];
  trail: string[];
  calls: boolean[];
  rootResting: boolean;
}

const cases: RestingCase[] = [
  {
    name: "blur, then 20 s unused, rests once",
    steps: [(p) => p.blur(), wait(19_999), wait(1), wait(60_000)],
    trail: ["resting: the window has not been used"],
    calls: [true],
    rootResting: true,
  },
  {
    name: "focus back before the 20 s are up keeps it awake",
    steps: [(p) => p.blur(), wait(15_000), (p) => p.focus(), wait(30_000)],
    trail: [],
    calls: [],
    rootResting: false,
  },
  {
    name: "hidden for a minute, then shown with the focus",
    steps: [(p) => p.blur(), (p) => p.show("hidden"), wait(60_000), (p) => p.show("visible"), (p) => p.focus()],
    trail: ["resting: the window is hidden", "awake"],
    calls: [true, false],
    rootResting: false,
  },
  {
    name: "shown without the focus stays at rest until a key is pressed",
    steps: [(p) => p.show("hidden"), (p) => { p.state.focused = false; p.show("visible"); }, wait(1000),
      () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" }))],
    trail: ["resting: the window is hidden", "awake"],
    calls: [true, false],
    rootResting: false,
  },
  {
    name: "a page without the focus at start counts the 20 s at once",
    focusedAtStart: false,
    steps: [wait(20_000), () => window.dispatchEvent(new Event("pointerdown"))],
    trail: ["resting: the window has not been used", "awake"],
    calls: [true, false],
    rootResting: false,
  },
];

describe("resting mode", () => {
  let stop: () => void = () => {};
  let p: ReturnType<typeof page>;
  beforeEach(() => {
    vi.useFakeTimers();
    clearTrail();
    p = page();
  });
  afterEach(() => {
    stop();
    p.restore();
    vi.useRealTimers();
  });

  it.each(cases)("$name", ({ focusedAtStart = true, steps, trail, calls, rootResting }) => {
    const { native, invoke } = standInNative();
    p.state.focused = focusedAtStart;
    stop = startRestingMode({ native, win: window });
    for (const step of steps) step(p);
    expect(copyTrail().map((e) => e.slice(9))).toEqual(trail);
    expect(invoke.mock.calls).toEqual(calls.map((resting) => ["set_resting", { resting }]));
    expect(document.documentElement.classList.contains("resting")).toBe(rootResting);
    expect(isResting()).toBe(rootResting);
  });

  it("whenAwake resolves at once while awake, and on waking while resting", async () => {
    const { native } = standInNative();
    stop = startRestingMode({ native, win: window });
    let early = false;
    await whenAwake().then(() => (early = true));
    expect(early).toBe(true);

    p.show("hidden");
    const woken: string[] = [];
    void whenAwake().then(() => woken.push("first"));
    void whenAwake().then(() => woken.push("second"));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(woken).toEqual([]);
    p.show("visible");
    await vi.advanceTimersByTimeAsync(0);
    expect(woken).toEqual(["first", "second"]);
  });

  it("in a plain browser it rests without a native call", () => {
    const { native, invoke } = standInNative(false);
    stop = startRestingMode({ native, win: window });
    p.show("hidden");
    expect(document.documentElement.classList.contains("resting")).toBe(true);
    expect(invoke).not.toHaveBeenCalled();
  });
});
