import { describe, expect, it } from "vitest";
import { FILE_OVER, WINDOW_DRAG_EVENT, watchWindowDrops } from "./windowDrop";

// A native side that lets the test send window-drag events, and a body
// that keeps its classes.
function setUp(isDesktop = true) {
  let listener: ((payload: unknown) => void) | null = null;
  const native = {
    isDesktop,
    listenNative: <T>(event: string, handler: (payload: T) => void) => {
      expect(event).toBe(WINDOW_DRAG_EVENT);
      listener = handler as (payload: unknown) => void;
      return () => (listener = null);
    },
  };
  const classes = new Set<string>();
  const body = { classList: { add: (c: string) => classes.add(c), remove: (c: string) => classes.delete(c) } } as unknown as HTMLElement;
  const drops: Array<[string[], { x: number; y: number }]> = [];
  const stop = watchWindowDrops(native, body, (paths, at) => drops.push([paths, at]));
  return { send: (p: unknown) => listener?.(p), over: () => classes.has(FILE_OVER), drops, stop, listening: () => listener !== null };
}

describe("the window's drops", () => {
  it("wears file-over while files are over the window, and hands a drop's paths and place on as they come", () => {
    const w = setUp();
    w.send({ kind: "enter" });
    expect(w.over()).toBe(true);
    w.send({ kind: "over" });
    expect(w.over()).toBe(true);
    w.send({ kind: "leave" });
    expect(w.over()).toBe(false);
    w.send({ kind: "drop", paths: ["/a/One.tsrl", "/a/Two.lyx"], position: { x: 300, y: 140 } });
    // The place is in CSS pixels already: no device pixel ratio is taken off.
    expect(w.drops).toEqual([[["/a/One.tsrl", "/a/Two.lyx"], { x: 300, y: 140 }]]);
  });

  it.each<[string, unknown]>([
    ["a drop without paths", { kind: "drop", paths: [], position: { x: 1, y: 1 } }],
    ["a drop whose paths are no texts", { kind: "drop", paths: [3, null, ""] }],
    ["a payload that is no drag", null],
  ])("hands nothing on for %s, and takes file-over away", (_name, payload) => {
    const w = setUp();
    w.send({ kind: "enter" });
    w.send(payload);
    expect(w.drops).toEqual([]);
    expect(w.over()).toBe(false);
  });

  it("does nothing in a browser", () => {
    const w = setUp(false);
    expect(w.listening()).toBe(false);
  });

  it("stops listening and takes file-over away when stopped", () => {
    const w = setUp();
    w.send({ kind: "enter" });
    w.stop();
    expect(w.over()).toBe(false);
    expect(w.listening()).toBe(false);
  });
});
