/// Where every measured block of the flow lands on the pages: a pure
/// function of the page areas and the blocks' measured boxes (in CSS pixels
/// at zoom 1, without any page gaps). Blocks may be split between lines,
/// keeping at least `keep` lines at the foot and at the head of a page;
/// headings keep with what follows them, a displayed formula with the
/// paragraph before it; page breaks, right-hand breaks and vertical fills
/// are obeyed; a multi-column last page can be balanced.

/// The page areas, as read from the page element.
export interface AreaSettings {
  /// Page height and page step (height + the gap between sheets).
  height: number;
  step: number;
  /// Top (and bottom) margin, left pad and text width.
  margin: number;
  left: number;
  width: number;
  columns: number;
  gutter: number;
  rtl: boolean;
  /// Room kept at the foot of a page (footnotes), by page index.
  reserve?: (page: number) => number;
  /// A cap on the height of the columns of one page (balancing).
  cap?: { page: number; height: number } | null;
}

/// The lines of a breakable block, relative to its top: line i spans
/// tops[i] to bottoms[i] and starts at document position `position(i)`
/// (asked only for the lines a piece starts with, as finding it costs).
export interface LineMeasure {
  tops: number[];
  bottoms: number[];
  position(line: number): number;
}

/// One measured piece of the flow.
export interface FlowBlock {
  pos: number;
  end: number;
  /// Natural place and height without any page gaps.
  top: number;
  height: number;
  isBreak?: boolean;
  breakToRight?: boolean;
  isFill?: boolean;
  breakable?: boolean;
  keepWithNext?: boolean;
  keepWithPrev?: boolean;
  /// Least lines kept together at the foot and at the head of a page (2; 1 for a program).
  keep?: number;
  /// Room the block needs below it (a wrapped figure).
  ask?: number;
  /// The block may not be split or moved apart.
  whole?: boolean;
  lines?: LineMeasure | null;
}

/// Where one block, or one piece of a split block, lands.
export interface Fragment {
  pos: number;
  /// The first line of the piece (0 for a whole block).
  line: number;
  end: number;
  partial: boolean;
  first: boolean;
  naturalTop: number;
  top: number;
  height: number;
  area: number;
}

export interface Layout {
  fragments: Fragment[];
  pages: number;
}

const eps = 0.5;

/// The vertical bounds of area i, and its column's left edge and width.
export function areaBox(s: AreaSettings, i: number): { page: number; column: number; top: number; bottom: number; left: number; width: number } {
  const columns = Math.max(1, Math.floor(s.columns));
  const page = Math.floor(i / columns);
  const column = i % columns;
  const top = page * s.step + s.margin;
  let bottom = page * s.step + s.height - s.margin - (s.reserve?.(page) ?? 0);
  if (s.cap && s.cap.page === page) bottom = Math.min(bottom, top + s.cap.height);
  const width = (s.width - s.gutter * (columns - 1)) / columns;
  const k = s.rtl ? columns - 1 - column : column;
  return { page, column, top, bottom, left: s.left + k * (width + s.gutter), width };
}

const usableHeight = (s: AreaSettings) => s.height - 2 * s.margin;
const keepOf = (b: FlowBlock) => Math.max(1, b.keep ?? 2);
const lineCount = (b: FlowBlock) => (b.breakable && b.lines ? b.lines.tops.length : 0);

class Flow {
  readonly fragments: Fragment[] = [];
  shift = 0;
  area = 0;
  pending = 0;
  toRight = false;
  deepest = 0;
  highestPage = 0;
  private readonly columns: number;

  constructor(private readonly s: AreaSettings, private readonly blocks: readonly FlowBlock[]) {
    this.columns = Math.max(1, Math.floor(s.columns));
  }

  box(i = this.area) {
    return areaBox(this.s, i);
  }

  /// Whether nothing stands above y in the current area.
  atTop(y: number): boolean {
    return y <= this.box().top + eps;
  }

