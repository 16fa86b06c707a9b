// The responsiveness watch: a one-second timer that notices when the page's
// thread was held up, asks the heartbeat worker whether the page alone was
// busy or the whole application stopped, and notes the pause natively.
import { type Native } from "../native/bridge";
import { startActionRecording } from "./actions";
import { detailedRecording, onDetailedRecording } from "./detailedRecording";
import { heartbeatQuery, startHeartbeatWorker, type HeartbeatPort } from "./heartbeat";
import { listen } from "./listen";
import { isResting } from "./resting";
import { addToTrail, copyTrail } from "./trail";

export const WATCH_TICK_MS = 1000;
/** Lateness beyond which a tick counts as a pause, and with detailed recording on. */
const PAUSE_MS = 3000;
const DETAILED_PAUSE_MS = 1000;
/** The busy sampler's period and the excess over it that it records. */
const SAMPLE_MS = 50;
const SAMPLE_EXCESS_MS = 100;

export type PauseClass = "busy" | "stopped" | "unknown";

/** Called with (seconds, whether the whole application was stopped). */
export type PauseListener = (seconds: number, stopped: boolean) => void;

let pauseListener: PauseListener | null = null;

/** Sets the one pause listener (null removes it). */
export function setPauseListener(listener: PauseListener | null): void {
  pauseListener = listener;
}

/** The two clocks the watch compares; milliseconds each. */
export interface WatchClock {
  wall(): number;
  monotonic(): number;
}

export const realClock: WatchClock = { wall: () => Date.now(), monotonic: () => performance.now() };

export interface WatchOptions {
  readonly native: Native;
  readonly win: Window;
  readonly clock?: WatchClock;
  /** The heartbeat worker; by default the real one (null: none could be made). */
  readonly worker?: HeartbeatPort | null;
}

const oneDecimal = (ms: number) => Math.round(ms / 100) / 10;

const PAUSE_TEXTS: Record<PauseClass, (s: number) => string> = {
  stopped: (s) => `the whole app was stopped for ${s}s — the worker heard nothing either (sleep, a locked screen, the system suspending it)`,
  busy: (s) => `the page was busy for ${s}s — the worker kept time throughout`,
  unknown: (s) => `a pause of ${s}s the worker could not account for`,
};

/** The class of a pause of `latenessMs`, given the worker's longest silence. @internal */
export function pauseClass(latenessMs: number, longestMs: number | undefined): PauseClass {
  if (longestMs === undefined) return "unknown";
  return longestMs >= 0.6 * latenessMs ? "stopped" : "busy";
}

/**
 * While detailed recording is on, notes every 50 ms turn that came more than
 * 100 ms late; stops by itself when it is turned off.
 */
function startBusySampler(win: Window, clock: WatchClock): () => void {
  let previous = clock.monotonic();
  const timer = win.setInterval(() => {
    if (!detailedRecording()) {
      stop();
      return;
    }
    const now = clock.monotonic();
    const excess = now - previous - SAMPLE_MS;
    previous = now;
    if (excess > SAMPLE_EXCESS_MS && win.document.visibilityState === "visible") addToTrail(`busy for ${Math.round(excess)}ms`);
  }, SAMPLE_MS);
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    win.clearInterval(timer);
  };
  return stop;
}

/**
 * Starts the watch on the desktop (in a plain browser it does nothing).
 * Answers the function that stops it.
 */
export function startResponsivenessWatch({ native, win, clock = realClock, worker }: WatchOptions): () => void {
  if (!native.isDesktop) return () => {};
  const doc = win.document;
  // One sampler at a time: it ends itself when detailed recording goes off.
  let stopSampler: (() => void) | null = null;
  const sample = () => {
    stopSampler?.();
    stopSampler = startBusySampler(win, clock);
  };
  if (detailedRecording()) sample();
  const stopSamplerHook = onDetailedRecording((on) => {
    if (on) sample();
  });
  const port = worker === undefined ? startHeartbeatWorker() : worker;
  const ask = heartbeatQuery(port);
  const stopRecording = startActionRecording(win);

  const visible = () => doc.visibilityState === "visible";
  let previous = { wall: clock.wall(), monotonic: clock.monotonic(), visible: visible() };
  let visibilityChanged = false;
  const stopVisibility = listen(doc, "visibilitychange", () => (visibilityChanged = true));

  const tick = () => {
    const now = { wall: clock.wall(), monotonic: clock.monotonic(), visible: visible() };
    const lateness = now.monotonic - previous.monotonic - WATCH_TICK_MS;
    const consistent = Math.abs(now.wall - previous.wall - (now.monotonic - previous.monotonic)) < 1000;
    const eligible = previous.visible && !visibilityChanged && consistent && now.visible;
    const since = previous.wall;
    previous = now;
    visibilityChanged = false;
    if (!eligible || lateness <= (detailedRecording() ? DETAILED_PAUSE_MS : PAUSE_MS)) return;
    const seconds = oneDecimal(lateness);
    if (isResting()) {
      addToTrail(`a tick held back ${seconds}s while the app rested in the background (the system slows an app nobody is using)`);
      return;
    }
    void ask(since).then((longest) => {
      const kind = pauseClass(lateness, longest);
      addToTrail(PAUSE_TEXTS[kind](seconds));
      native.invoke("note_stall", { seconds, trail: copyTrail() }).catch(() => {});
      try {
        pauseListener?.(seconds, kind === "stopped");
      } catch (e) {
        console.error("The pause listener failed", e);
      }
    });
  };
  const timer = win.setInterval(tick, WATCH_TICK_MS);
  return () => {
    win.clearInterval(timer);
    stopVisibility();
    stopSamplerHook();
    stopSampler?.();
    stopRecording();
    (port as Partial<Worker> | null)?.terminate?.();
  };
}
