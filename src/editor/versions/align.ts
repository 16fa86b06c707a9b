/// The walk over two lists by their longest common subsequence, as the
/// comparison reads it: equal items at the front go together; otherwise the
/// old side's item goes first while the suffix table's value below is at
/// least the one to the right, else the new side's; a list that has run out
/// gives the rest of the other.
///
/// The plain suffix table is n × m; this keeps to memory linear in the
/// lists' length and walks exactly the same path. The common head is cut
/// first, and old items the new list lacks are set aside (the walk takes
/// them as it meets them); the rest is walked with a band of diagonals around the
/// end diagonal, doubled until the band provably holds every value the walk
/// reads, and when that band would grow past a linear bound, with a halving
/// of the rows that keeps one row of the table at a time per level.

/// One step of the walk: "same" takes one item of each list, "old" one of
/// the old list, "new" one of the new.
export type Step = "same" | "old" | "new";

/// How the middle is walked; for tests that hold one way against another.
/// @internal
export type WalkWay = "auto" | "band" | "halves";

const NEG = -0x3fffffff;

/// The steps of the walk from the start of both lists to their ends.
export function walk(a: readonly string[], b: readonly string[], way: WalkWay = "auto"): Step[] {
  const n = a.length;
  const m = b.length;
  let head = 0;
  while (head < n && head < m && a[head] === b[head]) head++;
  // The common tail is not cut: the walk goes from the front, and a tail
  // cut first can pair an item with a later twin than the walk would.
  const steps: Step[] = [];
  for (let i = 0; i < head; i++) steps.push("same");
  const ma = a.slice(head);
  const mb = b.slice(head);
  // Interned ids make every comparison in the loops a number comparison.
  const ids = new Map<string, number>();
  const id = (s: string) => {
    let v = ids.get(s);
    if (v === undefined) ids.set(s, (v = ids.size));
    return v;
  };
  const y = new Int32Array(mb.length);
  for (let j = 0; j < mb.length; j++) y[j] = id(mb[j]);
  const inNew = new Uint8Array(ids.size);
  for (let j = 0; j < y.length; j++) inNew[y[j]] = 1;
  // An old item the new list lacks never matches: the walk takes it the
  // moment it reaches it (its row's value equals the next row's, so the
  // value below is never less than the one to the right). The middle is
  // walked without those items, and they are put back where they stood.
  const x: number[] = [];
  const lone = new Uint8Array(ma.length);
  for (let i = 0; i < ma.length; i++) {
    const v = ids.get(ma[i]);
    if (v === undefined || v >= inNew.length || !inNew[v]) lone[i] = 1;
    else x.push(v);
  }
  const middle: Step[] = [];
  const xs = Int32Array.from(x);
  if (xs.length === 0 || y.length === 0) {
    for (let i = 0; i < xs.length; i++) middle.push("old");
    for (let j = 0; j < y.length; j++) middle.push("new");
  } else {
    const done = way !== "halves" && walkBanded(xs, y, middle, way === "band");
    if (!done) walkHalves(xs, y, middle);
  }
  let at = 0;
  const lonesHere = () => {
    while (at < ma.length && lone[at]) {
      steps.push("old");
      at++;
    }
  };
  lonesHere();
  for (const step of middle) {
    steps.push(step);
    if (step === "new") continue;
    at++;
    lonesHere();
  }
  return steps;
}