  snapshot() {
    return { n: this.fragments.length, shift: this.shift, area: this.area, deepest: this.deepest, highestPage: this.highestPage };
  }

  restore(snap: ReturnType<Flow["snapshot"]>): void {
    this.fragments.length = snap.n;
    this.shift = snap.shift;
    this.area = snap.area;
    this.deepest = snap.deepest;
    this.highestPage = snap.highestPage;
  }

  /// Moves to area `i`, pushing the flow down so content at y starts at its top.
  moveTo(i: number, y: number): void {
    this.area = i;
    this.shift += this.box(i).top - y;
  }

  nextArea(y: number): void {
    this.moveTo(this.area + 1, y);
  }

  place(b: FlowBlock, line: number, partial: boolean, naturalTop: number, height: number, pos = b.pos): void {
    const top = naturalTop + this.shift;
    this.fragments.push({ pos, line, end: b.end, partial, first: line === 0, naturalTop, top, height, area: this.area });
    this.deepest = Math.max(this.deepest, top + height);
    this.highestPage = Math.max(this.highestPage, this.box().page);
  }

  run(): Layout {
    const { s, blocks } = this;
    if (usableHeight(s) <= 0) return { fragments: [], pages: 1 };
    for (let i = 0; i < blocks.length; i++) {
      const b = blocks[i];
      let y = b.top + this.shift;
      // Content pushed past the current page continues on the page it reached.
      for (let p = this.box().page + 1; this.box(p * this.columns).top <= y + eps; p++) this.area = p * this.columns;
      if (b.isBreak) {
        this.pending++;
        if (b.breakToRight) this.toRight = true;
        this.place(b, 0, false, b.top, b.height);
        continue;
      }
      if (this.pending > 0) {
        let page = this.box().page + this.pending;
        if (this.toRight && page % 2 === 1) page++;
        this.pending = 0;
        this.toRight = false;
        this.moveTo(page * this.columns, y);
        y = b.top + this.shift;
      }
      if (b.isFill && this.fill(i, y)) continue;
      if (b.keepWithNext && this.keepWithNext(i, y)) y = b.top + this.shift;
      if (b.keepWithPrev && this.keepWithPrev(i, y)) y = b.top + this.shift;
      this.placeBlock(b, y);
    }
    const deepestPage = this.deepest > 0 ? Math.floor((this.deepest - 1) / s.step) + 1 : 1;
    return { fragments: this.fragments, pages: Math.max(1, this.highestPage + 1, deepestPage) };
  }

  private fits(y: number, height: number, ask = 0): boolean {
    return y + height + ask <= this.box().bottom + eps;
  }

  private fill(i: number, y: number): boolean {
    const b = this.blocks[i];
    let j = i + 1;
    while (j < this.blocks.length && !this.blocks[j].isBreak && !this.blocks[j].isFill) j++;
    const last = this.blocks[j - 1];
    const following = j > i + 1 ? last.top + last.height - (b.top + b.height) : 0;
    const room = this.box().bottom - y - following;
    if (y + b.height + following > this.box().bottom + eps) return false;
    const height = Math.max(0, room);
    this.place(b, 0, false, b.top, height);
    this.shift += height - b.height;
    return true;
  }

  // A heading (or leading caption) that would be left at the foot of its
  // area without the start of what follows goes to the next area.
  private keepWithNext(i: number, y: number): boolean {
    if (this.atTop(y)) return false;
    let j = i;
    while (j < this.blocks.length && this.blocks[j].keepWithNext) {
      if (this.blocks[j].isBreak || this.blocks[j].isFill) return false;
      j++;
    }
    if (j >= this.blocks.length) return false;
    const next = this.blocks[j];
    if (next.isBreak || next.isFill) return false;
    const keep = keepOf(next);
    const n = lineCount(next);
    const nextPart = n >= 2 * keep ? next.lines!.bottoms[keep - 1] : next.height;
    const need = next.top + nextPart - this.blocks[i].top;
    if (y + need <= this.box().bottom + eps || need > usableHeight(this.s) + eps) return false;
    this.nextArea(y);
    return true;
  }

