// What a pane of Settings may ask of the dialog around it: to take Escape
// first, to let the interface behind show through for a moment, and
// whether heavy work may start yet.
import { createContext, useContext, useEffect, useRef } from "react";

/// A pane's own Escape: answers whether it handled the key (it ended
/// something of its own), in which case the dialog stays open.
export type PaneEscape = () => boolean;

/** @internal What the dialog gives its panes. */
export interface PaneServices {
  setEscape(handler: PaneEscape | null): void;
  peek(): void;
  /// Work that would compete with the opening may run: the dialog is open
  /// and, when it grew out of a control, the morph has ended.
  readonly workAllowed: boolean;
}

const inert: PaneServices = { setEscape: () => {}, peek: () => {}, workAllowed: false };

/** @internal */
export const PaneContext = createContext<PaneServices>(inert);

/**
 * Registers `handler` as the shown pane's Escape while the pane is drawn:
 * Escape in the dialog calls it first and closes the dialog only when it
 * answers false. The latest handler given is the one called.
 */
export function useSettingsEscape(handler: PaneEscape): void {
  const { setEscape } = useContext(PaneContext);
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    setEscape(() => latest.current());
    return () => setEscape(null);
  }, [setEscape]);
}

/** `peek` of the dialog around: the panel turns nearly transparent for 750 ms, restarted by each call. */
export function usePeek(): () => void {
  return useContext(PaneContext).peek;
}

/// Whether work that would compete with the dialog's opening may start:
/// false until the dialog is open and, after a morph, 210 ms have passed.
export function useSettingsWork(): boolean {
  return useContext(PaneContext).workAllowed;
}
