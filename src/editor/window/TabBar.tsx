/// The row of open documents' tabs. A tab shows its document's name (a dot
/// while it is unsaved) and the full path as its tooltip, even when two
/// documents share a name. The left button shows it, the middle button
/// closes it, and dragging it further than 4 px moves it to where it is let
/// go; a click leaves the keyboard with the documents. Its close button
/// closes it. Keys on a focused tab: Enter shows it, Delete closes it, the
/// arrows move to the neighbour (mirrored right to left), Home and End to
/// the ends. With more than one document open the body carries `tabbed`
/// and the strip's lower edge as `--tab-bar-bottom`, which move the rail,
/// the side panel, the find dock and the load line below it. One line under
/// the shown tab travels to the next one shown, moved by transform alone.
/// A closed tab narrows away so the tabs after it close the gap; a carried
/// tab follows the pointer while the others slide aside to where they will
/// stand.
import { useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type PointerEvent } from "react";
import { t } from "../language/uiLanguage";
import type { OpenDocument } from "./openDocuments";
import { DIRTY_NAME_MARK } from "./windowTitle";
/// How far a tab must be dragged before it counts as moving.
const DRAG_START_PX = 4;
/// The travelling line's own width, which its horizontal scale stretches
/// to the tab's.
const LINE_PX = 100;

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
  /// How far the carried tab is drawn from its place, in pixels.
  shown: number;
}

/// A tab whose document has gone, drawn a moment longer while it narrows
/// to nothing, at the place it had.
interface Leaving {
  doc: OpenDocument;
  index: number;
  width: number;
}
/// How long a leaving tab is kept at most: its narrowing ends well before,
/// and a window out of sight may run no animations at all.
const LEAVING_MS = 400;