  // A displayed formula that does not fit takes the end of the paragraph
  // before it along to the next area.
  private keepWithPrev(i: number, y: number): boolean {
    const b = this.blocks[i];
    if (lineCount(b) > 0 || this.fits(y, b.height) || b.height > usableHeight(this.s) + eps || i === 0) return false;
    const prev = this.blocks[i - 1];
    const lastIndex = this.fragments.length - 1;
    const last = this.fragments[lastIndex];
    if (!last || last.end !== prev.end || last.area !== this.area) return false;
    const keep = keepOf(prev);
    const n = lineCount(prev);
    const from = last.line;
    if (n > 0 && n - from >= 2 * keep) {
      // Split the piece so that its last `keep` lines go on with the formula.
      const cut = n - keep;
      const lines = prev.lines!;
      const at = (line: number) => (line === 0 ? prev.pos : lines.position(line));
      const pieceTop = prev.top + lines.tops[from];
      this.fragments.length = lastIndex;
      this.place(prev, from, true, pieceTop, lines.tops[cut] - lines.tops[from], at(from));
      this.fragments[this.fragments.length - 1].first = from === 0;
      const restTop = prev.top + lines.tops[cut];
      this.nextArea(restTop + this.shift);
      this.place(prev, cut, true, restTop, prev.height - lines.tops[cut], lines.position(cut));
      this.fragments[this.fragments.length - 1].first = false;
      return true;
    }
    if (!last.partial && prev.height <= usableHeight(this.s) + eps && !this.atTop(last.top)) {
      this.fragments.length = lastIndex;
      this.nextArea(last.top);
      this.place(prev, 0, false, prev.top, prev.height);
      return true;
    }
    return false;
  }

  private placeBlock(b: FlowBlock, y: number): void {
    if (this.fits(y, b.height, b.ask ?? 0)) {
      this.place(b, 0, false, b.top, b.height);
      return;
    }
    if ((b.whole || (b.ask ?? 0) > 0) && !this.atTop(y)) {
      this.nextArea(y);
      this.place(b, 0, false, b.top, b.height);
      return;
    }
    const keep = keepOf(b);
    if (lineCount(b) >= 2 * keep) {
      const snap = this.snapshot();
      if (this.split(b, y)) return;
      this.restore(snap);
      if (!this.atTop(y)) {
        this.nextArea(y);
        const snap2 = this.snapshot();
        if (this.split(b, b.top + this.shift)) return;
        this.restore(snap2);
        this.place(b, 0, false, b.top, b.height);
        return;
      }
    }
    // A block that does not fit goes to the next area; one taller than a
    // page too, so that it starts a page of its own before it overflows it.
    if (!this.atTop(y)) this.nextArea(y);
    this.place(b, 0, false, b.top, b.height);
  }

  // Splits a block between lines over as many areas as it needs; false
  // when a piece would have to break the keep rule.
  private split(b: FlowBlock, y0: number): boolean {
    const lines = b.lines!;
    const n = lines.tops.length;
    const keep = keepOf(b);
    // A piece from the first line starts where the block does.
    const at = (line: number) => (line === 0 ? b.pos : lines.position(line));
    let from = 0;
    let y = y0;
    for (let guard = 0; guard <= n; guard++) {
      // The first piece starts at the block's own top, above its first line
      // by the block's border, padding and label (a framed program's), all
      // of which stand on this page too.
      const pieceTop = from === 0 ? 0 : lines.tops[from];
      const bottom = this.box().bottom;
      const restHeight = b.height - pieceTop;
      if (y + restHeight <= bottom + eps) {
        this.place(b, from, from > 0, b.top + pieceTop, restHeight, at(from));
        return true;
      }
      let take = 0;
      while (from + take < n && y + (lines.bottoms[from + take] - pieceTop) <= bottom + eps) take++;
      take = Math.min(take, n - from - keep);
      if (take < keep) return false;
      const cut = from + take;
      this.place(b, from, true, b.top + pieceTop, lines.tops[cut] - pieceTop, at(from));
      this.fragments[this.fragments.length - 1].first = from === 0;
      this.nextArea(b.top + lines.tops[cut] + this.shift);
      from = cut;
      y = b.top + lines.tops[from] + this.shift;
    }
    return false;
  }
}

