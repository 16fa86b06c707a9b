// A block that opens into the flow and closes out of it by animating its
// height, its top margin (so the gap above it closes with it) and its
// opacity. It is never hidden with display:none: it is rendered while open
// or moving and removed once closed.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { cubicBezierEasing } from "./easing";
import { motionAllowed } from "./motion";

export interface FoldProps {
  open: boolean;
  children?: ReactNode;
  /** Called with the block once it stands open (also when it starts open). */
  onOpened?: (el: HTMLDivElement) => void;
  /** Added after "ui-fold". */
  className?: string;
  /** Waits for the frame rate to settle before a driven opening. */
  slow?: boolean;
  /** Moved frame by frame by script instead of by the sheet's transitions; `slow` by default. */
  driven?: boolean;
  /** Called when an opening starts to move. */
  onStart?: () => void;
  /** Called once a closed block has been removed. */
  onClosed?: () => void;
}

interface Pose {
  height: number;
  marginTop: number;
  opacity: number;
}

const MAX_STEP_MS = 21;
const SETTLED_FRAME_MS = 25;
const SETTLE_MAX_FRAMES = 8;
const OPACITY_DELAY_MS = 60;
const FALLBACK_MS = 1000;
const HIDDEN_CHECK_MS = 600;

/** A duration token in milliseconds ("0.24s", "240ms"); `fallback` when unreadable. @internal */
export function durationMs(text: string, fallback: number): number {
  const m = /^\s*(-?[\d.]+)\s*(ms|s)\s*$/i.exec(text);
  if (!m) return fallback;
  const n = Number(m[1]);
  if (!Number.isFinite(n)) return fallback;
  return m[2].toLowerCase() === "ms" ? n : n * 1000;
}

const moving = (el: HTMLElement) => el.classList.contains("opening") || el.classList.contains("closing");

function applyPose(el: HTMLElement, pose: Pose) {
  el.style.height = `${pose.height}px`;
  el.style.marginTop = `${pose.marginTop}px`;
  el.style.opacity = String(pose.opacity);
}

function currentPose(el: HTMLElement): Pose {
  const cs = getComputedStyle(el);
  return {
    height: el.getBoundingClientRect().height,
    marginTop: parseFloat(cs.marginTop) || 0,
    opacity: Number.isFinite(parseFloat(cs.opacity)) ? parseFloat(cs.opacity) : 1,
  };
}

function naturalHeight(el: HTMLElement): number {
  const { height, transition } = el.style;
  el.style.transition = "none";
  el.style.height = "auto";
  const h = el.getBoundingClientRect().height;
  el.style.height = height;
  el.style.transition = transition;
  return h;
}

function rowGap(el: HTMLElement): number {
  const parent = el.parentElement;
  if (!parent) return 0;
  return parseFloat(getComputedStyle(parent).rowGap) || 0;
}

/**
 * Starts one opening or closing of `el` and answers the operation that
 * cancels it. `done` is called once, when it has finished.
 */
