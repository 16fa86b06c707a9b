/// The zoom of every editor pane, without any DOM: each pane keeps its own
/// {level, fit} unless the panes are linked, the active pane's state is the
/// current one, and the current state is kept in web storage. Whoever draws
/// the panes subscribes, and is told which panes changed, with the level
/// they had before, so that it can keep the reading place.
import { realTimers, type TimerHost } from "../editing/snapshotTimer";
import {
  clampLevel, readDefaultFit, readStoredZoom, stepIn, stepOut, storedZoom, type ZoomFit, type ZoomState,
} from "./zoomLevels";

/// The web storage the zoom is kept in (a page's `localStorage`, or a stand-in).
export interface ZoomStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export const zoomKey = "tessarel.zoom";
export const zoomDefaultKey = "tessarel.zoom.default";
export const zoomLinkedKey = "tessarel.zoom.linked";

/// How long after the last gesture step the level is stored.
export const gestureStoreDelayMs = 250;
/// How long a zoom counts as in progress after its last change.
export const zoomSettleMs = 160;

/// Where a change came from: the wheel keeps the point under the pointer,
/// a gesture stores its level only once it rests.
export interface ZoomCause {
  wheel?: { clientX: number; clientY: number };
  gesture?: boolean;
}

/// One change told to the listeners: the panes whose level or fit changed,
/// each with its level before.
export interface ZoomChange {
  panes: { id: string; before: number; state: ZoomState }[];
  cause: ZoomCause;
}

/// Works out the level of a fit for one pane from its drawn size; null when
/// the pane cannot be measured (not shown).
export type FitMeasure = (pane: string, fit: Exclude<ZoomFit, "none">) => number | null;

export class ZoomPanes {
  private readonly states = new Map<string, ZoomState>();
  private activeId: string | null = null;
  private linkedOn: boolean;
  private defaultFit: ZoomFit;
  private loaded: ZoomState;
  private readonly listeners = new Set<(change: ZoomChange) => void>();
  private storeTimer: unknown = null;
  private lastChangeAt = -Infinity;
  private measure: FitMeasure = () => null;

  constructor(private readonly storage: ZoomStorage | null, private readonly timers: TimerHost = realTimers) {
    this.defaultFit = readDefaultFit(this.read(zoomDefaultKey));
    this.loaded = readStoredZoom(this.read(zoomKey), this.defaultFit);
    this.linkedOn = this.read(zoomLinkedKey) === "on";
  }

  /// Sets how fits are measured; the drawing side gives it once it exists.
  setMeasure(measure: FitMeasure): void {
    this.measure = measure;
  }

  /// The current state: the active pane's, or the stored one before any pane exists.
  get current(): ZoomState {
    const s = this.activeId === null ? undefined : this.states.get(this.activeId);
    return { ...(s ?? this.loaded) };
  }

  /// One pane's state (the current one for a pane that is not known).
  state(pane: string): ZoomState {
    const s = this.states.get(pane);
    return s ? { ...s } : this.current;
  }

  get active(): string | null {
    return this.activeId;
  }

  get linked(): boolean {
    return this.linkedOn;
  }

  /// Whether a zoom change happened less than 160 ms ago.
  get inProgress(): boolean {
    return this.timers.now() - this.lastChangeAt < zoomSettleMs;
  }

  /// Adds a pane, starting with the current state; the first pane becomes
  /// the active one. A fitted state is fitted to the new pane.
  addPane(id: string): void {
    if (this.states.has(id)) return;
    this.states.set(id, this.current);
    if (this.activeId === null) this.activeId = id;
    if (this.states.get(id)!.fit !== "none") this.refit([id]);
  }

  /// Forgets a pane; another becomes active when it was.
  removePane(id: string): void {
    if (!this.states.has(id)) return;
    if (this.activeId === id) this.loaded = this.current;
    this.states.delete(id);
    if (this.activeId === id) this.activeId = this.states.keys().next().value ?? null;
  }

  /// Makes a pane the active one: its own state becomes the current one.
  activate(id: string): void {
    if (!this.states.has(id) || this.activeId === id) return;
    this.activeId = id;
    this.store(false);
  }

  /// Swaps the states of two panes (the two panes of a split view changing places).
  swap(a: string, b: string): void {
    const sa = this.states.get(a);
    const sb = this.states.get(b);
    if (!sa || !sb) return;
    this.commit([[a, sb], [b, sa]], {});
  }

