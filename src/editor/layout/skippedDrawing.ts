/// The blocks far from the view whose drawing the browser skips: each is
/// given `content-visibility: hidden` with its block size written from the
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
import { whenIdle } from "../responsiveness/idle";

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
/// the batch: some 15 to 30 ms on a long page, and several times that on a
/// busy machine) plus a share per block (its styles and its box worked out
/// anew, a fraction of a millisecond each). Both shares are told apart from
/// the last batches of different sizes, by the middle of the slopes between
/// them, so that one dear batch (the machine busy with something else) moves
/// neither far. The next batch is as large as the budget left after the
/// page's own share allows, and when that share alone comes near the budget,
/// it may cost that share and half as much again: shrinking a batch whose
/// cost is nearly all the page's own share only makes more batches, each
/// paying that share again, and keeps a long page busy for many seconds.
/// A batch that cost well within that makes the next grow (by half at most,
/// so that a wrong reading costs one batch at most), which also tells the
/// shares apart better; one dearer than allowed makes the next no larger,
/// and one far dearer cuts the next in proportion. Until the shares are
/// told apart, batches shrink in proportion when they cost more.
export class BatchSizer {
  // The last batches: their sizes and costs.
  private readonly seen: { blocks: number; ms: number }[] = [];
  private own = 0;
  private perBlock: number | null = null;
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
    return Math.max(this.budgetMs, 1.5 * this.own);
  }

  /// Records that a batch of `blocks` blocks took `ms` milliseconds.
  record(blocks: number, ms: number): void {
    if (!(blocks > 0) || !(ms >= 0)) return;
    this.seen.push({ blocks, ms });
    if (this.seen.length > remembered) this.seen.shift();
    this.tell();
    const allowed = this.allowedMs;
    // What the shares say fits, once they are told apart.
    const fits = this.perBlock !== null ? Math.floor((allowed - this.own) / this.perBlock) : null;
    let next: number;
    // A batch far dearer than allowed cuts the next, whatever the shares
    // say: the page may have grown dearer, and the shares follow only after
    // several batches.
    if (ms > 2 * allowed) next = Math.floor(blocks * Math.max(0.25, allowed / ms));
    // A batch dearer than allowed: no larger next time, smaller in
    // proportion unless the shares tell that this many fit (the page's own
    // share was a dear one this time).
    else if (ms > allowed) next = fits !== null && fits >= blocks ? blocks : Math.floor(blocks * Math.max(0.5, allowed / ms));
    // A batch well within: the next grows, which also tells the shares apart better.
    else if (ms < 0.8 * allowed) next = Math.ceil(Math.max(this.size, blocks) * 1.5);
    // Near what is allowed: as many as fit, when the shares tell more.
    else next = Math.max(blocks, fits ?? blocks);
    next = Math.min(next, Math.ceil(Math.max(this.size, blocks) * 1.5));
    this.size = Math.max(this.least, Math.min(this.most, next));
  }

  // Tells the page's own share from the share a block: the slope is the
  // median of the slopes between pairs of batches whose sizes differ by
  // two fifths or more; the page's own share the median of what each batch cost
  // beyond its blocks' share.
  private tell(): void {
    const slopes: number[] = [];
    for (let i = 0; i < this.seen.length; i++) {
      for (let j = i + 1; j < this.seen.length; j++) {
        const a = this.seen[i];
        const b = this.seen[j];
        if (Math.max(a.blocks, b.blocks) < 1.4 * Math.min(a.blocks, b.blocks)) continue;
        slopes.push((b.ms - a.ms) / (b.blocks - a.blocks));
      }
    }
    if (slopes.length > 0) this.perBlock = Math.max(minPerBlockMs, middle(slopes));
    const perBlock = this.perBlock ?? 0;
    this.own = Math.max(0, middle(this.seen.map((b) => b.ms - perBlock * b.blocks)));
  }
}

// How many of the last batches tell the shares apart.
const remembered = 9;
// A share a block is never taken for less than this: a batch is never sized
// as if its blocks cost nothing.
const minPerBlockMs = 0.01;

function middle(xs: readonly number[]): number {
  const sorted = [...xs].sort((a, b) => a - b);
  const m = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[m] : (sorted[m - 1] + sorted[m]) / 2;
}

/// Whether skipping the drawing of far blocks pays in this engine: it knows
/// the style that skips one, and it is not WebKit proper (Safari's engine,
/// and WebKitGTK, the window's own). After any change of a page, WebKit lays
/// it out again in a time that grows faster than the number of boxes whose
/// layout or paint is contained, as every skipped block's is: one block
/// growing by a pixel among 3,300 paragraphs costs some 200 ms of layout
/// there when each is contained, 26 ms when a thousand are, 10 ms when 300
/// are, and 5 ms when none is. Skipped blocks would make every key and every
/// idle batch pay that, for a drawing the engine's own layout keeps cheap.
export function skippingPays(): boolean {
  if (typeof CSS === "undefined" || typeof CSS.supports !== "function" || !CSS.supports("content-visibility", "auto")) return false;
  return !isWebKitProper(typeof navigator === "undefined" ? "" : navigator.userAgent);
}