/// Lays the blocks out in the page areas.
export function flowBlocks(settings: AreaSettings, blocks: readonly FlowBlock[]): Layout {
  return new Flow(settings, blocks).run();
}

function overflows(s: AreaSettings, f: Fragment): boolean {
  return f.top + f.height > areaBox(s, f.area).bottom + eps;
}

/// Lays the blocks out, balancing the columns of the last page of a
/// multi-column document: the smallest cap on that page's columns (found by
/// halving, at most 8 rounds) that keeps the page count and makes no
/// fragment overflow that did not before.
export function layOut(settings: AreaSettings, blocks: readonly FlowBlock[]): Layout {
  const first = flowBlocks({ ...settings, cap: null }, blocks);
  const columns = Math.max(1, Math.floor(settings.columns));
  if (columns === 1) return first;
  const lastPage = first.pages - 1;
  const onLast = first.fragments.filter((f) => areaBox(settings, f.area).page === lastPage && !blocks.find((b) => b.pos === f.pos)?.isBreak);
  const total = onLast.reduce((sum, f) => sum + f.height, 0);
  const usable = usableHeight(settings);
  let lo = Math.ceil(total / columns);
  if (lo >= usable || total === 0) return first;
  const before = new Set(first.fragments.filter((f) => overflows(settings, f)).map((f) => `${f.pos}:${f.line}`));
  const acceptable = (cap: number): Layout | null => {
    const s = { ...settings, cap: { page: lastPage, height: cap } };
    const l = flowBlocks(s, blocks);
    if (l.pages !== first.pages) return null;
    if (l.fragments.some((f) => overflows(s, f) && !before.has(`${f.pos}:${f.line}`))) return null;
    return l;
  };
  let best = first;
  let hi = usable;
  const atLo = acceptable(lo);
  if (atLo) return atLo;
  for (let round = 0; round < 8 && hi - lo > 0.5; round++) {
    const mid = (lo + hi) / 2;
    const l = acceptable(mid);
    if (l) {
      best = l;
      hi = mid;
    } else lo = mid;
  }
  return best;
}

/// A blank gap drawn before a fragment that the layout pushed down.
export interface Gap {
  pos: number;
  line: number;
  height: number;
  /// The page that ends at the gap (from 0).
  page: number;
}

/// A length as the browser lays it out: in 64ths of a pixel. A gap written
/// finer is drawn a little shorter than written, and a pass that reads the
/// text's natural places back as the drawn places less the written gaps
/// would find the text higher than it stands by the sum of those shortfalls
/// (near a pixel at a hundred pages), lay it out otherwise, and so on at
/// every pass: the pages would never come to rest.
export function layoutLength(px: number): number {
  return Math.round(px * 64) / 64;
}

/// The gaps of a one-column layout: each fragment pushed more than 2 px
/// below its natural place (less the gaps already made) gets one before it,
/// in the browser's own units of length.
export function layoutGaps(settings: AreaSettings, layout: Layout): Gap[] {
  const gaps: Gap[] = [];
  let made = 0;
  for (const f of layout.fragments) {
    const delta = f.top - f.naturalTop - made;
    if (delta > 2) {
      const height = layoutLength(delta);
      gaps.push({ pos: f.pos, line: f.line, height, page: Math.max(0, areaBox(settings, f.area).page - 1) });
      made += height;
    }
  }
  return gaps;
}
