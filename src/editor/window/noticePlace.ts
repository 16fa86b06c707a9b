/// Where the notice stack goes while a modal card is open, so that neither
/// hides the other: above the card when there is room, else below it, else
/// over the card beside its row of buttons (or just above that row when
/// neither stretch beside the buttons is wide enough). Pure: rectangles in,
/// a place out, all in window pixels.

/** A rectangle in window pixels. */
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Where the stack goes: which way, and its box's fixed edges. */
export type NoticePlace =
  | { at: "rest" }
  | { at: "above" | "below" | "beside" | "over"; left?: number; width?: number; top?: number; bottom?: number };

/// The room the stack needs above or below the card, beyond its own height.
export const ROOM_MARGIN = 24;
/// The gap between the stack and the card above or below it, or the buttons under it.
export const CARD_GAP = 8;
/// How far in from the card's edge a stretch beside the buttons starts.
export const CARD_INSET = 22;
/// How far a stretch beside the buttons stays from them.
export const BUTTON_GAP = 12;
/// The narrowest stretch beside the buttons that the stack docks in.
export const MIN_DOCK_WIDTH = 220;

const overlaps = (a: Box, b: Box) =>
  a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;

/// The stack's place: `stack` is its box at rest (at the foot of the
/// window), `card` the open card's box, `buttons` its row of action
/// buttons, `windowHeight` the window's. A stack that does not overlap the
/// card stays at rest.
export function noticePlace(stack: Box, card: Box, buttons: Box | null, windowHeight: number): NoticePlace {
  if (stack.height === 0 || !overlaps(stack, card)) return { at: "rest" };
  const need = stack.height + ROOM_MARGIN;
  if (card.top >= need) return { at: "above", bottom: windowHeight - card.top + CARD_GAP };
  const cardBottom = card.top + card.height;
  if (windowHeight - cardBottom >= need) return { at: "below", top: cardBottom + CARD_GAP };
  const row = buttons ?? { left: card.left + card.width, top: card.top + card.height, width: 0, height: 0 };
  const start = { left: card.left + CARD_INSET, width: row.left - BUTTON_GAP - (card.left + CARD_INSET) };
  const endLeft = row.left + row.width + BUTTON_GAP;
  const end = { left: endLeft, width: card.left + card.width - CARD_INSET - endLeft };
  const wider = end.width > start.width ? end : start;
  if (wider.width >= MIN_DOCK_WIDTH)
    return { at: "beside", left: wider.left, width: wider.width, bottom: windowHeight - (row.top + row.height) };
  return { at: "over", left: card.left + CARD_INSET, width: card.width - 2 * CARD_INSET, bottom: windowHeight - row.top + CARD_GAP };
}
