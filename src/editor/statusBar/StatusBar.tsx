/// The status bar along the window's foot: from the start side the save
/// state, the paragraph layout at the caret, the word count (a click shows
/// its details) and the page (a click, Ctrl+G or the window's go-to-page
/// event opens the page box); at the end the zoom control, the script and
/// direction at the caret and the encoding. Items carry their drop level
/// (`data-drop`): the window's style drops them in three stages as it narrows.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore, type FormEvent, type ReactNode } from "react";
import { GOTO_PAGE_EVENT } from "../commands/windowEvents";
import { t } from "../language/uiLanguage";
import { goToPage } from "../layout/pagination";
import { pageState, subscribePageState } from "../layout/pageState";
import { isFreeWriting, subscribeFreeWriting } from "../layout/freeWriting";
import type { CoreEvent } from "../editing/editorCore";
import type { EditorOperations } from "../provider/EditorProvider";
import "./statusBar.css";
import { keyPlatform } from "../commands/keyPlatform";
import { writtenKeys } from "../contextMenu";
import { askedPage, countLines, countText, pageDigits, scriptAt, scriptText, statusTexts } from "./statusItems";

/// The active document as the bar follows it.
export interface StatusBarHost {
  active(): EditorOperations | null;
  /// Calls `listener` when the active document or its state changes: with
  /// the active document's own event when it is one.
  subscribe(listener: (what?: CoreEvent) => void): () => void;
}

export interface StatusBarProps {
  host: StatusBarHost;
  /// The zoom control, at the bar's end.
  zoom?: ReactNode;
  /// Items of other parts of the window, at the start.
  children?: ReactNode;
}

/// What the bar was drawn from last: of a document's state it shows only
/// the script at the caret, so a new state with the same one draws nothing.
/// The unsaved mark waits for the change of the document's operations that
/// follows once the frame of the change that made it is drawn, as the tab's
/// and the title's do.
interface DrawnBar {
  readonly ops: EditorOperations | null;
  readonly script: ReturnType<typeof scriptAt> | null;
}

function useVersion(host: StatusBarHost, drawn: { readonly current: DrawnBar | null }): number {
  const version = useRef(0);
  const subscribe = useCallback(
    (notify: () => void) =>
      host.subscribe((what) => {
        const last = drawn.current;
        if (what === "dirty") return;
        if (what === "state" && last && last.ops === host.active()) {
          const state = last.ops?.core?.state ?? null;
          if ((state ? scriptAt(state) : null) === last.script) return;
        }
        version.current++;
        notify();
      }),
    [host, drawn],
  );
  return useSyncExternalStore(subscribe, () => version.current);
}

const pageSubscribe = (notify: () => void) => subscribePageState(() => notify());

type Open = null | "counts" | "page";