/// Whether skipping the far blocks `far` pays when far blocks `drawnFar` high
/// (in the page's own pixels) stay drawn beside them: the top-level blocks
/// read whole that are not text only, such as tables, displayed formulas and
/// insets (a list's items are read inside it, and count for neither). Once
/// any block's drawing is skipped, the engine's walk of the editable text for
/// its text input state, which it takes after every key, costs more for each
/// box still drawn: on a long page of tables and formulas with few plain
/// paragraphs among them, skipping those few made a letter's own work half as
/// dear again, and saved less than that. So the blocks are skipped only while
/// they are at least as tall together as the far blocks left drawn, or, once
/// `skipping`, half as tall: the reader's place moves the blocks near the
/// view out of both, and a page near the balance would otherwise draw every
/// skipped block again at once, only to skip them again.
export function skipPays(far: readonly FarBlock[], drawnFar: number, skipping: boolean): boolean {
  let skipped = 0;
  for (const b of far) skipped += b.height;
  return skipped > 0 && skipped >= (skipping ? drawnFar / 2 : drawnFar);
}

/// Whether the user agent string `agent` is WebKit's own (Safari, WebKitGTK,
/// WPE), not an engine that names WebKit for old pages' sake: Chromium's
/// agent names WebKit too, and Chrome beside it. @internal
export function isWebKitProper(agent: string): boolean {
  return /AppleWebKit\//.test(agent) && !/(Chrome|Chromium|CriOS|Edg|OPR)\//.test(agent);
}

type Idle = (fn: () => void) => void;

const idleBatch: Idle = (fn) => void whenIdle(fn, 1000);

export class SkippedDrawing {
  private readonly skipped = new Map<HTMLElement, FarBlock>();
  // The blocks waiting for an idle batch to start skipping them.
  private pending = new Map<HTMLElement, FarBlock>();
  // Skipped blocks whose written size was read for another drawing (other
  // faces, another measure), nearest the view first, waiting for an idle
  // batch to draw them again and read them.
  private stale = new Map<HTMLElement, FarBlock>();
  // The blocks the last redrawing batch drew again and read anew, drawn
  // still, with the room inside their edges: the next batch skips them at
  // their new sizes as it draws its own blocks again, so that the page is
  // laid out once a batch rather than twice.
  private readAnew: { block: FarBlock; inner: number }[] = [];
  private scheduled = false;
  private readonly sizer = new BatchSizer();
  // Drawing a block again lays out its text and reads its lines: batches start small.
  private readonly redrawSizer = new BatchSizer(batchBudgetMs, 8, 4, 256);
  private stopped = false;

  /// Called with the blocks of a batch before their drawing is skipped,
  /// while they are still drawn: what is cheap to read only then is read.
  beforeSkipping: ((els: readonly HTMLElement[]) => void) | null = null;

  /// Called with the blocks of a redrawing batch once they are drawn again:
  /// reads each anew and answers its outer height (in the page's own
  /// pixels), or null for a block to leave drawn (it shows another node
  /// now). Without it, the height is read from the block's box.
  reread: ((els: readonly HTMLElement[]) => (number | null)[]) | null = null;

  /// Called once the last block waiting to be redrawn has been read anew.
  onRedrawn: (() => void) | null = null;

  constructor(
    private readonly idle: Idle = idleBatch,
    // Where the engine cannot skip a drawing, or skipping costs more than
    // it saves, the batches would only cost time (styles read, the page
    // laid out) and keep the page busy for nothing.
    private readonly canSkip: boolean = skippingPays(),
  ) {}

