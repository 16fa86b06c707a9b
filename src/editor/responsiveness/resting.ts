// Resting mode: the page marks itself idle when its window is hidden or has
// gone unused for a while. The root element gets the class "resting", the
// native side slows its pollers, and background work waits on `whenAwake`.
import { type Native } from "../native/bridge";
import { listen, ofWindow, stopAll } from "./listen";
import { addToTrail } from "./trail";

/** How long after the window lost the focus it counts as unused. */
export const UNUSED_AFTER_MS = 20_000;

let resting = false;
let waiters: (() => void)[] = [];

/** Whether the page rests now. */
export function isResting(): boolean {
  return resting;
}

/** Resolves at once when the page is awake, else when it wakes. */
export function whenAwake(): Promise<void> {
  if (!resting) return Promise.resolve();
  return new Promise((resolve) => waiters.push(resolve));
}

export interface RestingOptions {
  readonly native: Native;
  readonly win: Window;
}

/** Starts resting mode; answers the function that ends it (and wakes the page). */
export function startRestingMode({ native, win }: RestingOptions): () => void {
  const doc = win.document;
  const root = doc.documentElement;
  let timer: number | undefined;
  const cancelTimer = () => {
    if (timer !== undefined) win.clearTimeout(timer);
    timer = undefined;
  };
  const tellNative = (on: boolean) => {
    if (native.isDesktop) native.invoke("set_resting", { resting: on }).catch(() => {});
  };
  const rest = (reason: string) => {
    cancelTimer();
    if (resting) return;
    resting = true;
    root.classList.add("resting");
    addToTrail(`resting: ${reason}`);
    tellNative(true);
  };
  const wake = () => {
    cancelTimer();
    if (!resting) return;
    resting = false;
    root.classList.remove("resting");
    addToTrail("awake");
    const released = waiters;
    waiters = [];
    for (const release of released) release();
    tellNative(false);
  };
  const startTimer = () => {
    cancelTimer();
    timer = win.setTimeout(() => rest("the window has not been used"), UNUSED_AFTER_MS);
  };

  const onBlur = (e: FocusEvent) => {
    if (ofWindow(e)) startTimer();
  };
  const onFocus = (e: FocusEvent) => {
    if (ofWindow(e)) wake();
  };
  const onVisibility = () => {
    if (doc.visibilityState === "hidden") rest("the window is hidden");
    else if (doc.hasFocus()) wake();
  };
  const onPress = () => {
    if (resting) wake();
  };
  const stop = stopAll([
    listen(win, "blur", onBlur),
    listen(win, "focus", onFocus),
    listen(doc, "visibilitychange", onVisibility),
    listen(win, "pointerdown", onPress, { capture: true }),
    listen(win, "keydown", onPress, { capture: true }),
  ]);
  if (!doc.hasFocus()) startTimer();
  return () => {
    stop();
    wake();
  };
}
