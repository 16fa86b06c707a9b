/// The activity bar and the side-panel frame beside the documents: one
/// button per built panel, one panel open at a time, and the grip that
/// sets the panel's width.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent, type PointerEvent } from "react";
import { createPortal } from "react-dom";
import { ErrorBoundary } from "../reports/ErrorBoundary";
import { t, textKey } from "../language/uiLanguage";
import type { EditorOperations } from "../provider/EditorProvider";
import { useEditor } from "../provider/EditorProvider";
import { ClockIcon, CommentIcon, OutlineIcon, VersionsIcon } from "../ui/icons";
import { CommentsPanel } from "../comments/CommentsPanel";
import { VersionsPanel } from "../versions/VersionsPanel";
import { OutlinePanel } from "./OutlinePanel";
import { BUILT_PANELS, onPanelChange, openPanel, togglePanel, type PanelId } from "./panelStore";
import { RecentPanel } from "./RecentPanel";
import { relativeTime } from "./relativeTime";
import { USUAL_PANEL_WIDTH, clampPanelWidth, storePanelWidth, storedPanelWidth, widestPanel } from "./panelWidth";

export const panelNames: Readonly<Record<PanelId, string>> = Object.freeze({
  outline: textKey("Outline"),
  recent: textKey("Recent files"),
  versions: textKey("Versions"),
  comments: textKey("Comments"),
});

const RAIL_LABEL = textKey("Side panels");

export const gripTexts = Object.freeze({
  label: textKey("Panel width"),
  tip: textKey("Drag to widen the panel; double-click for its usual width"),
});

const icons: Record<PanelId, typeof OutlineIcon> = { outline: OutlineIcon, recent: ClockIcon, versions: VersionsIcon, comments: CommentIcon };

function pageStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

const isRtl = (el: Element) => getComputedStyle(el).direction === "rtl";

function showWidth(width: number): void {
  document.documentElement.style.setProperty("--side-panel-w", `${width}px`);
}

/// The width kept for the page: stored when the user sets it, clamped again
/// (not stored) whenever the window changes size.
function usePanelWidth(): [number, (w: number, store: boolean) => void] {
  const [width, setWidth] = useState(() => storedPanelWidth(pageStorage(), window.innerWidth));
  useLayoutEffect(() => showWidth(width), [width]);
  useEffect(() => {
    const onResize = () => setWidth(storedPanelWidth(pageStorage(), window.innerWidth));
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  const set = (w: number, store: boolean) => {
    const kept = store ? storePanelWidth(pageStorage(), w, window.innerWidth) : clampPanelWidth(w, window.innerWidth);
    if (!store) showWidth(kept);
    setWidth(kept);
  };
  return [width, set];
}

function Grip({ panel, width, setWidth }: { panel: () => HTMLElement | null; width: number; setWidth: (w: number, store: boolean) => void }) {
  const drag = useRef<{ x: number; moved: boolean; last: number } | null>(null);
  const widthAt = (x: number) => {
    const el = panel();
    if (!el) return width;
    const box = el.getBoundingClientRect();
    return isRtl(el) ? box.right - x : x - box.left;
  };
  const onDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    drag.current = { x: e.clientX, moved: false, last: width };
    e.currentTarget.setPointerCapture(e.pointerId);
  };
  const onMove = (e: PointerEvent<HTMLDivElement>) => {
    const d = drag.current;
    if (!d) return;
    if (!d.moved && Math.abs(e.clientX - d.x) <= 2) return;
    if (!d.moved) document.body.classList.add("panel-resizing");
    d.moved = true;
    d.last = widthAt(e.clientX);
    setWidth(d.last, false);
  };
  const onUp = () => {
    const d = drag.current;
    drag.current = null;
    document.body.classList.remove("panel-resizing");
    if (d?.moved) setWidth(d.last, true);
  };
  const onKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const step = e.shiftKey ? 64 : 16;
    const rtl = isRtl(e.currentTarget);
    let next: number | null = null;
    if (e.key === "Home") next = USUAL_PANEL_WIDTH;
    else if (e.key === "End") next = widestPanel(window.innerWidth);
    else if (e.key === "ArrowRight") next = width + (rtl ? -step : step);
    else if (e.key === "ArrowLeft") next = width + (rtl ? step : -step);
    if (next === null) return;
    e.preventDefault();
    setWidth(next, true);
  };
  return (
    <div
      className="side-panel-grip"
      role="separator"
      aria-orientation="vertical"
      aria-label={t(gripTexts.label)}
      aria-valuenow={width}
      aria-valuemin={USUAL_PANEL_WIDTH}
      aria-valuemax={widestPanel(window.innerWidth)}
      title={t(gripTexts.tip)}
      tabIndex={0}
      onPointerDown={onDown}
      onPointerMove={onMove}
      onPointerUp={onUp}
      onPointerCancel={onUp}
      onDoubleClick={() => setWidth(USUAL_PANEL_WIDTH, true)}
      onKeyDown={onKey}
    />
  );
}

