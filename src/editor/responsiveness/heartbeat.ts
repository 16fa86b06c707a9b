// The heartbeat: a worker thread that notes the wall-clock time four times a
// second. When the page's thread was held up, the worker's ticks tell whether
// the page alone was busy (the worker kept ticking) or the whole application
// was stopped (the worker fell silent too). This file holds the worker's
// bookkeeping and the page's side of the conversation; the worker's entry is
// `heartbeat.worker.ts`.

/** Milliseconds between the worker's ticks. */
export const TICK_MS = 250;
/** Ticks kept: five minutes. */
export const TICKS_KEPT = 1200;
/** How long the page waits for an answer. */
export const ANSWER_WAIT_MS = 1000;
/** How late the wait's timer may fire before the wait counts from the page's next free moment. */
const LATE_MS = 250;

export interface HeartbeatQuery {
  readonly id: number;
  /** A wall-clock time in milliseconds. */
  readonly since: number;
}

export interface HeartbeatAnswer {
  readonly id: number;
  /** The longest silence since `since`, in milliseconds. */
  readonly longest: number;
  /** Whether the worker was already ticking at `since`. */
  readonly heard: boolean;
}

/** The worker's list of tick times, oldest first. */
export class HeartbeatTicks {
  readonly #times: number[] = [];

  /** Notes a tick at `at`, dropping the oldest beyond 1200. */
  add(at: number): void {
    this.#times.push(at);
    if (this.#times.length > TICKS_KEPT) this.#times.splice(0, this.#times.length - TICKS_KEPT);
  }

  /**
   * The answer to `query` at `now`: the longest gap between `since`, the
   * ticks after it and `now`; heard when the oldest kept tick is at or before
   * `since` (otherwise the worker cannot speak for the whole span).
   */
  answer(query: HeartbeatQuery, now: number): HeartbeatAnswer {
    let previous = query.since;
    let longest = 0;
    for (const at of this.#times) {
      if (at < query.since) continue;
      longest = Math.max(longest, at - previous);
      previous = at;
    }
    longest = Math.max(longest, now - previous);
    const heard = this.#times.length > 0 && this.#times[0] <= query.since;
    return { id: query.id, longest, heard };
  }
}

/** What the page needs of a worker: a real `Worker` or a stand-in. */
export interface HeartbeatPort {
  postMessage(message: HeartbeatQuery): void;
  addEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
  removeEventListener(type: "message", listener: (event: { data: unknown }) => void): void;
}

/**
 * Asks a worker. Answers the longest silence since `since` in milliseconds,
 * or undefined when there is no worker, it does not answer within 1000 ms
 * or it was not yet ticking at `since`.
 */
export type HeartbeatQueryFn = (since: number) => Promise<number | undefined>;

/** The page's query function for `port` (none: every answer is undefined). */
export function heartbeatQuery(port: HeartbeatPort | null): HeartbeatQueryFn {
  let next = 0;
  return (since) => {
    if (!port) return Promise.resolve(undefined);
    const id = ++next;
    return new Promise((resolve) => {
      const done = (value: number | undefined) => {
        clearTimeout(timer);
        port.removeEventListener("message", heard);
        resolve(value);
      };
      const heard = (event: { data: unknown }) => {
        const data = event.data as Partial<HeartbeatAnswer> | null;
        if (!data || data.id !== id) return;
        done(data.heard === true && typeof data.longest === "number" ? data.longest : undefined);
      };
      // The wait is for the worker, not for the page: a page still busy
      // after its pause runs this timer late, perhaps before the answer
      // queued behind it. A late timer waits once more, a short while
      // counted from the moment the page is free again.
      const due = performance.now() + ANSWER_WAIT_MS;
      let extended = false;
      let timer = setTimeout(function expire() {
        if (performance.now() - due > LATE_MS && !extended) {
          extended = true;
          timer = setTimeout(expire, LATE_MS);
          return;
        }
        done(undefined);
      }, ANSWER_WAIT_MS);
      port.addEventListener("message", heard);
      try {
        port.postMessage({ id, since });
      } catch {
        done(undefined);
      }
    });
  };
}

/** Starts the real heartbeat worker; null where workers cannot be made. */
export function startHeartbeatWorker(): HeartbeatPort | null {
  try {
    if (typeof Worker === "undefined") return null;
    return new Worker(new URL("./heartbeat.worker.ts", import.meta.url), { type: "module", name: "heartbeat" });
  } catch {
    return null;
  }
}
