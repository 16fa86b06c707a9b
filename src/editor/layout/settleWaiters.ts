/// Work that waits for the pages to settle: each function runs once, at its
/// time-out or as soon as no pagination pass is pending, whichever comes first.
import { realTimers, type TimerHost } from "../editing/snapshotTimer";

/// How long, by default, work waits for the pages before it runs anyway.
export const settleTimeoutMs = 600;

export class SettleWaiters {
  private readonly waiting = new Set<{ run: () => void; timer: unknown }>();

  constructor(private readonly timers: TimerHost = realTimers) {}

  /// Runs `fn` once the pages settle, or after `timeoutMs`; at once when
  /// nothing is pending now.
  whenSettled(fn: () => void, pending: boolean, timeoutMs = settleTimeoutMs): void {
    if (!pending) {
      fn();
      return;
    }
    const entry = { run: fn, timer: null as unknown };
    entry.timer = this.timers.setTimeout(() => {
      this.waiting.delete(entry);
      entry.run();
    }, timeoutMs);
    this.waiting.add(entry);
  }

  /// No pass is pending any more: everything waiting runs.
  settled(): void {
    const all = [...this.waiting];
    this.waiting.clear();
    for (const e of all) {
      this.timers.clearTimeout(e.timer);
      e.run();
    }
  }

  /// Drops everything waiting (the view is gone).
  clear(): void {
    for (const e of this.waiting) this.timers.clearTimeout(e.timer);
    this.waiting.clear();
  }
}
