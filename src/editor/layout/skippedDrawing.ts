/// The blocks far from the view whose drawing the browser skips: each is
/// given `content-visibility: auto` with its block size written from the
/// pages' own reading of it, so that a skipped block takes the room the
/// layout says it takes (never a remembered or a placeholder size) and
/// measuring the page goes on reading true sizes. A block is drawn again
/// (its style taken away) before anything reads it changed, when it comes
/// near the view, and for every block at once when the readings are
/// forgotten (faces, geometry, a full remeasure), so such a pass reads every
/// block as drawn. Where the engine knows no such style, nothing is skipped.
///
/// Starting to skip a block costs the browser far more than drawing it again
/// (and the more blocks the page has, the more each costs), so blocks start
/// being skipped in small batches while the page is idle, never in the frame
/// of a pass.

/// A block to skip: its element, its outer height as read (in the page's own
/// pixels) and where it stands on the drawn page.
export interface FarBlock {
  el: HTMLElement;
  height: number;
  top: number;
}

/// Two heights read for the same drawing agree within this (the zoom's
/// single-precision rounding); the engine lays out in 64ths of a pixel.
const sameHeight = 1 / 128;

const edges = ["paddingTop", "paddingBottom", "borderTopWidth", "borderBottomWidth"] as const;

/// How long one idle batch may keep the page busy, in milliseconds.
export const batchBudgetMs = 40;

/// Sizes the idle batches from what they cost. A batch costs the page's own
/// share (its layout worked out anew, which grows with the page, not with
/// the batch: some 15 to 30 ms on a long page) plus a share per block (its
/// styles and its box worked out anew, a fraction of a millisecond each).
/// Holding every batch to the budget shrinks the batches to single blocks as
/// soon as the page's own share fills it, each then paying that share, and
/// skipping a long page takes many seconds. The cheapest batch seen tells the
/// page's own share, near enough; a batch may cost that share and
/// half as much again when the share alone comes near the budget: the fewer
/// batches, the sooner the page is idle. Batches grow while they cost well
/// within that and shrink in proportion when they cost more.
export class BatchSizer {
  // The cheapest batch seen.
  private floor = Infinity;
  /// The size of the next batch.
  size: number;

  constructor(
    private readonly budgetMs = batchBudgetMs,
    first = 32,
    private readonly least = 16,
    private readonly most = 1024,
  ) {
    this.size = first;
  }

  /// What a batch may cost now.
  get allowedMs(): number {
    return Math.max(this.budgetMs, 1.5 * this.floor);
  }

  /// Records that a batch of `blocks` blocks took `ms` milliseconds.
  record(blocks: number, ms: number): void {
    if (!(blocks > 0) || !(ms >= 0)) return;
    this.floor = Math.min(ms, this.floor);
    const allowed = this.allowedMs;
    let next = this.size;
    if (ms > allowed) next = Math.floor(blocks * Math.max(0.5, allowed / ms));
    else if (ms < 0.8 * allowed) next = Math.ceil(Math.max(this.size, blocks) * 1.5);
    this.size = Math.max(this.least, Math.min(this.most, next));
  }
}

type Idle = (fn: () => void) => void;

const whenIdle: Idle = (fn) => {
  const w = globalThis as { requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number };
  if (typeof w.requestIdleCallback === "function") w.requestIdleCallback(fn, { timeout: 1000 });
  else setTimeout(fn, 50);
};

export class SkippedDrawing {
  private readonly skipped = new Map<HTMLElement, FarBlock>();
  // The blocks waiting for an idle batch to start skipping them.
  private pending = new Map<HTMLElement, FarBlock>();
  private scheduled = false;
  private readonly sizer = new BatchSizer();
  private stopped = false;

  /// Called with the blocks of a batch before their drawing is skipped,
  /// while they are still drawn: what is cheap to read only then is read.
  beforeSkipping: ((els: readonly HTMLElement[]) => void) | null = null;