// The band of diagonals k - kEnd in [-T, T] (k = j - i). A cell on the
// walk whose remaining cost (items left out on either side) is c lies
// within c of the end diagonal, and so do the values the walk compares, up
// to c + 1; when the band's own cost at the start is below T, the true cost
// is too, and the band's values are the table's wherever the walk reads.
function walkBanded(x: Int32Array, y: Int32Array, steps: Step[], force: boolean): boolean {
  const n = x.length;
  const m = y.length;
  const kEnd = m - n;
  const limit = 64 * (n + m) + 65_536;
  for (let T = Math.max(8, Math.abs(kEnd) + 2); ; T *= 4) {
    const w = 2 * T + 1;
    if (!force && (n + 1) * w > limit) return false;
    const table = new Int32Array((n + 1) * w);
    const at = (i: number, j: number) => {
      const d = j - i - kEnd + T;
      if (d < 0 || d >= w || j < 0 || j > m) return NEG;
      return table[i * w + d];
    };
    for (let i = n; i >= 0; i--) {
      const row = i * w;
      for (let d = w - 1; d >= 0; d--) {
        const j = i + kEnd + d - T;
        let v: number;
        if (j < 0 || j > m) v = NEG;
        else if (i === n || j === m) v = 0;
        else if (x[i] === y[j]) v = table[row + w + d] + 1;
        else {
          const down = d > 0 ? table[row + w + d - 1] : NEG;
          const right = d + 1 < w ? table[row + d + 1] : NEG;
          v = down > right ? down : right;
        }
        table[row + d] = v;
      }
    }
    const start = at(0, 0);
    const cost = start < 0 ? Infinity : n + m - 2 * start;
    if (cost < T) {
      let i = 0;
      let j = 0;
      while (i < n && j < m) {
        if (x[i] === y[j]) {
          steps.push("same");
          i++;
          j++;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
          steps.push("old");
          i++;
        } else {
          steps.push("new");
          j++;
        }
      }
      for (; i < n; i++) steps.push("old");
      for (; j < m; j++) steps.push("new");
      return true;
    }
    if (T > n + m + 2) return false;
  }
}

// The rows of the table above row r1 depend on the rows below only through
// row r1 itself. So the walk from (r0, c0) down to row r1 is made from that
// one row: the middle row is computed from it, the upper half walked with
// the middle row as its floor, then the lower half from where the walk
// crossed. Each level holds one row; the rows are never all kept.
function walkHalves(x: Int32Array, y: Int32Array, steps: Step[]): void {
  const n = x.length;
  const m = y.length;
  const floor = new Int32Array(m + 1);
  const j = down(x, y, 0, 0, n, floor, steps);
  for (let k = j; k < m; k++) steps.push("new");
}

// Rows r0..r1 above a given `floor` (the table's row r1 from column c0 on).
function rowsAbove(x: Int32Array, y: Int32Array, from: number, to: number, c0: number, floor: Int32Array): Int32Array {
  const m = y.length;
  const width = m - c0 + 1;
  let below: Int32Array = floor;
  let row: Int32Array = new Int32Array(width);
  for (let i = from - 1; i >= to; i--) {
    row[width - 1] = 0;
    for (let j = m - 1; j >= c0; j--) {
      const c = j - c0;
      if (x[i] === y[j]) row[c] = below[c + 1] + 1;
      else {
        const d = below[c];
        const r = row[c + 1];
        row[c] = d > r ? d : r;
      }
    }
    if (below === floor) below = new Int32Array(width);
    const swap = below;
    below = row;
    row = swap;
  }
  return below;
}

// Walks from (r0, c0) until the walk reaches row r1; answers its column there.
function down(x: Int32Array, y: Int32Array, r0: number, c0: number, r1: number, floor: Int32Array, steps: Step[]): number {
  const m = y.length;
  const width = m - c0 + 1;
  if (r1 - r0 <= 1 || (r1 - r0 + 1) * width <= 4096) {
    const rows = r1 - r0 + 1;
    const table = new Int32Array(rows * width);
    table.set(floor.subarray(0, width), (rows - 1) * width);
    for (let i = r1 - 1; i >= r0; i--) {
      const row = (i - r0) * width;
      for (let j = m; j >= c0; j--) {
        const c = j - c0;
        if (j === m) table[row + c] = 0;
        else if (x[i] === y[j]) table[row + c] = table[row + width + c + 1] + 1;
        else {
          const d = table[row + width + c];
          const r = table[row + c + 1];
          table[row + c] = d > r ? d : r;
        }
      }
    }
    let i = r0;
    let j = c0;
    while (i < r1) {
      if (j === m) {
        steps.push("old");
        i++;
      } else if (x[i] === y[j]) {
        steps.push("same");
        i++;
        j++;
      } else if (table[(i + 1 - r0) * width + j - c0] >= table[(i - r0) * width + j + 1 - c0]) {
        steps.push("old");
        i++;
      } else {
        steps.push("new");
        j++;
      }
    }
    return j;
  }
  const mid = (r0 + r1) >> 1;
  const middle = rowsAbove(x, y, r1, mid, c0, floor);
  const j1 = down(x, y, r0, c0, mid, middle, steps);
  return down(x, y, mid, j1, r1, floor.subarray(j1 - c0), steps);
}
