// Words that change in place: the old content fades out over the new one
// while the box's width (one line) or height (a block) eases to its new
// size.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { motionAllowed } from "./motion";

export interface SwapProps {
  /** The content's identity; by default the children when they are text or a number. */
  id?: string | number;
  /** The span and its content are blocks, and a change eases the height. */
  block?: boolean;
  /** A faster fade (90 ms instead of 180 ms). */
  quick?: boolean;
  children?: ReactNode;
}

interface Size {
  width: number;
  height: number;
}

interface Leaving {
  content: ReactNode;
  size: Size;
  n: number;
}

const LEAVE_MS = 180;
const LEAVE_QUICK_MS = 90;
const SIZE_FALLBACK_MS = 600;
const LINE_FALLBACK_PX = 20;

const measure = (el: HTMLElement): Size => {
  const r = el.getBoundingClientRect();
  return { width: r.width, height: r.height };
};

/** The widest a one-line swap may become: its parent's width when the parent cuts its text with an ellipsis. */
function capWidth(el: HTMLElement, width: number): number {
  const parent = el.parentElement;
  if (!parent || getComputedStyle(parent).textOverflow !== "ellipsis") return width;
  return Math.min(width, parent.clientWidth);
}

/**
 * Shows `children`; when `id` changes the old content cross-fades out and
 * the size eases to the new content's (ignoring changes under 1 px of width
 * and 0.5 px of height). Under reduced motion the new content simply
 * replaces the old.
 */
export function Swap({ id, block = false, quick = false, children }: SwapProps) {
  const identity = id ?? (typeof children === "string" || typeof children === "number" ? children : "");
  const ref = useRef<HTMLSpanElement>(null);
  const size = useRef<Size | null>(null);
  const resizing = useRef<(() => void) | null>(null);
  const previous = useRef({ identity, children });
  const counter = useRef(0);
  const [leaving, setLeaving] = useState<Leaving | null>(null);

  if (previous.current.identity !== identity) {
    const old = previous.current;
    previous.current = { identity, children };
    let known = size.current;
    if (!resizing.current && ref.current) known = measure(ref.current);
    if (motionAllowed() && known) {
      counter.current += 1;
      setLeaving({ content: old.children, size: known, n: counter.current });
    } else {
      counter.current += 1;
    }
  } else {
    previous.current.children = children;
  }
  const changed = counter.current > 0;

  // After the change is laid out: ease the size from the old to the new.
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || !leaving) return;
    resizing.current?.();
    const was = leaving.size;
    const now = measure(el);
    const line = parseFloat(getComputedStyle(el).lineHeight) || LINE_FALLBACK_PX;
    const oneLine = (s: Size) => s.height <= 1.5 * line;
    let prop: "width" | "height" | null = null;
    let from = 0;
    let to = 0;
    if (!block && oneLine(was) && oneLine(now)) {
      from = capWidth(el, was.width);
      to = capWidth(el, now.width);
      if (Math.abs(from - to) >= 1) prop = "width";
    } else if (Math.abs(was.height - now.height) >= 0.5) {
      prop = "height";
      from = was.height;
      to = now.height;
    }
    const removeTimer = setTimeout(
      () => setLeaving((l) => (l && l.n === leaving.n ? null : l)),
      quick ? LEAVE_QUICK_MS : LEAVE_MS,
    );
    if (!prop) return () => clearTimeout(removeTimer);
    const sizing = prop === "width" ? "sizing" : "sizing-h";
    const property = prop;
    el.style[property] = `${from}px`;
    void el.offsetWidth;
    el.classList.add(sizing);
    if (to < from) el.classList.add("shrinking");
    el.style[property] = `${to}px`;
    let timer: ReturnType<typeof setTimeout>;
    const end = () => {
      clearTimeout(timer);
      el.removeEventListener("transitionend", onEnd);
      el.classList.remove(sizing, "shrinking");
      el.style[property] = "";
      if (resizing.current === end) resizing.current = null;
    };
    function onEnd(e: TransitionEvent) {
      if (e.target === el && e.propertyName === property) end();
    }
    el.addEventListener("transitionend", onEnd);
    timer = setTimeout(end, SIZE_FALLBACK_MS);
    resizing.current = end;
    return () => clearTimeout(removeTimer);
  }, [leaving?.n]); // eslint-disable-line react-hooks/exhaustive-deps

  // Once the frame is painted, note the size the next change starts from.
  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      if (ref.current && !resizing.current) size.current = measure(ref.current);
    });
    return () => cancelAnimationFrame(frame);
  });

  useEffect(() => () => resizing.current?.(), []);

  const cls = ["ui-swap", block ? "block" : "", quick ? "quick" : ""].filter(Boolean).join(" ");
  const old = leaving?.content;
  return (
    <span ref={ref} className={cls}>
      {leaving ? (
        typeof old === "string" || typeof old === "number" ? (
          <span key={`was-${leaving.n}`} className="ui-swap-old" data-was={String(old)} aria-hidden="true" style={{ width: leaving.size.width }} />
        ) : (
          <span key={`was-${leaving.n}`} className="ui-swap-old" aria-hidden="true" {...{ inert: "" }} style={{ width: leaving.size.width }}>
            {old}
          </span>
        )
      ) : null}
      <span key={String(identity)} className={changed ? "ui-swap-new" : undefined}>
        {children}
      </span>
    </span>
  );
}