function play(
  el: HTMLDivElement,
  opening: boolean,
  { driven, slow, onStart }: { driven: boolean; slow: boolean; onStart?: () => void },
  done: () => void,
): () => void {
  const gap = rowGap(el);
  const wasMoving = moving(el);
  const now = currentPose(el);
  const natural = naturalHeight(el);
  const closed: Pose = { height: 0, marginTop: -gap, opacity: 0 };
  const start: Pose = wasMoving ? now : opening ? closed : { height: now.height, marginTop: 0, opacity: 1 };
  el.classList.remove("opening", "closing");
  el.style.overflow = "hidden";
  el.style.transition = "none";
  applyPose(el, start);
  void el.offsetHeight;

  let finished = false;
  let frame = 0;
  const timers: ReturnType<typeof setTimeout>[] = [];
  const stopAll = () => {
    cancelAnimationFrame(frame);
    for (const id of timers) clearTimeout(id);
    el.removeEventListener("transitionend", onEnd);
  };
  const finish = () => {
    if (finished) return;
    finished = true;
    stopAll();
    done();
  };
  function onEnd(e: TransitionEvent) {
    if (e.target === el && e.propertyName === "height") finish();
  }

  if (!driven || (opening && wasMoving)) {
    if (opening) onStart?.();
    el.style.transition = "";
    el.classList.add(opening ? "opening" : "closing");
    applyPose(el, opening ? { height: natural, marginTop: 0, opacity: 1 } : closed);
    el.addEventListener("transitionend", onEnd);
    timers.push(setTimeout(finish, FALLBACK_MS));
    return () => {
      finished = true;
      stopAll();
    };
  }

  // A hidden page paints no frames: a check finishes the fold once it sees
  // the page hidden, and never while frames may still come.
  let framesSeen = false;
  const watchHidden = () => {
    timers.push(
      setTimeout(() => {
        if (document.visibilityState === "hidden") finish();
        else watchHidden();
      }, framesSeen ? HIDDEN_CHECK_MS : FALLBACK_MS),
    );
  };
  watchHidden();

  const css = getComputedStyle(el);
  const token = (name: string, fallback: number) => durationMs(css.getPropertyValue(name), fallback);
  const ease = cubicBezierEasing(css.getPropertyValue("--ease-move"));

  // Advances `clock` by real frame time, at most MAX_STEP_MS a frame (the
  // first frame adds nothing), calling `step` until it answers true.
  const run = (step: (clock: number) => boolean) => {
    let clock = 0;
    let last: number | null = null;
    const tick = (time: number) => {
      framesSeen = true;
      if (last !== null) clock += Math.min(time - last, MAX_STEP_MS);
      last = time;
      if (step(clock)) finish();
      else frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
  };

  if (opening) {
    const begin = () => {
      onStart?.();
      const height = naturalHeight(el);
      el.style.transition = "none";
      el.style.height = "0px";
      el.classList.add("opening");
      const duration = token("--dur-move", 240);
      run((clock) => {
        const p = ease(Math.min(clock / duration, 1));
        el.style.height = `${height * p}px`;
        el.style.marginTop = `${-gap * (1 - p)}px`;
        el.style.opacity = String(Math.min(Math.max((clock - OPACITY_DELAY_MS) / (0.75 * duration), 0), 1));
        return clock >= duration;
      });
    };
    if (!slow) begin();
    else {
      // Wait for two frames close together (the frame rate has settled), at most 8 frames.
      let frames = 0;
      let last: number | null = null;
      const wait = (time: number) => {
        framesSeen = true;
        frames += 1;
        const settled = last !== null && time - last < SETTLED_FRAME_MS;
        last = time;
        if (settled || frames >= SETTLE_MAX_FRAMES) begin();
        else frame = requestAnimationFrame(wait);
      };
      frame = requestAnimationFrame(wait);
    }
  } else {
    el.style.transition = "";
    el.classList.add("closing");
    const delay = wasMoving ? 0 : durationMs(getComputedStyle(el).transitionDelay.split(",")[0] ?? "", 0);
    el.style.transition = "none";
    const duration = token("--dur-move", 240);
    const fade = token("--dur-instant", 100);
    run((clock) => {
      const p = clock <= delay ? 0 : ease(Math.min((clock - delay) / duration, 1));
      el.style.height = `${start.height * (1 - p)}px`;
      el.style.marginTop = `${start.marginTop + (-gap - start.marginTop) * p}px`;
      el.style.opacity = String(Math.max(start.opacity * (1 - clock / fade), 0));
      return clock >= duration + delay;
    });
  }
  return () => {
    finished = true;
    stopAll();
  };
}

/**
 * A block that folds open and shut with `open`. Renders nothing while
 * closed and at rest; while closing it keeps showing the children it had
 * while open. Under reduced motion it opens and closes at once and still
 * calls `onOpened` and `onClosed`. A change while it moves reverses it from
 * where it stands.
 */
export function Fold({ open, children, onOpened, className, slow = false, driven = slow, onStart, onClosed }: FoldProps) {
  const [rendered, setRendered] = useState(open);
  if (open && !rendered) setRendered(true);
  const lastOpen = useRef(children);
  if (open) lastOpen.current = children;
  const ref = useRef<HTMLDivElement>(null);
  const first = useRef(true);
  const calls = useRef({ onOpened, onStart, onClosed });
  calls.current = { onOpened, onStart, onClosed };
  const cancel = useRef<(() => void) | null>(null);

  useLayoutEffect(() => {
    const el = ref.current;
    if (first.current) {
      first.current = false;
      if (open && el) calls.current.onOpened?.(el);
      return;
    }
    cancel.current?.();
    cancel.current = null;
    if (!el) return;
    const settle = () => {
      el.classList.remove("opening", "closing");
      if (open) {
        el.removeAttribute("style");
        calls.current.onOpened?.(el);
      } else {
        setRendered(false);
        calls.current.onClosed?.();
      }
    };
    if (!motionAllowed()) {
      settle();
      return;
    }
    cancel.current = play(el, open, { driven, slow, onStart: () => calls.current.onStart?.() }, () => {
      cancel.current = null;
      settle();
    });
  }, [open]); // eslint-disable-line react-hooks/exhaustive-deps

  useLayoutEffect(() => () => cancel.current?.(), []);

  if (!rendered) return null;
  return (
    <div ref={ref} className={className ? `ui-fold ${className}` : "ui-fold"}>
      {open ? children : lastOpen.current}
    </div>
  );
}
