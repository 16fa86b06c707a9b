/// The notices at the foot of the window, in list order, announced politely
/// to screen readers, with the openings that last long enough to be shown.
/// Each notice that does not stay leaves after its lifetime (later while
/// the keyboard focus is inside it), with a short leaving look first.
/// Clicking a notice dismisses it; clicking one of its buttons dismisses it
/// and then does what the button says. While a modal card is open the
/// stack moves out of its way (`noticePlace`).
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import type { OpeningBoard, OpeningProgress } from "../files/progress";
import { dismissToast, inNotices, leaveNotices, NOTICE_STACK_CLASS, onToasts, type Toast } from "../notices/notices";
import { noticePlace, type Box, type NoticePlace } from "./noticePlace";

/// How long a notice whose time is up waits again while it has the focus.
export const FOCUS_GRACE_MS = 1000;
/// How long the leaving look lasts before the notice goes.
export const LEAVING_MS = 200;

function useToasts(): readonly Toast[] {
  const [list, setList] = useState<readonly Toast[]>([]);
  useEffect(() => onToasts(setList), []);
  return list;
}

function NoticeItem({ notice }: { notice: Toast }) {
  const [leaving, setLeaving] = useState(false);
  const element = useRef<HTMLLIElement>(null);

  useEffect(() => {
    if (notice.stays) return;
    let timer: ReturnType<typeof setTimeout>;
    const expire = () => {
      const el = element.current;
      if (el && el.contains(el.ownerDocument.activeElement)) {
        timer = setTimeout(expire, FOCUS_GRACE_MS);
        return;
      }
      setLeaving(true);
      timer = setTimeout(() => dismissToast(notice.id), LEAVING_MS);
    };
    timer = setTimeout(expire, notice.ms);
    return () => clearTimeout(timer);
  }, [notice]);

  const choose = (run: () => void) => (e: React.MouseEvent) => {
    e.stopPropagation();
    dismissToast(notice.id);
    run();
  };

  return (
    <li
      ref={element}
      className={`notice notice-${notice.kind}${leaving ? " leaving" : ""}`}
      tabIndex={-1}
      onClick={() => dismissToast(notice.id)}
    >
      <span className="notice-dot" aria-hidden="true" />
      <span className="notice-text">{notice.text}</span>
      {notice.action || notice.also ? (
        <span className="notice-actions">
          {notice.action ? (
            <button type="button" className="notice-action" aria-label={notice.action.name} onClick={choose(notice.action.onChoose)}>
              {notice.action.label}
            </button>
          ) : null}
          {notice.also ? (
            <button type="button" className="notice-action" onClick={choose(notice.also.onChoose)}>
              {notice.also.label}
            </button>
          ) : null}
        </span>
      ) : null}
    </li>
  );
}

function OpeningItem({ opening }: { opening: OpeningProgress }) {
  return (
    <li className={`notice opening${opening.error ? " notice-error" : ""}`}>
      <span className="notice-dot" aria-hidden="true" />
      <span className="notice-text">{opening.name}</span>
      <progress max={1} value={opening.finished ? 1 : opening.fraction} />
    </li>
  );
}

const boxOf = (el: Element): Box => {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
};

/// The box of a card's action buttons: the row's buttons together, not the
/// row, which may span the card.
function buttonsBox(card: HTMLElement): Box | null {
  const row = card.querySelector(".modal-actions");
  if (!row) return null;
  const parts = Array.from(row.children, boxOf).filter((b) => b.width > 0 || b.height > 0);
  if (!parts.length) return boxOf(row);
  const left = Math.min(...parts.map((b) => b.left));
  const top = Math.min(...parts.map((b) => b.top));
  const right = Math.max(...parts.map((b) => b.left + b.width));
  const bottom = Math.max(...parts.map((b) => b.top + b.height));
  return { left, top, width: right - left, height: bottom - top };
}

/// The open card on top, if any: the last one that is not closing.
function topCard(doc: Document): HTMLElement | null {
  const cards = Array.from(doc.querySelectorAll<HTMLElement>(".modal-card:not(.closing)"));
  return cards[cards.length - 1] ?? null;
}

const STYLE_EDGES = ["left", "width", "top", "bottom", "right"] as const;

/// Moves the stack out of the way of an open card, again whenever the
/// window or the card changes size, the card stack changes ("tessarel-card")
/// or the notices change.
function useCardAvoidance(stack: React.RefObject<HTMLOListElement | null>, changed: unknown): void {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    const again = () => setTick((n) => n + 1);
    window.addEventListener("resize", again);
    window.addEventListener("tessarel-card", again);
    document.addEventListener("animationend", again, true);
    return () => {
      window.removeEventListener("resize", again);
      window.removeEventListener("tessarel-card", again);
      document.removeEventListener("animationend", again, true);
    };
  }, []);

  const card = typeof document === "undefined" ? null : topCard(document);
  useEffect(() => {
    if (!card || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setTick((n) => n + 1));
    observer.observe(card);
    return () => observer.disconnect();
  }, [card]);

  useLayoutEffect(() => {
    const el = stack.current;
    if (!el) return;
    for (const edge of STYLE_EDGES) el.style.removeProperty(edge);
    const open = topCard(el.ownerDocument);
    const place: NoticePlace = open
      ? noticePlace(boxOf(el), boxOf(open), buttonsBox(open), window.innerHeight)
      : { at: "rest" };
    el.dataset.place = place.at;
    if (place.at === "rest") return;
    // A place with a left edge of its own lets go of the inline end.
    if (place.left !== undefined) el.style.right = "auto";
    for (const edge of ["left", "width", "top", "bottom"] as const) {
      const value = place[edge];
      if (value !== undefined) el.style.setProperty(edge, `${value}px`);
    }
    if (place.top !== undefined) el.style.bottom = "auto";
  }, [stack, changed, tick, card]);
}

export function NoticeStack({ openings }: { openings: OpeningBoard }) {
  const notices = useToasts();
  const shownOpenings = useSyncExternalStore(
    (notify) => openings.subscribe(notify),
    () => openings.records,
  );
  const stack = useRef<HTMLOListElement>(null);
  useCardAvoidance(stack, [notices, shownOpenings]);
  const onKeyDown = (e: React.KeyboardEvent) => {
    if ((e.key === "Escape" || e.key === "F6") && inNotices()) {
      e.preventDefault();
      e.stopPropagation();
      leaveNotices();
    }
  };
  return (
    <ol ref={stack} className={NOTICE_STACK_CLASS} aria-live="polite" onKeyDown={onKeyDown}>
      {shownOpenings.map((o, i) => (
        <OpeningItem key={`opening-${o.docId}-${i}`} opening={o} />
      ))}
      {notices.map((n) => (
        <NoticeItem key={n.id} notice={n} />
      ))}
    </ol>
  );
}
