// How the window's requests open and close Settings. Every opener sends
// the window event "tessarel-settings"; its detail says which section,
// from which control, and whether the request may close an open dialog.
import { SETTINGS_EVENT } from "../commands/windowEvents";
import type { Rect } from "../ui/morph";

/// A request for Settings: `pane` opens that section; `from` is the
/// rectangle of the control that asked (the dialog grows out of it and
/// shrinks back into it); `keep` opens without ever closing. Without a
/// pane and without `keep` the request toggles the dialog.
export interface SettingsRequest {
  readonly pane?: string;
  readonly from?: Rect;
  readonly keep?: boolean;
}

/// The dialog as the application root keeps it: whether it is open, the
/// section asked for (none: the one shown last), the origin rectangle,
/// the number of the opening (a new one draws a failed dialog afresh) and
/// the number of the request (each one shows its section again, though
/// the user has gone to another since).
export interface SettingsOpening {
  readonly open: boolean;
  readonly pane: string | null;
  readonly from: Rect | null;
  readonly opening: number;
  readonly request: number;
}

export const SETTINGS_CLOSED: SettingsOpening = Object.freeze({ open: false, pane: null, from: null, opening: 0, request: 0 });

const finite = (n: unknown): n is number => typeof n === "number" && Number.isFinite(n);

/// A rectangle of window coordinates out of `value` (a DOMRect or a plain
/// record), or none when it is not one.
function rectOf(value: unknown): Rect | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const { left, top, width, height } = value as Record<string, unknown>;
  return finite(left) && finite(top) && finite(width) && finite(height) ? { left, top, width, height } : undefined;
}

/**
 * Reads the detail of a "tessarel-settings" event. Anything that is not a
 * record is a bare toggle; an empty or non-text `pane`, a `from` that is not
 * a rectangle and a `keep` that is not true are left out.
 */
export function readSettingsRequest(detail: unknown): SettingsRequest {
  if (typeof detail !== "object" || detail === null) return {};
  const d = detail as Record<string, unknown>;
  const from = rectOf(d.from);
  return {
    ...(typeof d.pane === "string" && d.pane ? { pane: d.pane } : {}),
    ...(from ? { from } : {}),
    ...(d.keep === true ? { keep: true } : {}),
  };
}

/**
 * The dialog after `request`. A section opens the dialog at it (an open one
 * switches and stays open); `keep` opens it without a section; a bare
 * request closes an open dialog (shrinking into `from` when given, else
 * into the control it grew from) and opens a closed one.
 */
export function nextSettings(now: SettingsOpening, request: SettingsRequest): SettingsOpening {
  const asked = now.request + 1;
  const opened = (pane: string | null, from: Rect | null): SettingsOpening => ({
    open: true,
    pane,
    from,
    opening: now.open ? now.opening : now.opening + 1,
    request: asked,
  });
  if (request.pane !== undefined) return opened(request.pane, request.from ?? (now.open ? now.from : null));
  if (request.keep) return opened(null, request.from ?? (now.open ? now.from : null));
  if (now.open) return { ...now, open: false, pane: null, from: request.from ?? now.from, request: asked };
  return opened(null, request.from ?? null);
}

/** Closes the dialog; it shrinks back into the control it grew from. */
export function closedSettings(now: SettingsOpening): SettingsOpening {
  return now.open ? { ...now, open: false, pane: null } : now;
}

/** Asks for Settings from anywhere in the page. */
export function requestSettings(request: SettingsRequest = {}): void {
  window.dispatchEvent(new CustomEvent(SETTINGS_EVENT, { detail: request }));
}
