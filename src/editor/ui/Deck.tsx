// A stack of cards that fans out into a list. Closed, the first card lies on
// top and at most two peek out beneath it; open, they stand one under the
// other. Between the two the cards travel by transform, staggered, and at
// rest they are placed by their top offset.
import { Children, useEffect, useLayoutEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";
import { motionAllowed } from "./motion";

export const DECK_GAP = 5;
export const DECK_STEP = 7;
export const DECK_NARROW = 0.045;
export const DECK_PEEK = 2;
const OPEN_STAGGER_MS = 22;
const CLOSE_STAGGER_MS = 14;
const STAGGER_CAP = 8;

/** Where card `i` of `heights` sits: its top offset and horizontal scale. */
export function deckPlace(heights: readonly number[], i: number, open: boolean): { top: number; scale: number } {
  if (open) {
    let top = 0;
    for (let k = 0; k < i; k++) top += (heights[k] ?? 0) + DECK_GAP;
    return { top, scale: 1 };
  }
  const step = Math.min(i, DECK_PEEK);
  return { top: step * DECK_STEP, scale: 1 - step * DECK_NARROW };
}

/** The deck's own height for the cards' `heights`. */
export function deckHeight(heights: readonly number[], open: boolean): number {
  const n = heights.length;
  if (n === 0) return 0;
  if (open) return heights.reduce((a, h) => a + h, 0) + DECK_GAP * (n - 1);
  return heights[0] + DECK_STEP * Math.min(n - 1, DECK_PEEK);
}

function seconds(text: string): number {
  const first = text.split(",")[0]?.trim() ?? "";
  const v = parseFloat(first);
  if (!Number.isFinite(v)) return 0;
  return first.endsWith("ms") ? v : v * 1000;
}

export interface DeckProps {
  open: boolean;
  /** A click on the closed deck: the owner opens it. */
  onPeek(): void;
  children: ReactNode;
}

export function Deck({ open, onPeek, children }: DeckProps) {
  const cards = Children.toArray(children);
  const n = cards.length;
  const [shown, setShown] = useState(open);
  const [moving, setMoving] = useState(false);
  const [heights, setHeights] = useState<number[]>([]);
  const refs = useRef<(HTMLDivElement | null)[]>([]);

  // The cards' heights, kept current.
  useLayoutEffect(() => {
    const measure = () => {
      const now = refs.current.slice(0, n).map((el) => (el ? Math.round(el.offsetHeight) : 0));
      setHeights((old) => (old.length === now.length && old.every((h, i) => h === now[i]) ? old : now));
    };
    measure();
    if (typeof ResizeObserver !== "function") return;
    const observer = new ResizeObserver(measure);
    refs.current.slice(0, n).forEach((el) => el && observer.observe(el));
    return () => observer.disconnect();
  }, [n]);

  // A change of `open` moves the cards two frames later, once the moving
  // phase has put them on transforms.
  useEffect(() => {
    if (open === shown) return;
    if (!motionAllowed()) {
      setShown(open);
      return;
    }
    setMoving(true);
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => setShown(open));
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [open, shown]);

  useEffect(() => {
    if (!moving || shown !== open) return;
    const lead = refs.current[0];
    const duration = lead ? seconds(getComputedStyle(lead).transitionDuration) : 0;
    const timer = setTimeout(() => setMoving(false), duration + STAGGER_CAP * OPEN_STAGGER_MS + 40);
    return () => clearTimeout(timer);
  }, [moving, shown, open]);

  const onClickCapture = (e: MouseEvent<HTMLDivElement>) => {
    if (open) return;
    const target = e.target instanceof Element ? e.target : null;
    if (target?.closest("[data-deck-own]")) return;
    e.preventDefault();
    e.stopPropagation();
    onPeek();
  };

  return (
    <div
      className={moving ? "deck moving" : "deck"}
      data-open={shown ? "" : undefined}
      style={{ height: `${deckHeight(heights.length === n ? heights : cards.map(() => 0), shown)}px` }}
      onClickCapture={onClickCapture}
    >
      {cards.map((card, i) => {
        const { top, scale } = deckPlace(heights, i, shown);
        const buried = !shown && !moving && i > DECK_PEEK;
        const delay = moving ? (open ? OPEN_STAGGER_MS * Math.min(i, STAGGER_CAP) : CLOSE_STAGGER_MS * Math.min(n - 1 - i, STAGGER_CAP)) : 0;
        const style = moving
          ? { top: "0px", transform: `translateY(${top}px) scaleX(${scale})`, transitionDelay: `${delay}ms`, zIndex: n - i }
          : { top: `${top}px`, transform: scale === 1 ? undefined : `scaleX(${scale})`, zIndex: n - i };
        return (
          <div
            key={i}
            ref={(el) => void (refs.current[i] = el)}
            className="deck-card"
            style={style}
            aria-hidden={!shown && i > 0 ? true : undefined}
            data-buried={buried ? "" : undefined}
            data-reveal-frame={moving || (scale !== 1 && !buried) ? "" : undefined}
          >
            {card}
          </div>
        );
      })}
    </div>
  );
}