export function StatusBar({ host, zoom, children }: StatusBarProps) {
  const drawn = useRef<DrawnBar | null>(null);
  useVersion(host, drawn);
  const ops = host.active();
  const page = useSyncExternalStore(pageSubscribe, pageState);
  const free = useSyncExternalStore(subscribeFreeWriting, isFreeWriting);
  const [open, setOpen] = useState<Open>(null);
  const [typed, setTyped] = useState("");
  const bar = useRef<HTMLElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const pageButton = useRef<HTMLButtonElement>(null);
  const countButton = useRef<HTMLButtonElement>(null);

  const openPage = useCallback(() => {
    setTyped(String(pageState().page));
    setOpen("page");
  }, []);
  useEffect(() => {
    const onEvent = () => openPage();
    window.addEventListener(GOTO_PAGE_EVENT, onEvent);
    return () => window.removeEventListener(GOTO_PAGE_EVENT, onEvent);
  }, [openPage]);
  useEffect(() => {
    if (open !== "page") return;
    field.current?.focus();
    field.current?.select();
  }, [open]);
  // Escape or a press elsewhere closes what is open; the focus goes back to
  // the button that opened it when it was inside.
  useEffect(() => {
    if (!open) return;
    const close = (back: boolean) => {
      const inside = bar.current?.querySelector(".status-pop")?.contains(document.activeElement);
      setOpen(null);
      if (back && inside) (open === "page" ? pageButton : countButton).current?.focus();
    };
    const onPress = (e: Event) => {
      const pop = bar.current?.querySelector(".status-pop");
      const button = (open === "page" ? pageButton : countButton).current;
      if (!pop?.contains(e.target as Node) && !button?.contains(e.target as Node)) close(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      close(true);
    };
    window.addEventListener("pointerdown", onPress, true);
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("pointerdown", onPress, true);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [open]);

  // The core's own snapshot and state: the counts are the snapshot's, worked out once.
  const core = ops?.core ?? null;
  const snapshot = core?.snapshot ?? null;
  const state = core?.state ?? null;
  const dirty = core ? core.dirty : !!ops?.dirty;
  const go = (e: FormEvent) => {
    e.preventDefault();
    const n = askedPage(typed);
    const view = ops?.view;
    if (n === null || !view) return;
    setOpen(null);
    goToPage(view, n);
    view.focus();
  };
  const counts = snapshot ? countLines(snapshot.stats) : null;
  const script = state ? scriptAt(state) : null;
  drawn.current = { ops, script };

  return (
    <footer ref={bar} className="status-bar" aria-label={t(statusTexts.bar)}>
      <div className="status-half status-start">
        {children}
        {ops && (
          <span className="status-save" data-drop="3">
            <span className={`status-save-dot${dirty ? " unsaved" : ""}`} aria-hidden="true" />
            <span className="status-save-text">{t(dirty ? statusTexts.unsaved : statusTexts.saved)}</span>
          </span>
        )}
        {snapshot?.blockStyle && (
          <span className="status-layout" data-drop="1">
            {t(snapshot.blockStyle)}
          </span>
        )}
        {snapshot && (
          <span className="status-item" data-drop="2">
            <button ref={countButton} type="button" className="status-button status-words" aria-expanded={open === "counts"} onClick={() => setOpen(open === "counts" ? null : "counts")}>
              {countText(snapshot.stats.words, statusTexts.word, statusTexts.words)}
            </button>
            {open === "counts" && counts && (
              <div className="status-pop status-counts" role="dialog" aria-modal="false" aria-label={counts.title}>
                <div className="status-pop-title">{counts.title}</div>
                {counts.lines.map((line) => (
                  <div key={line} className="status-pop-line">
                    {line}
                  </div>
                ))}
              </div>
            )}
          </span>
        )}
        {ops && !free && (
          <span className="status-item" data-drop="2">
            <button
              ref={pageButton}
              type="button"
              className="status-button status-page"
              title={`${t(statusTexts.goToPage)} (${writtenKeys("Ctrl+G", keyPlatform())})`}
              aria-expanded={open === "page"}
              onClick={() => (open === "page" ? setOpen(null) : openPage())}
            >
              {t(statusTexts.page, { page: page.page, pages: page.pages })}
            </button>
            {open === "page" && (
              <form className="status-pop status-goto" role="dialog" aria-modal="false" aria-label={t(statusTexts.goToPage)} onSubmit={go}>
                <label className="status-pop-title" htmlFor="status-goto-field">
                  {t(statusTexts.goToPage)}
                </label>
                <input
                  ref={field}
                  id="status-goto-field"
                  className="status-goto-field"
                  type="text"
                  inputMode="numeric"
                  dir="ltr"
                  value={typed}
                  onChange={(e) => setTyped(pageDigits(e.target.value))}
                />
                <button type="submit" className="status-button">
                  {t(statusTexts.go)}
                </button>
              </form>
            )}
          </span>
        )}
      </div>
      <div className="status-half status-end">
        {zoom}
        {script && (
          <span className="status-script" data-drop="3">
            {scriptText(script)}
          </span>
        )}
        <span className="status-encoding" data-drop="3">
          {statusTexts.encoding}
        </span>
      </div>
    </footer>
  );
}
