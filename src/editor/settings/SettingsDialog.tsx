// Settings: a panel over the window that lets the document stay live,
// with the rail of sections and the shown section's pane. It stays
// mounted for the whole run, so the section shown last survives closing;
// the pane's content does not, and is drawn anew each time it is shown.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { t } from "../language/uiLanguage";
import { isTopCardOrNone } from "../ui/cardStack";
import { MORPH_MS, morphClose, morphOpen, type Rect } from "../ui/morph";
import { motionAllowed } from "../ui/motion";
import { useSettledPresence, type Presence } from "../ui/presence";
import { Swap } from "../ui/Swap";
import { useCard } from "../ui/useCard";
import { PaneContext, type PaneEscape, type PaneServices } from "./paneContext";
import { FIRST_SECTION, sectionName } from "./sections";
import type { BadgeJob } from "./settingsBadge";
import { SettingsRail } from "./SettingsRail";

/// The content of each section that has any; a section without an entry
/// shows its name and nothing else.
export type SettingsContent = Readonly<Partial<Record<string, () => ReactNode>>>;

/** Properties of `SettingsDialog`. */
export interface SettingsDialogProps {
  open: boolean;
  onClose(): void;
  /** The rectangle of the control it grows from and shrinks into, or none (it fades). */
  from: Rect | null;
  /** The section asked for, or none: the one shown last. */
  pane: string | null;
  /** The number of the request: each new one shows its section again. */
  request: number;
  /** A newer version is on offer. */
  updateReady: boolean;
  /** The background jobs. */
  jobs: readonly BadgeJob[];
  /** The sections' content. */
  content: SettingsContent;
}

// Closing ends this long after it began when there is no morph to wait for.
const CLOSE_FALLBACK_MS = 200;
// Heavy work waits for the morph and a little more.
const WORK_AFTER_MORPH_MS = MORPH_MS + 60;
const PEEK_MS = 750;

// A window test names a section here to make its content fail to draw.
const failingPane = () => (globalThis as { tessarelFailingPane?: unknown }).tessarelFailingPane;

function PaneContent({ section, draw }: { section: string; draw: (() => ReactNode) | undefined }) {
  if (failingPane() === section) throw new Error(`the ${section} pane was made to fail`);
  return <>{draw?.()}</>;
}

/**
 * The dialog. Escape, taken on the window before anything else while the
 * dialog is open and on top (or no card is open), goes first to the shown
 * pane's own handler and closes the dialog only when that did not take
 * it; a key inside an element marked `data-own-escape` or inside the
 * formula editor is left alone.
 */
export function SettingsDialog({ open, onClose, from, pane, request, updateReady, jobs, content }: SettingsDialogProps) {
  const [shown, setShown] = useState<string>(FIRST_SECTION);
  const [peeking, setPeeking] = useState(false);
  const [workAllowed, setWorkAllowed] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const work = useRef<HTMLDivElement>(null);
  const escape = useRef<PaneEscape | null>(null);
  const { presence, settle } = useSettledPresence(open, CLOSE_FALLBACK_MS);
  const morphs = from !== null && motionAllowed();

  // A section asked for is shown, each time it is asked.
  useLayoutEffect(() => {
    if (open && pane !== null) setShown(pane);
  }, [open, pane, request]);

  const drawnAs = useRef<Presence>(null);
  useLayoutEffect(() => {
    const card = panel.current;
    const before = drawnAs.current;
    drawnAs.current = presence;
    if (!card) return;
    if (presence === "open" && before !== "open") morphOpen({ from, card, content: work.current });
    else if (presence === "closing" && before === "open") settle(morphClose({ from, card, content: work.current }));
  }, [presence, from, settle]);

  useCard(open && presence === "open", panel, null, { trap: false });

  useEffect(() => {
    if (!open) {
      setWorkAllowed(false);
      return;
    }
    if (!morphs) {
      setWorkAllowed(true);
      return;
    }
    const timer = setTimeout(() => setWorkAllowed(true), WORK_AFTER_MORPH_MS);
    return () => clearTimeout(timer);
    // The origin at opening decides; a later one is for the closing.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || !isTopCardOrNone(panel)) return;
      const target = e.target instanceof Element ? e.target : null;
      if (target?.closest("[data-own-escape], .math-core")) return;
      e.preventDefault();
      e.stopPropagation();
      if (escape.current?.() === true) return;
      close.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [open]);

  const peekTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const peek = useCallback(() => {
    if (peekTimer.current !== null) clearTimeout(peekTimer.current);
    setPeeking(true);
    peekTimer.current = setTimeout(() => {
      peekTimer.current = null;
      setPeeking(false);
    }, PEEK_MS);
  }, []);
  useEffect(() => () => void (peekTimer.current !== null && clearTimeout(peekTimer.current)), []);

  const setEscape = useCallback((handler: PaneEscape | null) => void (escape.current = handler), []);
  const services = useMemo<PaneServices>(() => ({ setEscape, peek, workAllowed }), [setEscape, peek, workAllowed]);

  if (presence === null) return null;
  const name = sectionName(shown);
  const label = name ? t(name) : "";
  return (
    <div className={`settings-stage ${presence}`}>
      <div
        ref={panel}
        className={`settings-panel ${presence}${morphs ? " morphing" : ""}${peeking ? " peeking" : ""}`}
        role="dialog"
        aria-label={t("Settings")}
      >
        <div className="settings-head">
          <h2 className="settings-title">{t("Settings")}</h2>
          <button type="button" className="ui-btn settings-close" title={t("Close")} aria-label={t("Close")} onClick={onClose}>
            ×
          </button>
        </div>
        <SettingsRail pane={shown} setPane={setShown} updateReady={updateReady} jobs={jobs} />
        <div ref={work} className="settings-pane" role="tabpanel" aria-label={label} data-section={shown}>
          <div className="settings-section-label">
            <Swap>{label}</Swap>
          </div>
          <PaneContext.Provider value={services}>
            <div className="settings-section" key={shown}>
              {name && <PaneContent section={shown} draw={content[shown]} />}
            </div>
          </PaneContext.Provider>
        </div>
      </div>
    </div>
  );
}