  constructor(
    private readonly idle: Idle = whenIdle,
    // Where the engine cannot skip a drawing, the batches would only cost
    // time (styles read, the page laid out) and keep the page busy for nothing.
    private readonly canSkip: boolean = typeof CSS !== "undefined" && typeof CSS.supports === "function" && CSS.supports("content-visibility", "auto"),
  ) {}

  /// Whether the drawing of `el` is skipped now.
  has(el: Element): boolean {
    return this.skipped.has(el as HTMLElement);
  }

  /// Whether any block is skipped or waiting to be.
  get any(): boolean {
    return this.skipped.size > 0 || this.pending.size > 0;
  }

  /// Whether blocks still wait for an idle batch.
  get waiting(): boolean {
    return this.pending.size > 0 && !this.stopped;
  }

  /// Makes `blocks` the blocks skipped: every other one is drawn again at
  /// once; those not yet skipped, or skipped at another height, start being
  /// skipped in idle batches.
  skipOnly(blocks: readonly FarBlock[]): void {
    if (!this.canSkip) return;
    const wanted = new Map(blocks.map((b) => [b.el, b]));
    for (const el of [...this.skipped.keys()]) if (!wanted.has(el)) this.show(el);
    this.pending = new Map();
    for (const b of blocks) {
      const was = this.skipped.get(b.el);
      if (was && Math.abs(was.height - b.height) <= sameHeight) was.top = b.top;
      else this.pending.set(b.el, b);
    }
    this.schedule();
  }

  /// Draws `el` again, as it is, and takes it off the waiting ones.
  show(el: HTMLElement): void {
    this.pending.delete(el);
    if (!this.skipped.delete(el)) return;
    el.style.removeProperty("content-visibility");
    el.style.removeProperty("contain-intrinsic-block-size");
  }

  /// Draws every skipped block again; none waits.
  showAll(): void {
    this.pending = new Map();
    for (const el of [...this.skipped.keys()]) this.show(el);
  }

  /// Draws again the blocks that stand between `from` and `to` on the drawn
  /// page (as they stood when read).
  showBetween(from: number, to: number): void {
    const within = (b: FarBlock) => b.top < to && b.top + b.height > from;
    for (const [el, b] of [...this.pending]) if (within(b)) this.pending.delete(el);
    for (const [el, b] of [...this.skipped]) if (within(b)) this.show(el);
  }

  /// Stops the idle batches and draws every block again.
  stop(): void {
    this.stopped = true;
    this.showAll();
  }

  private schedule(): void {
    if (this.scheduled || this.stopped || this.pending.size === 0) return;
    this.scheduled = true;
    this.idle(() => {
      this.scheduled = false;
      this.runBatch();
      this.schedule();
    });
  }

  // Starts skipping the next batch of waiting blocks, sized so that the
  // browser's share stays within the budget.
  private runBatch(): void {
    if (this.stopped) return;
    const batch: FarBlock[] = [];
    for (const [el, b] of this.pending) {
      if (batch.length >= this.sizer.size) break;
      this.pending.delete(el);
      if (el.isConnected) batch.push(b);
    }
    if (batch.length === 0) return;
    const started = performance.now();
    this.beforeSkipping?.(batch.map((b) => b.el));
    // Every style is read before any is written, so the browser works out the styles once.
    const inner = batch.map((b) => {
      const cs = getComputedStyle(b.el);
      return b.height - edges.reduce((sum, k) => sum + (parseFloat(cs[k]) || 0), 0);
    });
    batch.forEach((b, i) => {
      b.el.style.setProperty("contain-intrinsic-block-size", `${Math.max(0, Math.round(inner[i] * 64) / 64)}px`);
      b.el.style.setProperty("content-visibility", "auto");
      this.skipped.set(b.el, b);
    });
    // The browser's share is taken here, where it can be timed, rather than in the next frame.
    void batch[0].el.ownerDocument.documentElement.offsetHeight;
    this.sizer.record(batch.length, performance.now() - started);
  }
}
