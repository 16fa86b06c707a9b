/// Fields: the date, the time or the file's name shown in the text. What a
/// field shows, the file name the document's view tells them, and the clock
/// that redraws the date and time while the page is shown and awake.
import { fieldLabels } from "../document/schema";
import { isResting } from "../responsiveness/resting";

/// What a field of `kind` with the stored `value` shows at `now`: the date
/// in the locale's form, the hour and minute, a fixed date or time's value
/// or "not set", the file's name or "unsaved"; any other kind its value.
export function fieldText(kind: string, value: string, { now, fileName, locale }: { now: Date; fileName: string | null; locale?: string }): string {
  switch (kind) {
    case "date": return now.toLocaleDateString(locale);
    case "time": return now.toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
    case "fixdate":
    case "fixtime": return value || "not set";
    case "filename": return fileName || "unsaved";
    default: return value;
  }
}

/// A field's title: its kind's label, else "Field".
export function fieldTitle(kind: string): string {
  return Object.hasOwn(fieldLabels, kind) ? fieldLabels[kind] : "Field";
}

/// How often the date and time fields are redrawn.
export const FIELD_REDRAW_MS = 30_000;

/// What the field clock reads of the page: the time, timers, and whether
/// the page is shown and awake.
export interface FieldClockHost {
  now(): Date;
  setTimeout(f: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  /// The page is visible.
  shown(): boolean;
  /// The page rests.
  resting(): boolean;
}

/// The page's own clock.
export function pageClockHost(win: Window): FieldClockHost {
  return {
    now: () => new Date(),
    setTimeout: (f, ms) => win.setTimeout(f, ms),
    clearTimeout: (h) => win.clearTimeout(h as number),
    shown: () => win.document.visibilityState !== "hidden",
    resting: () => isResting(),
  };
}

/// Redraws fields on time: every 30 s the date and time fields, and the
/// date fields again at the turn of the day; never while the page is
/// hidden or rests. `redraw` is told which kinds to redraw.
export class FieldClock {
  private tick: unknown = null;
  private midnight: unknown = null;

  constructor(private readonly host: FieldClockHost, private readonly redraw: (kinds: ReadonlySet<string>) => void) {}

  /// Starts the timers (again).
  start(): void {
    this.stop();
    const every = () => {
      this.tick = this.host.setTimeout(every, FIELD_REDRAW_MS);
      if (this.awake()) this.redraw(new Set(["date", "time"]));
    };
    this.tick = this.host.setTimeout(every, FIELD_REDRAW_MS);
    this.atMidnight();
  }

  /// Stops the timers.
  stop(): void {
    if (this.tick !== null) this.host.clearTimeout(this.tick);
    if (this.midnight !== null) this.host.clearTimeout(this.midnight);
    this.tick = this.midnight = null;
  }

  private awake(): boolean {
    return this.host.shown() && !this.host.resting();
  }

  private atMidnight(): void {
    const now = this.host.now();
    const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 0, 0, 0, 1);
    this.midnight = this.host.setTimeout(() => {
      this.atMidnight();
      if (this.awake()) this.redraw(new Set(["date"]));
    }, Math.max(1, next.getTime() - now.getTime()));
  }
}

/// The file name each view's fields show (none while the document has never
/// been saved as a file). Kept beside the view, not in its state: telling
/// it is no change of the document and no transaction.
const fileNames = new WeakMap<object, string | null>();
/// What each view does when its fields' file name changes.
const fileNameListeners = new WeakMap<object, () => void>();

/// The file name the fields of `view` show, or null while unsaved.
export function fieldFileName(view: object): string | null {
  return fileNames.get(view) ?? null;
}

/// Tells the fields of `view` the document's file name; those showing it
/// are redrawn when it changed.
export function tellFieldsFileName(view: object, fileName: string | null): void {
  if (fieldFileName(view) === fileName) return;
  fileNames.set(view, fileName);
  fileNameListeners.get(view)?.();
}

/// Calls `f` whenever the file name of `view`'s fields changes; answers the
/// function that stops it.
export function onFieldsFileName(view: object, f: () => void): () => void {
  fileNameListeners.set(view, f);
  return () => {
    if (fileNameListeners.get(view) === f) fileNameListeners.delete(view);
  };
}