  /// Whether this page skips the drawing of far blocks at all.
  get skips(): boolean {
    return this.canSkip;
  }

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
    return (this.pending.size > 0 || this.stale.size > 0 || this.readAnew.length > 0) && !this.stopped;
  }

  /// Whether skipped blocks still wait to be drawn again and read anew:
  /// until then their written sizes are those of the drawing before.
  get redrawing(): boolean {
    return (this.stale.size > 0 || this.readAnew.length > 0) && !this.stopped;
  }

  /// Makes `blocks` the blocks skipped: every other one is drawn again at
  /// once; those not yet skipped, or skipped at another height, start being
  /// skipped in idle batches.
  skipOnly(blocks: readonly FarBlock[]): void {
    if (!this.canSkip) return;
    const wanted = new Map(blocks.map((b) => [b.el, b]));
    // A block still waiting to be read anew keeps the size of the drawing
    // before; one read anew is drawn, and skipped here only if wanted.
    for (const el of [...this.stale.keys()]) this.show(el);
    this.readAnew = [];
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
    this.stale.delete(el);
    if (this.readAnew.length > 0) this.readAnew = this.readAnew.filter((r) => r.block.el !== el);
    if (!this.skipped.delete(el)) return;
    el.style.removeProperty("content-visibility");
    el.style.removeProperty("contain-intrinsic-block-size");
  }

  /// Draws every skipped block again; none waits.
  showAll(): void {
    this.pending = new Map();
    this.stale = new Map();
    this.readAnew = [];
    for (const el of [...this.skipped.keys()]) this.show(el);
  }

  /// The drawing changed for every block (faces, measure): the skipped
  /// blocks between `from` and `to` on the drawn page are drawn again at
  /// once, the others stay skipped at their old sizes until idle batches,
  /// the nearest first, draw them again, read them anew and skip them at
  /// their new sizes. None waits to start being skipped: the blocks drawn
  /// now are read by the next pass.
  redrawAll(from: number, to: number): void {
    this.pending = new Map();
    // Those read anew were read for the drawing before this one; they are drawn.
    this.readAnew = [];
    const rest: FarBlock[] = [];
    for (const [el, b] of [...this.skipped]) {
      if (b.top < to && b.top + b.height > from) this.show(el);
      else rest.push(b);
    }
    this.stale = new Map(redrawOrder(rest, from, to).map((b) => [b.el, b]));
    this.schedule();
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
    if (this.scheduled || this.stopped || (this.pending.size === 0 && this.stale.size === 0 && this.readAnew.length === 0)) return;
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
    if (this.stale.size > 0 || this.readAnew.length > 0) {
      this.redrawBatch();
      return;
    }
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
    batch.forEach((b, i) => this.skipAt(b, inner[i]));
    // The browser's share is taken here, where it can be timed, rather than in the next frame.
    void batch[0].el.ownerDocument.documentElement.offsetHeight;
    this.sizer.record(batch.length, performance.now() - started);
  }

  // Hidden, not "auto": the browser looks at every block skipped "auto" in
  // every frame, to draw it again once it nears the view, which cost a
  // letter on a page of 100 sheets a quarter of its time. The pages draw
  // each block again themselves as it comes near the view or the caret.
  private skipAt(b: FarBlock, inner: number): void {
    b.el.style.setProperty("contain-intrinsic-block-size", `${Math.max(0, Math.round(inner * 64) / 64)}px`);
    b.el.style.setProperty("content-visibility", "hidden");
    this.skipped.set(b.el, b);
  }

  // Skips the blocks the batch before read anew at their new sizes, draws
  // the next batch of stale blocks again and reads them, all in one task:
  // the browser lays out only these blocks' text, never the whole page's at
  // once, and lays the page out once for both (the reading), where skipping
  // the blocks it just read would have it laid out again.
  private redrawBatch(): void {
    const started = performance.now();
    const read = this.readAnew;
    this.readAnew = [];
    for (const { block, inner } of read) if (block.el.isConnected) this.skipAt(block, inner);
    const batch: FarBlock[] = [];
    for (const [el, b] of this.stale) {
      if (batch.length >= this.redrawSizer.size) break;
      this.stale.delete(el);
      if (el.isConnected && this.skipped.has(el)) batch.push(b);
      else this.skipped.delete(el);
    }
    if (batch.length > 0) {
      for (const b of batch) {
        // Drawn until the next batch skips it again.
        this.skipped.delete(b.el);
        b.el.style.removeProperty("content-visibility");
        b.el.style.removeProperty("contain-intrinsic-block-size");
      }
      const els = batch.map((b) => b.el);
      const heights = this.reread?.(els) ?? els.map((el) => el.getBoundingClientRect().height);
      batch.forEach((b, i) => {
        const h = heights[i];
        if (h === null || !Number.isFinite(h)) return;
        const cs = getComputedStyle(b.el);
        const inner = h - edges.reduce((sum, k) => sum + (parseFloat(cs[k]) || 0), 0);
        this.readAnew.push({ block: { el: b.el, height: h, top: b.top }, inner });
      });
      // A block's share includes its being skipped again in the next batch,
      // which costs about what this one's skipping of the last batch cost.
      this.redrawSizer.record(batch.length, performance.now() - started);
    }
    if (this.stale.size === 0 && this.readAnew.length === 0) this.onRedrawn?.();
  }
}

/// The order in which blocks skipped at stale sizes are drawn again: those
/// nearest the band from `from` to `to` on the drawn page first (what the
/// reader scrolls to next), the band's own first of all.
export function redrawOrder<T extends { top: number; height: number }>(blocks: readonly T[], from: number, to: number): T[] {
  const distance = (b: T) => Math.max(0, from - (b.top + b.height), b.top - to);
  return blocks
    .map((b, i) => ({ b, i, d: distance(b) }))
    .sort((x, y) => x.d - y.d || x.i - y.i)
    .map((x) => x.b);
}
