/// Shedding (`fitToolbar`): when the tool row is too narrow, whole groups
/// move into "More tools", in `shedOrder`; when there is room again they
/// come back, the last shed first whenever the free space fits it. The
/// decision is one pure step over what the row measures; the driver
/// measures the row when it or a child changes size, takes one step a
/// frame once the drawn groups match the chosen state, and at most 8 steps
/// before the next resize, so a row that cannot settle never spins.
import { shedOrder, type ShedGroup } from "./toolbarGroups";

/// What one step reads of the row.
export interface RowMeasure {
  /// How much wider the row's content is than its box, in px.
  overflow(): number;
  /// The width of the free space at the row's middle, in px.
  spacer(): number;
  /// The width the group takes in the row with the row's gap, in px, or
  /// null when it is not drawn (no part shown, or put away by the sheet).
  width(group: ShedGroup): number | null;
}

/// The groups in "More tools", with the width each took in the row.
export type ShedState = ReadonlyMap<ShedGroup, number>;

/// One step: the next group to shed when the row overflows by more than
/// 1 px; else the shed group latest in `shedOrder` whose remembered width
/// the spacer exceeds by at least 1 px comes back (so a narrow group shed
/// earlier may return before a wide one shed later). Answers the new state,
/// or null when nothing changes.
export function fitStep(shed: ShedState, row: RowMeasure): Map<ShedGroup, number> | null {
  if (row.overflow() > 1) {
    for (const group of shedOrder) {
      if (shed.has(group)) continue;
      const width = row.width(group);
      if (width === null) continue;
      return new Map(shed).set(group, width);
    }
    return null;
  }
  const free = row.spacer();
  for (let i = shedOrder.length - 1; i >= 0; i--) {
    const group = shedOrder[i];
    const width = shed.get(group);
    if (width === undefined) continue;
    if (free - width >= 1) {
      const next = new Map(shed);
      next.delete(group);
      return next;
    }
  }
  return null;
}

/// The most steps that follow one another before the next resize.
export const MAX_FIT_STEPS = 8;

/// Reads a tool row of the page: its groups carry `data-group`, its free
/// space is `.tb-spacer`.
export function measureRow(row: HTMLElement): RowMeasure {
  const gap = () => parseFloat(getComputedStyle(row).columnGap) || 0;
  return {
    overflow: () => row.scrollWidth - row.clientWidth,
    spacer: () => row.querySelector<HTMLElement>(".tb-spacer")?.getBoundingClientRect().width ?? 0,
    width: (group) => {
      const el = row.querySelector<HTMLElement>(`[data-group="${group}"]`);
      if (!el) return null;
      let box = el.getBoundingClientRect();
      // A group drawn as contents has no box of its own: from its leftmost
      // to its rightmost child.
      if (getComputedStyle(el).display === "contents") {
        const kids = Array.from(el.children, (c) => c.getBoundingClientRect()).filter((r) => r.width > 0);
        if (kids.length === 0) return null;
        const left = Math.min(...kids.map((r) => r.left));
        const right = Math.max(...kids.map((r) => r.right));
        return right - left + gap();
      }
      if (box.width === 0) return null;
      return box.width + gap();
    },
  };
}

/// Drives the shedding of one row: `apply` is told each new state and
/// draws it; `drawn` says whether what is drawn matches the last state
/// told. Changes of size that the steps themselves cause go on with the
/// same budget of steps; only a change from outside (the window, the row
/// or a child changing size while no step is under way) gives a new one.
/// Answers the function that stops it, a way to ask for a new fit, and
/// the count of steps taken so far.
export function fitToolbar(
  row: HTMLElement,
  { apply, drawn, win = window }: { apply(shed: ShedState): void; drawn(): boolean; win?: Window },
): { stop(): void; refit(): void; steps(): number } {
  let shed: ShedState = new Map();
  let left = MAX_FIT_STEPS;
  let frame = 0;
  let taken = 0;
  let stepping = false;
  const measure = measureRow(row);
  const tick = () => {
    frame = 0;
    if (!row.isConnected) return;
    // What was asked for is not drawn yet: look again next frame.
    if (!drawn()) {
      frame = win.requestAnimationFrame(tick);
      return;
    }
    const next = left > 0 ? fitStep(shed, measure) : null;
    if (!next) {
      stepping = false;
      return;
    }
    left--;
    taken++;
    stepping = true;
    shed = next;
    apply(shed);
    frame = win.requestAnimationFrame(tick);
  };
  const refit = () => {
    if (!stepping) left = MAX_FIT_STEPS;
    if (!frame) frame = win.requestAnimationFrame(tick);
  };
  const sizes = new ResizeObserver(refit);
  const watchChildren = () => {
    sizes.disconnect();
    sizes.observe(row);
    for (const c of Array.from(row.children)) sizes.observe(c);
  };
  watchChildren();
  const changes = new MutationObserver(() => {
    watchChildren();
    refit();
  });
  changes.observe(row, { childList: true });
  const resized = () => {
    // A new size of the window always gives a new budget.
    stepping = false;
    refit();
  };
  win.addEventListener("tessarel-fold-settled", refit);
  win.addEventListener("resize", resized);
  refit();
  return {
    stop: () => {
      sizes.disconnect();
      changes.disconnect();
      win.removeEventListener("tessarel-fold-settled", refit);
      win.removeEventListener("resize", resized);
      if (frame) win.cancelAnimationFrame(frame);
    },
    refit,
    steps: () => taken,
  };
}