/// The activity bar and the open panel, for the document `ops` is of.
export function SidePanels({ ops }: { ops: EditorOperations }) {
  const open = useSyncExternalStore(onPanelChange, openPanel);
  const [width, setWidth] = usePanelWidth();
  const aside = useRef<HTMLElement>(null);
  const focusInto = useRef(false);
  const hadOpen = useRef(open !== null);
  const slot = open ? BUILT_PANELS.indexOf(open) : -1;
  const slides = hadOpen.current;
  useEffect(() => {
    hadOpen.current = open !== null;
  }, [open]);
  // A panel opened from the keyboard takes the focus two frames later.
  useEffect(() => {
    if (!open || !focusInto.current) return;
    focusInto.current = false;
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => {
        aside.current?.querySelector<HTMLElement>("input, [tabindex='0'], button:not([disabled])")?.focus();
      });
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [open]);
  return (
    <>
      <nav className="rail" aria-label={t(RAIL_LABEL)}>
        {BUILT_PANELS.map((id) => {
          const Icon = icons[id];
          return (
            <button
              key={id}
              type="button"
              className={`rail-btn${open === id ? " on" : ""}`}
              data-action={id === "comments" ? "panel.comments insert.comment" : `panel.${id}`}
              aria-pressed={open === id}
              title={t(panelNames[id])}
              aria-label={t(panelNames[id])}
              onClick={(e) => {
                // A click from the keyboard has no pointer position.
                focusInto.current = e.detail === 0 && open !== id;
                togglePanel(id);
              }}
            >
              <Icon />
            </button>
          );
        })}
        {slot >= 0 && <span className={`rail-indicator${slides ? "" : " arriving"}`} style={{ ["--slot" as string]: slot }} />}
      </nav>
      <aside ref={aside} className={`side-panel${open ? "" : " collapsed"}`} aria-hidden={open ? undefined : true} data-open={open ?? undefined}>
        <div className="side-panel-content">
          {open === "outline" && <OutlinePanel key={ops.docId} ops={ops} />}
          {open === "recent" && <RecentPanel ops={ops} />}
          {open === "versions" && <VersionsPanel key={ops.docId} ops={ops} ago={relativeTime} />}
          {open === "comments" && <CommentsPanel key={ops.docId} ops={ops} ago={relativeTime} />}
        </div>
        {open && <Grip panel={() => aside.current} width={width} setWidth={setWidth} />}
      </aside>
    </>
  );
}

/// The side panels of the document whose context this is drawn in, put
/// into the window's row beside the documents (`into`).
export function SidePanelPlace({ into }: { into: HTMLElement | null }) {
  const ops = useEditor();
  return into ? createPortal(<ErrorBoundary part={t("The side panel")}><SidePanels ops={ops} /></ErrorBoundary>, into) : null;
}
