/// The pure rules of scrolling: how long a smooth scroll lasts, how fast a
/// selection drag scrolls, how far a carried block scrolls per frame, and
/// how far the pane must move to keep a box inside its margins. No DOM here.

/// How long a smooth scroll over `distance` pixels lasts (ms): longer for a
/// longer way, never past 420 ms.
export function smoothScrollMs(distance: number): number {
  return Math.min(420, 160 + 0.12 * Math.abs(distance));
}

/// The speed (pixels per second) of the scroll while a selection is dragged
/// `overshoot` pixels beyond the pane's visible band.
export function selectionScrollSpeed(overshoot: number): number {
  return Math.min(2400, 300 + 30 * Math.max(0, overshoot));
}

/// The longest frame counted: after a stall the scroll does not leap.
export const longestFrameMs = 50;

/// The selection drag's scroll, frame by frame: each frame moves by the
/// speed times the frame's time (at most 50 ms), in whole pixels, carrying
/// the fraction left over to the next frame so that slow speeds still move.
export class SelectionAutoScroll {
  private carry = 0;
  private last: number | null = null;

  /// The whole pixels to scroll in a frame at time `now` (ms), for a pointer
  /// `overshoot` pixels beyond the band (negative: above it). The first frame
  /// only starts the clock.
  step(now: number, overshoot: number): number {
    const last = this.last;
    this.last = now;
    if (last === null || overshoot === 0) {
      if (overshoot === 0) this.carry = 0;
      return 0;
    }
    const dt = Math.min(longestFrameMs, Math.max(0, now - last));
    const exact = this.carry + (Math.sign(overshoot) * selectionScrollSpeed(Math.abs(overshoot)) * dt) / 1000;
    const whole = Math.trunc(exact);
    this.carry = exact - whole;
    return whole;
  }

  /// Forgets the clock and the carried fraction (the drag ended).
  reset(): void {
    this.carry = 0;
    this.last = null;
  }
}

/// How near the pane's top or bottom edge a carried block starts the scroll.
export const edgeBand = 56;

/// Pixels per frame while a carried block is `depth` pixels into the band
/// at the pane's edge; nothing outside the band.
export function edgeScrollStep(depth: number): number {
  if (depth <= 0) return 0;
  return Math.min(28, 3 + 0.45 * Math.min(depth, edgeBand));
}

/// The pane's scroll margins: the chrome above plus 24 pixels, the chrome
/// below plus a quarter of the pane's height, 5 pixels at either side.
export function scrollMargins(paneHeight: number, chromeTop: number, chromeBottom: number): { top: number; bottom: number; left: number; right: number } {
  return { top: chromeTop + 24, bottom: chromeBottom + 0.25 * paneHeight, left: 5, right: 5 };
}

/// How far to scroll (positive: down) to bring the box [top, bottom] inside
/// the band [bandTop, bandBottom]; a box taller than the band moves by the
/// smaller of its two overflows. Zero when it is inside.
export function overflowScroll(top: number, bottom: number, bandTop: number, bandBottom: number): number {
  const above = bandTop - top;
  const below = bottom - bandBottom;
  if (above > 0 && below > 0) return Math.abs(above) < Math.abs(below) ? -above : below;
  if (above > 0) return -above;
  if (below > 0) return below;
  return 0;
}

/// The pane's height less two lines, at least one line (16 pixels): how far
/// Page Up and Page Down go.
export function pageStep(paneHeight: number, lineHeight: number): number {
  const line = Math.max(16, lineHeight);
  return Math.max(line, paneHeight - 2 * line);
}