/// Whether this engine draws motion here: without animations (a test
/// document) or with reduced motion asked for, a closed tab goes at once.
function animates(el: HTMLElement | null): boolean {
  const win = el?.ownerDocument.defaultView;
  if (!el || !win || typeof el.animate !== "function") return false;
  return !win.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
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

  const tabs = () => Array.from(bar.current?.querySelectorAll<HTMLElement>(".document-tab-slot:not(.closing)") ?? []);

  // The tabs of the last drawing, with their widths, so a tab whose
  // document is gone can be drawn at its place and width while it leaves.
  const [leaving, setLeaving] = useState<Leaving[]>([]);
  const drawn = useRef<{ docs: readonly OpenDocument[]; widths: Map<string, number> }>({ docs: documents, widths: new Map() });
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useLayoutEffect(() => {
    const before = drawn.current;
    drawn.current = { docs: documents, widths: new Map(tabs().map((slot) => [slot.dataset.id ?? "", slot.offsetWidth])) };
    if (before.docs === documents) return;
    const ids = new Set(documents.map((d) => d.id));
    const gone = before.docs.flatMap((doc, index) => {
      const width = before.widths.get(doc.id);
      return ids.has(doc.id) || !width ? [] : [{ doc, index, width }];
    });
    if (gone.length === 0 || !animates(bar.current)) return;
    setLeaving((now) => [...now.filter((l) => !ids.has(l.doc.id)), ...gone]);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setLeaving((now) => now.filter((l) => !gone.includes(l)));
    }, LEAVING_MS);
    timers.current.add(timer);
  });
  useLayoutEffect(() => () => timers.current.forEach(clearTimeout), []);
  const gone = (l: Leaving) => setLeaving((now) => now.filter((x) => x !== l));

  // The line under the shown tab, one element for the whole strip: placed
  // where it first appears, then carried by its transform (never its left
  // or width), so moving it costs no layout. Placed again when the strip's
  // tabs change size.
  const line = useRef<HTMLDivElement>(null);
  const linePlaced = useRef(false);
  const placeLine = () => {
    const el = line.current;
    if (!el) return;
    const slot = tabs().find((s) => s.dataset.id === activeId);
    if (!slot) {
      el.hidden = true;
      linePlaced.current = false;
      return;
    }
    el.hidden = false;
    el.classList.toggle("placed", !linePlaced.current);
    el.style.transform = `translateX(${slot.offsetLeft}px) scaleX(${slot.offsetWidth / LINE_PX})`;
    // A first place is taken at once: the style is brought up to date
    // here, before the class that holds the line still is taken away.
    if (!linePlaced.current) void el.offsetHeight;
    linePlaced.current = true;
  };
  useLayoutEffect(placeLine);
  useLayoutEffect(() => {
    const strip = bar.current;
    if (!strip || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => placeLine());
    for (const slot of tabs()) observer.observe(slot);
    return () => observer.disconnect();
  });

  // Where a tab let go at `x` lands: after every other tab whose middle is
  // before `x` in reading order. The middles are where the tabs stand in
  // the strip's layout, not where a slide has them drawn for the moment:
  // the carried tab's own place (its drawn place less the pointer's way)
  // and each other tab's distance from it.
  const indexAt = (id: string, x: number): number => {
    const rtl = bar.current ? getComputedStyle(bar.current).direction === "rtl" : false;
    const all = tabs();
    const carried = all.find((s) => s.dataset.id === id);
    const d = drag.current;
    const origin = carried ? carried.getBoundingClientRect().left - (d?.moving ? d.shown : 0) - carried.offsetLeft : 0;
    let before = 0;
    for (const slot of all) {
      if (slot === carried) continue;
      const middle = carried ? origin + slot.offsetLeft + slot.offsetWidth / 2 : slot.getBoundingClientRect().left + slot.offsetWidth / 2;
      if (rtl ? middle > x : middle < x) before++;
    }
    return before;
  };

  // While a tab is carried it follows the pointer exactly, and the tabs it
  // passes slide aside by its width to the places they will take.
  const slide = (d: Drag, x: number) => {
    const strip = bar.current;
    const all = tabs();
    const from = all.findIndex((s) => s.dataset.id === d.id);
    if (!strip || from < 0) return;
    const rtl = getComputedStyle(strip).direction === "rtl";
    const carried = all[from];
    const to = indexAt(d.id, x);
    const room = carried.getBoundingClientRect().width + (parseFloat(getComputedStyle(strip).columnGap) || 0);
    d.shown = x - d.x;
    carried.style.transform = `translateX(${d.shown}px)`;
    all
      .filter((s) => s !== carried)
      .forEach((slot, j) => {
        const step = to < from && j >= to && j < from ? 1 : to > from && j >= from && j < to ? -1 : 0;
        slot.style.transform = step ? `translateX(${step * (rtl ? -room : room)}px)` : "";
      });
  };
  // The slides end at once: the tabs are drawn next where they now stand.
  const putDown = () => {
    bar.current?.classList.remove("reordering");
    for (const slot of tabs()) {
      slot.style.transform = "";
      slot.classList.remove("carried");
    }
  };

  const onPointerDown = (id: string) => (e: PointerEvent<HTMLElement>) => {
    if (e.button === 1) {
      e.preventDefault();
      onClose(id);
      return;
    }
    if (e.button !== 0) return;
    drag.current = { id, x: e.clientX, moving: false, shown: 0 };
  };
  const onPointerMove = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d) return;
    if (!d.moving) {
      if (Math.abs(e.clientX - d.x) <= DRAG_START_PX) return;
      d.moving = true;
      bar.current?.setPointerCapture?.(e.pointerId);
      bar.current?.classList.add("reordering");
      tabs()
        .find((s) => s.dataset.id === d.id)
        ?.classList.add("carried");
    }
    slide(d, e.clientX);
  };
  const onPointerUp = (e: PointerEvent<HTMLElement>) => {
    const d = drag.current;
    if (!d) return;
    const index = d.moving ? indexAt(d.id, e.clientX) : -1;
    drag.current = null;
    if (!d.moving) {
      onActivate(d.id);
      return;
    }
    putDown();
    onReorder(d.id, index);
  };
  const onPointerCancel = () => {
    drag.current = null;
    putDown();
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

  const slots = documents.map((d, i) => (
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
            <span className="document-tab-name">{d.name}</span>
            {d.dirty ? (
              <>
                {" "}
                <span className="document-tab-dirty">{DIRTY_NAME_MARK}</span>
              </>
            ) : null}
          </button>
          <button type="button" className="document-tab-close" aria-label={t("Close")} title={t("Close")} onClick={() => onClose(d.id)}>
            ×
          </button>
        </span>
  ));
  // A leaving tab keeps its look, but nothing in it can be pressed or read
  // out any more: its document is closed.
  for (const l of [...leaving].sort((a, b) => a.index - b.index)) {
    slots.splice(
      Math.min(l.index, slots.length),
      0,
      <span
        key={`leaving-${l.doc.id}`}
        className="document-tab-slot closing"
        aria-hidden="true"
        style={{ "--tab-w": `${l.width}px` } as CSSProperties}
        onAnimationEnd={(e) => {
          if (e.target === e.currentTarget) gone(l);
        }}
      >
        <span className="document-tab">
          <span className="document-tab-name">{l.doc.name}</span>
        </span>
      </span>,
    );
  }

  return (
    <nav className="documents tab-bar" ref={bar} aria-label={t("Open documents")} onPointerMove={onPointerMove} onPointerUp={onPointerUp} onPointerCancel={onPointerCancel}>
      {slots}
      {/* After the tabs and not a span, so the tabs are the strip's first
          children and its last of their kind. */}
      <div className="tab-line" ref={line} aria-hidden="true" hidden />
    </nav>
  );
}
