// Where an option list opens beside its trigger: below when there is room,
// else above, never past the window's margin.
import type { Rect } from "./morph";

/// Where the list stands: its start edge, its top (below) or its distance
/// from the window's bottom (above), its greatest height and least width,
/// all in CSS pixels.
export interface OptionListPlace {
  readonly above: boolean;
  readonly left: number;
  readonly top?: number;
  readonly bottom?: number;
  readonly maxHeight: number;
  readonly minWidth: number;
}

const GAP = 5;
const MARGIN = 8;
const TALLEST = 240;
const SHORTEST = 120;
const ENOUGH_BELOW = 160;

/**
 * The place of a list opened from a trigger whose rectangle is `trigger`
 * in a window of `view`. The room on each side leaves the 5 px gap and the
 * 8 px margin; the list goes below when that room is at least the smaller
 * of 240 px and the room above, or at least 160 px; it is never shorter
 * than 120 px nor taller than 240 px, and its start edge stays 8 px inside
 * the window.
 */
export function optionListPlace(trigger: Rect, view: { width: number; height: number }): OptionListPlace {
  const bottom = trigger.top + trigger.height;
  const roomBelow = view.height - bottom - GAP - MARGIN;
  const roomAbove = trigger.top - GAP - MARGIN;
  const below = roomBelow >= Math.min(TALLEST, roomAbove) || roomBelow >= ENOUGH_BELOW;
  const room = Math.max(0, below ? roomBelow : roomAbove);
  const maxHeight = Math.max(SHORTEST, Math.min(TALLEST, room));
  const left = Math.max(MARGIN, Math.min(trigger.left, view.width - trigger.width - MARGIN));
  const place = below
    ? { above: false, top: bottom + GAP }
    : { above: true, bottom: Math.max(MARGIN, view.height - trigger.top + GAP) };
  return { ...place, left, maxHeight, minWidth: trigger.width };
}
