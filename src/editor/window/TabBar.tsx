/// The row of open documents' tabs. A tab shows its document's name (a dot
/// while it is unsaved) and the full path as its tooltip, even when two
/// documents share a name. The left button shows it, the middle button
/// closes it, and dragging it further than 4 px moves it to where it is let
/// go; a click leaves the keyboard with the documents. Its close button
/// closes it. Keys on a focused tab: Enter shows it, Delete closes it, the
/// arrows move to the neighbour (mirrored right to left), Home and End to
/// the ends. With more than one document open the body carries `tabbed`
/// and the strip's lower edge as `--tab-bar-bottom`, which move the rail,
/// the side panel, the find dock and the load line below it.
import { useLayoutEffect, useRef, type KeyboardEvent, type PointerEvent } from "react";
import { t } from "../language/uiLanguage";
import type { OpenDocument } from "./openDocuments";
import { DIRTY_NAME_MARK } from "./windowTitle";
/// How far a tab must be dragged before it counts as moving.
const DRAG_START_PX = 4;

export interface TabBarProps {
  documents: readonly OpenDocument[];
  activeId: string;
  pair: readonly [string, string] | null;
  onActivate(id: string): void;
  onClose(id: string): void;
  /// Moves a tab to `index` among the others.
  onReorder(id: string, index: number): void;
}

interface Drag {
  id: string;
  x: number;
  moving: boolean;
}

export function TabBar({ documents, activeId, pair, onActivate, onClose, onReorder }: TabBarProps) {
  const bar = useRef<HTMLElement>(null);
  const drag = useRef<Drag | null>(null);

  // Before the first paint, so nothing is drawn once under the strip.
  const tabbed = documents.length > 1;
  useLayoutEffect(() => {
    const body = bar.current?.ownerDocument.body;
    if (!body || !tabbed) return;
    body.classList.add("tabbed");
    const bottom = bar.current?.getBoundingClientRect().bottom ?? 0;
    if (bottom > 0) body.style.setProperty("--tab-bar-bottom", `${bottom}px`);
    return () => {
      body.classList.remove("tabbed");
      body.style.removeProperty("--tab-bar-bottom");
    };
  }, [tabbed]);

  const tabs = () => Array.from(bar.current?.querySelectorAll<HTMLElement>(".document-tab-slot") ?? []);

  // Where a tab let go at `x` lands: after every other tab whose middle is
  // before `x` in reading order.
  const indexAt = (id: string, x: number): number => {
    const rtl = bar.current ? getComputedStyle(bar.current).direction === "rtl" : false;
    let before = 0;
    for (const slot of tabs()) {
      if (slot.dataset.id === id) continue;
      const r = slot.getBoundingClientRect();
      const middle = r.left + r.width / 2;
      if (rtl ? middle > x : middle < x) before++;
    }
    return before;
  };

  const onPointerDown = (id: string) => (e: PointerEvent<HTMLElement>) => {
    if (e.button === 1) {
      e.preventDefault();
      onClose(id);
      return;
    }
    if (e.button !== 0) return;
    drag.current = { id, x: e.clientX, moving: false };
  };
  const onPointerMove = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d || d.moving || Math.abs(e.clientX - d.x) <= DRAG_START_PX) return;
    d.moving = true;
    bar.current?.setPointerCapture?.(e.pointerId);
  };
  const onPointerUp = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    drag.current = null;
    if (!d) return;
    if (d.moving) onReorder(d.id, indexAt(d.id, e.clientX));
    else onActivate(d.id);
  };

  const focusTab = (index: number) => {
    const all = tabs();
    all[Math.max(0, Math.min(all.length - 1, index))]?.querySelector<HTMLElement>(".document-tab")?.focus();
  };
  const onKeyDown = (id: string, index: number) => (e: KeyboardEvent<HTMLElement>) => {
    const rtl = bar.current ? getComputedStyle(bar.current).direction === "rtl" : false;
    const step = { ArrowRight: rtl ? -1 : 1, ArrowLeft: rtl ? 1 : -1 }[e.key];
    if (e.key === "Enter") onActivate(id);
    else if (e.key === "Delete") onClose(id);
    else if (step !== undefined) focusTab(index + step);
    else if (e.key === "Home") focusTab(0);
    else if (e.key === "End") focusTab(documents.length - 1);
    else return;
    e.preventDefault();
  };

  return (
    <nav className="documents tab-bar" ref={bar} aria-label={t("Open documents")} onPointerMove={onPointerMove} onPointerUp={onPointerUp}>
      {documents.map((d, i) => (
        <span
          key={d.id}
          className="document-tab-slot"
          data-id={d.id}
          data-paired={pair?.includes(d.id) ? (pair[0] === d.id ? "left" : "right") : undefined}
        >
          <button
            type="button"
            className="document-tab"
            aria-pressed={d.id === activeId}
            title={d.path ?? undefined}
            onPointerDown={onPointerDown(d.id)}
            // A tab clicked with the mouse does not take the keyboard: the
            // keys typed next belong in the document it shows, where the
            // caret stays or, for a tab just shown, goes.
            onMouseDown={(e) => {
              if (e.button === 0) e.preventDefault();
            }}
            onClick={(e) => {
              // A click without a pointer (the keyboard, an assistive tool).
              if (e.detail === 0) onActivate(d.id);
            }}
            onKeyDown={onKeyDown(d.id, i)}
          >
            {d.name}
            {d.dirty ? ` ${DIRTY_NAME_MARK}` : ""}
          </button>
          <button type="button" className="document-tab-close" aria-label={t("Close")} title={t("Close")} onClick={() => onClose(d.id)}>
            ×
          </button>
        </span>
      ))}
    </nav>
  );
}
