/// TeX's total-fit line breaking (boxes, glue and penalties; badness,
/// demerits and fitness classes): a whole paragraph is broken at once so
/// that the sum of its lines' demerits is least.

/// A word, a piece of a hyphenated word, or an inline formula.
export interface BoxItem {
  kind: "box";
  pos: number;
  /// CSS pixels at zoom 1.
  width: number;
}

/// A word space.
export interface GlueItem {
  kind: "glue";
  pos: number;
  width: number;
  stretch: number;
  shrink: number;
}

/// A place where a line may (or must, or must not) end.
export interface PenaltyItem {
  kind: "penalty";
  pos: number;
  /// The width of the hyphen drawn when the line breaks here, else 0.
  width: number;
  /// 10000 and above forbids a break; −10000 and below forces one.
  penalty: number;
  /// A hyphenation point, or the paragraph's closing penalty.
  flagged: boolean;
}

export type LineItem = BoxItem | GlueItem | PenaltyItem;

/// The breaking parameters.
export interface BreakParams {
  tolerance: number;
  pretolerance: number;
  linepenalty: number;
  hyphenpenalty: number;
  adjdemerits: number;
  doublehyphendemerits: number;
  finalhyphendemerits: number;
}

/// TeX's plain settings, the one set the editor uses.
export const texBreakParams: BreakParams = {
  tolerance: 200,
  pretolerance: 100,
  linepenalty: 10,
  hyphenpenalty: 50,
  adjdemerits: 10000,
  doublehyphendemerits: 10000,
  finalhyphendemerits: 5000,
};

/// Infinite badness, and the penalty that forbids (or, negated, forces) a break.
export const infinitePenalty = 10000;

/// A line width for every line, or one per line number (0 for the first).
export type LineWidth = number | ((line: number) => number);

interface Active {
  at: number;
  line: number;
  fit: number;
  width: number;
  stretch: number;
  shrink: number;
  demerits: number;
  flagged: boolean;
  prev: Active | null;
}

/// The fitness class of a line set with adjustment ratio `r`: 3 tight,
/// 2 decent, 1 loose, 0 very loose.
export function fitnessClass(r: number): number {
  if (r < -0.5) return 3;
  if (r <= 0.5) return 2;
  if (r <= 1) return 1;
  return 0;
}

/// TeX's badness of a line set with adjustment ratio `r`.
export function badness(r: number): number {
  return Math.min(infinitePenalty, Math.round(100 * Math.abs(r) ** 3));
}

function tryPass(items: readonly LineItem[], widthOf: (line: number) => number, params: BreakParams, threshold: number, hyphens: boolean): number[] | null {
  let active: Active[] = [{ at: 0, line: 0, fit: 2, width: 0, stretch: 0, shrink: 0, demerits: 0, flagged: false, prev: null }];
  let tw = 0;
  let ts = 0;
  let tk = 0;
  for (let i = 0; i < items.length; i++) {
    const item = items[i];
    const forced = item.kind === "penalty" && item.penalty <= -infinitePenalty;
    const candidate =
      item.kind === "penalty"
        ? item.penalty < infinitePenalty && (hyphens || !item.flagged || forced)
        : item.kind === "glue" && i > 0 && items[i - 1].kind === "box";
    if (candidate) {
      const best: (Active | null)[] = [null, null, null, null];
      const kept: Active[] = [];
      const penalty = item.kind === "penalty" ? item.penalty : 0;
      const flagged = item.kind === "penalty" && item.flagged;
      for (const b of active) {
        const L = widthOf(b.line);
        const width = tw - b.width + (item.kind === "penalty" ? item.width : 0);
        let r: number;
        if (width < L) {
          const stretch = ts - b.stretch;
          r = stretch > 0 ? (L - width) / stretch : infinitePenalty;
        } else if (width > L) {
          const shrink = tk - b.shrink;
          r = shrink > 0 ? (L - width) / shrink : -infinitePenalty;
        } else r = 0;
        if (r >= -1 && !forced) kept.push(b);
        if (r < -1 || r > infinitePenalty) continue;
        const bad = badness(r);
        if (bad > threshold && !forced) continue;
        let demerits = (params.linepenalty + bad) ** 2;
        if (forced) {
          // a forced break adds no penalty of its own
        } else if (penalty >= 0) demerits += penalty ** 2;
        else demerits -= penalty ** 2;
        if (flagged && b.flagged) demerits += forced ? params.finalhyphendemerits : params.doublehyphendemerits;
        const fit = fitnessClass(r);
        if (Math.abs(fit - b.fit) > 1) demerits += params.adjdemerits;
        demerits += b.demerits;
        const current = best[fit];
        if (!current || demerits < current.demerits) {
          best[fit] = { at: i, line: b.line + 1, fit, width: 0, stretch: 0, shrink: 0, demerits, flagged, prev: b };
        }
      }
      active = kept;
      const found = best.filter((b): b is Active => b !== null);
      if (found.length) {
        // The next line starts after the glue that follows the break, up
        // to the next box or forced break.
        let w = tw;
        let s = ts;
        let k = tk;
        for (let j = i; j < items.length; j++) {
          const next = items[j];
          if (next.kind === "box") break;
          if (j > i && next.kind === "penalty" && next.penalty <= -infinitePenalty) break;
          if (next.kind === "glue") {
            w += next.width;
            s += next.stretch;
            k += next.shrink;
          }
        }
        for (const b of found) {
          b.width = w;
          b.stretch = s;
          b.shrink = k;
          active.push(b);
        }
      }
      if (!active.length) return null;
    }
    if (item.kind === "box") tw += item.width;
    else if (item.kind === "glue") {
      tw += item.width;
      ts += item.stretch;
      tk += item.shrink;
    }
  }
  const last = items.length - 1;
  let chosen: Active | null = null;
  for (const b of active) if (b.prev && b.at === last && (!chosen || b.demerits < chosen.demerits)) chosen = b;
  if (!chosen) return null;
  const ends: number[] = [];
  for (let b: Active | null = chosen; b && b.prev; b = b.prev) ends.push(b.at);
  return ends.reverse();
}

/// Breaks a paragraph's items into lines: returns the indexes of the items
/// at which lines end (the last is the final item, which should be a forced
/// break), or null when no solution exists within the tolerances. A first
/// pass with `pretolerance` may break only at word spaces and unflagged
/// penalties; a second with `tolerance` also at hyphens. A negative
/// threshold skips its pass.
export function breakParagraph(items: readonly LineItem[], lineWidth: LineWidth, params: BreakParams = texBreakParams): number[] | null {
  if (!items.length) return null;
  const widthOf = typeof lineWidth === "number" ? () => lineWidth : lineWidth;
  if (params.pretolerance >= 0) {
    const first = tryPass(items, widthOf, params, params.pretolerance, false);
    if (first) return first;
  }
  if (params.tolerance >= 0) return tryPass(items, widthOf, params, params.tolerance, true);
  return null;
}