  /// Sets the level of the active pane (of every pane when linked), clamped
  /// to the fit's limits; nothing when neither level nor fit changes.
  setLevel(level: number, fit: ZoomFit = "none", cause: ZoomCause = {}): void {
    const next: ZoomState = { level: clampLevel(level, fit), fit };
    this.commit(this.targets().map((id) => [id, next] as [string, ZoomState]), cause);
  }

  stepIn(): void {
    this.setLevel(stepIn(this.current.level));
  }

  stepOut(): void {
    this.setLevel(stepOut(this.current.level));
  }

  /// "Actual size": level 1.
  reset(): void {
    this.setLevel(1);
  }

  /// Zooms by a factor of the current level (the wheel, gestures).
  zoomBy(factor: number, cause: ZoomCause = {}): void {
    this.setLevel(this.current.level * factor, "none", cause);
  }

  fitWidth(): void {
    this.fit("width");
  }

  fitPage(): void {
    this.fit("page");
  }

  /// Stores the fit used when no zoom is stored, and applies it: "width"
  /// fits the width, "page" the page, "none" resets to 1.
  setDefaultFit(fit: ZoomFit): void {
    this.defaultFit = fit;
    this.write(zoomDefaultKey, fit);
    if (fit === "none") this.reset();
    else this.fit(fit);
  }

  /// Links or unlinks the panes; linking gives every pane the current state.
  link(on: boolean): void {
    this.linkedOn = on;
    this.write(zoomLinkedKey, on ? "on" : "off");
    if (!on) return;
    const s = this.current;
    this.commit([...this.states.keys()].map((id) => [id, s] as [string, ZoomState]), {});
  }

  /// Fits again every pane that follows a fit (the pane or the window
  /// changed size, or the rails changed).
  refitAll(): void {
    this.refit([...this.states.keys()]);
  }

  /// Listens to applied changes; returns the function that stops listening.
  subscribe(listener: (change: ZoomChange) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /// Stops the pending store, writing it at once.
  flush(): void {
    if (this.storeTimer === null) return;
    this.timers.clearTimeout(this.storeTimer);
    this.storeTimer = null;
    this.write(zoomKey, storedZoom(this.current));
  }

  private fit(fit: Exclude<ZoomFit, "none">): void {
    const ids = this.targets();
    const levels = ids.map((id) => this.measure(id, fit)).filter((l): l is number => l !== null);
    // When linked the panes share one level: the smallest that fits them all.
    const level = levels.length ? Math.min(...levels) : this.current.level;
    this.setLevel(level, fit);
  }

  private refit(ids: string[]): void {
    const changes: [string, ZoomState][] = [];
    for (const id of ids) {
      const s = this.states.get(id);
      if (!s || s.fit === "none") continue;
      const level = this.measure(id, s.fit);
      if (level !== null) changes.push([id, { level: clampLevel(level, s.fit), fit: s.fit }]);
    }
    this.commit(changes, {});
  }

  private targets(): string[] {
    if (this.linkedOn) return [...this.states.keys()];
    return this.activeId === null ? [] : [this.activeId];
  }

  private commit(changes: [string, ZoomState][], cause: ZoomCause): void {
    const panes: ZoomChange["panes"] = [];
    for (const [id, next] of changes) {
      const before = this.states.get(id);
      if (!before || (Math.abs(before.level - next.level) < 1e-9 && before.fit === next.fit)) continue;
      this.states.set(id, { ...next });
      panes.push({ id, before: before.level, state: { ...next } });
    }
    if (panes.length === 0) return;
    this.lastChangeAt = this.timers.now();
    this.store(cause.gesture === true);
    const change = { panes, cause };
    for (const l of this.listeners) l(change);
  }

  private store(later: boolean): void {
    if (this.storeTimer !== null) this.timers.clearTimeout(this.storeTimer);
    this.storeTimer = null;
    if (!later) {
      this.write(zoomKey, storedZoom(this.current));
      return;
    }
    this.storeTimer = this.timers.setTimeout(() => {
      this.storeTimer = null;
      this.write(zoomKey, storedZoom(this.current));
    }, gestureStoreDelayMs);
  }

  private read(key: string): string | null {
    try {
      return this.storage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  private write(key: string, value: string): void {
    try {
      this.storage?.setItem(key, value);
    } catch {
      // A page whose storage is full or switched off keeps its zoom for this run only.
    }
  }
}
