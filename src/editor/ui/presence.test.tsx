// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { usePresence, usePresenceClass, useLastValue, useSettledPresence, type Presence } from "./presence";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  vi.useFakeTimers();
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
});

// Renders `hook` with its props and answers what it last returned.
function probe<P, R>(hook: (props: P) => R) {
  const seen: { value: R | undefined } = { value: undefined };
  function Probe(props: P) {
    seen.value = hook(props);
    return null;
  }
  const render = (props: P) => act(() => root.render(<Probe {...(props as P & object)} />));
  return { seen, render };
}

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe("usePresence", () => {
  it("stays while the card leaves, then goes after its delay", () => {
    const { seen, render } = probe(({ open }: { open: boolean }) => usePresence(open, 150));
    render({ open: false });
    expect(seen.value).toBeNull();
    render({ open: true });
    expect(seen.value).toBe("open");
    render({ open: false });
    expect(seen.value).toBe("closing");
    advance(149);
    expect(seen.value).toBe("closing");
    advance(1);
    expect(seen.value).toBeNull();
  });

  it("returns to open without being removed when reopened within the delay", () => {
    const { seen, render } = probe(({ open }: { open: boolean }) => usePresence(open, 150));
    const states: Presence[] = [];
    render({ open: true });
    render({ open: false });
    advance(100);
    render({ open: true });
    states.push(seen.value!);
    advance(500);
    states.push(seen.value!);
    expect(states).toEqual(["open", "open"]);
  });

  it("waits 130 ms by default, and gives classes for arriving and leaving", () => {
    const plain = probe(({ open }: { open: boolean }) => usePresence(open));
    plain.render({ open: true });
    plain.render({ open: false });
    advance(129);
    expect(plain.seen.value).toBe("closing");
    advance(1);
    expect(plain.seen.value).toBeNull();

    const classed = probe(({ open }: { open: boolean }) => usePresenceClass(open));
    classed.render({ open: true });
    expect(classed.seen.value).toEqual({ shown: "open", cls: "arrives" });
    classed.render({ open: false });
    expect(classed.seen.value).toEqual({ shown: "closing", cls: "leaves" });
    advance(160);
    expect(classed.seen.value).toEqual({ shown: null, cls: "" });
  });
});

describe("useLastValue", () => {
  it("keeps showing the last request while the card leaves", () => {
    const { seen, render } = probe(({ v }: { v: string | null }) => useLastValue(v));
    render({ v: "first" });
    render({ v: "second" });
    render({ v: null });
    expect(seen.value).toBe("second");
  });
});

describe("useSettledPresence", () => {
  type Settled = ReturnType<typeof useSettledPresence>;
  const settled = () => probe(({ open }: { open: boolean }) => useSettledPresence(open, 200));

  it("without a morph ends the closing after its fallback delay", () => {
    const { seen, render } = settled();
    render({ open: true });
    render({ open: false });
    act(() => (seen.value as Settled).settle(null));
    advance(199);
    expect(seen.value!.presence).toBe("closing");
    advance(1);
    expect(seen.value!.presence).toBeNull();
  });

  it("with a morph ends when it settles, and not before while the page is visible", async () => {
    const { seen, render } = settled();
    let end!: () => void;
    render({ open: true });
    render({ open: false });
    act(() => seen.value!.settle(new Promise<void>((r) => (end = r))));
    advance(3000);
    expect(seen.value!.presence).toBe("closing");
    await act(async () => end());
    expect(seen.value!.presence).toBeNull();
  });

  it("ends at the next check once the page is hidden, since a hidden page plays no morph", () => {
    const { seen, render } = settled();
    render({ open: true });
    render({ open: false });
    act(() => seen.value!.settle(new Promise<void>(() => {})));
    advance(1000);
    expect(seen.value!.presence).toBe("closing");
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    advance(1000);
    visibility.mockRestore();
    expect(seen.value!.presence).toBeNull();
  });

  it("reopening cancels a pending end", () => {
    const { seen, render } = settled();
    render({ open: true });
    render({ open: false });
    act(() => seen.value!.settle(null));
    advance(100);
    render({ open: true });
    advance(500);
    expect(seen.value!.presence).toBe("open");
  });
});
