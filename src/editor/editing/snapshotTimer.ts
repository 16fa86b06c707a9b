/// How long the status waits after the latest key of plain typing, and the
/// longest it waits after the first key it has not yet shown.
export const typingQuietMs = 300;
export const typingLongestMs = 1500;

/// The timer and clock the scheduler uses; tests hand in fake ones.
export interface TimerHost {
  now(): number;
  setTimeout(f: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/// The real clock and timers.
export const realTimers: TimerHost = {
  now: () => Date.now(),
  setTimeout: (f, ms) => setTimeout(f, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

/// Decides when the status snapshot is recomputed: at once after most
/// changes, and during plain typing once the keys pause for 300 ms, but never
/// later than 1.5 s after the first change still waiting.
export class SnapshotScheduler {
  private handle: unknown = null;
  private waitingSince: number | null = null;

  /// `refresh` recomputes the snapshot; it is called synchronously by `now`.
  constructor(private readonly refresh: () => void, private readonly timers: TimerHost = realTimers) {}

  /// Whether a delayed refresh is pending.
  get pending(): boolean {
    return this.handle !== null;
  }

  /// Refreshes at once, dropping any delayed refresh (it would show nothing new).
  now(): void {
    this.cancel();
    this.refresh();
  }

  /// Asks for a refresh after plain typing.
  later(): void {
    const t = this.timers.now();
    if (this.waitingSince === null) this.waitingSince = t;
    const deadline = this.waitingSince + typingLongestMs;
    const delay = Math.max(0, Math.min(typingQuietMs, deadline - t));
    if (this.handle !== null) this.timers.clearTimeout(this.handle);
    this.handle = this.timers.setTimeout(() => {
      this.handle = null;
      this.waitingSince = null;
      this.refresh();
    }, delay);
  }

  /// Drops a pending refresh without running it (the context is going).
  cancel(): void {
    if (this.handle !== null) this.timers.clearTimeout(this.handle);
    this.handle = null;
    this.waitingSince = null;
  }
}
