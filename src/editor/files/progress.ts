/// The progress of openings: one record per opening, shown by the
/// interface only when the opening lasts, and a timing record of each.

/** The stages of an opening, in order. */
export type OpeningStage = "read" | "build" | "formulas" | "pages";

/// How far along each stage is.
export const STAGE_FRACTION: Readonly<Record<OpeningStage, number>> = Object.freeze({
  read: 0.04, build: 0.18, formulas: 0.55, pages: 0.8,
});

/// An opening becomes visible only after this long.
export const SHOW_AFTER_MS = 300;
/// A visible opening stays this long after it finished.
export const STAY_AFTER_MS = 420;

/** One opening as the interface shows it. */
export interface OpeningProgress {
  docId: string;
  name: string;
  stage: OpeningStage;
  fraction: number;
  count?: number;
  finished: boolean;
  /// The failure it ended with.
  error?: string;
}

/** How long an opening took, for the timing report. */
export interface OpeningTime {
  name: string;
  ms: number;
  shown: boolean;
  /// Milliseconds from the start at which each stage began.
  stages: Partial<Record<OpeningStage, number>>;
}

/** Timers, replaceable in tests. */
export interface ProgressTimers {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realTimers: ProgressTimers = {
  now: () => (typeof performance !== "undefined" ? performance.now() : Date.now()),
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

/** One opening under way. */
export interface Opening {
  stage(stage: OpeningStage, count?: number): void;
  /// Ends it (with the failure, if any); the record then leaves as told above.
  finish(error?: string): void;
  /// Whether the record has become visible.
  readonly shown: boolean;
}

const TIMES_KEPT = 50;

/// The openings of a page: the visible records, and the timing of each.
export class OpeningBoard {
  private visible: OpeningProgress[] = [];
  private readonly listeners = new Set<(list: readonly OpeningProgress[]) => void>();
  /// The timing records, oldest first (the last 50).
  readonly times: OpeningTime[] = [];
  private anyShown = false;

  constructor(private readonly timers: ProgressTimers = realTimers) {}

  /// The records shown now.
  get records(): readonly OpeningProgress[] {
    return this.visible;
  }

  /// Whether any opening of this page has been shown.
  get hasShownAny(): boolean {
    return this.anyShown;
  }

  subscribe(listener: (list: readonly OpeningProgress[]) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /// Starts an opening at stage "read".
  start(docId: string, name: string): Opening {
    const started = this.timers.now();
    const record: OpeningProgress = { docId, name, stage: "read", fraction: STAGE_FRACTION.read, finished: false };
    const stages: OpeningTime["stages"] = { read: 0 };
    let shown = false;
    let done = false;
    // The object listed for this opening; each change lists a new one, so
    // the interface can tell a changed record by identity.
    let listed: OpeningProgress | null = null;
    const show = this.timers.setTimeout(() => {
      if (done) return;
      shown = true;
      this.anyShown = true;
      listed = { ...record };
      this.set([...this.visible, listed]);
    }, SHOW_AFTER_MS);
    const update = (change: Partial<OpeningProgress>) => {
      Object.assign(record, change);
      if (!listed) return;
      const was = listed;
      listed = { ...record };
      this.set(this.visible.map((r) => (r === was ? listed! : r)));
    };
    return {
      get shown() {
        return shown;
      },
      stage: (stage, count) => {
        if (done) return;
        stages[stage] = Math.round(this.timers.now() - started);
        update(count === undefined ? { stage, fraction: STAGE_FRACTION[stage] } : { stage, fraction: STAGE_FRACTION[stage], count });
      },
      finish: (error) => {
        if (done) return;
        done = true;
        this.timers.clearTimeout(show);
        this.times.push({ name, ms: Math.round(this.timers.now() - started), shown, stages: { ...stages } });
        if (this.times.length > TIMES_KEPT) this.times.shift();
        if (!shown) return;
        update(error === undefined ? { finished: true, fraction: 1 } : { finished: true, fraction: 1, error });
        const last = listed;
        this.timers.setTimeout(() => this.set(this.visible.filter((r) => r !== last)), STAY_AFTER_MS);
      },
    };
  }

  private set(list: OpeningProgress[]): void {
    this.visible = list;
    for (const l of this.listeners) l(list);
  }
}

let shared: OpeningBoard | null = null;

/// The page's one board.
export function pageOpenings(): OpeningBoard {
  shared ??= new OpeningBoard();
  return shared;
}
