/// Work put off to a moment the page has to spare: the browser's idle
/// callback where it has one, within `timeoutMs`, else a short timer. The
/// application's engine has no idle callback, and work that waited for one
/// there would wait for ever, or for the first use that needs it. Answers
/// a function that cancels the wait.
export function whenIdle(fn: () => void, timeoutMs: number): () => void {
  const w = globalThis as {
    requestIdleCallback?: (f: () => void, o?: { timeout: number }) => number;
    cancelIdleCallback?: (id: number) => void;
  };
  if (typeof w.requestIdleCallback === "function") {
    const id = w.requestIdleCallback(fn, { timeout: timeoutMs });
    return () => w.cancelIdleCallback?.(id);
  }
  const id = setTimeout(fn, Math.min(50, timeoutMs));
  return () => clearTimeout(id);
}

/// Work put off until the frame being prepared is on the screen: a timer
/// started in that frame's callback runs once it is drawn. What a change
/// shows beside the text (the unsaved mark) can wait that long, so the
/// key's own frame draws only the text. Without frames (a page not shown),
/// a bare timer. Answers a function that cancels the wait.
export function afterPaint(fn: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let frame: number | null = null;
  const later = () => {
    frame = null;
    timer = setTimeout(fn, 0);
  };
  if (typeof requestAnimationFrame === "function") frame = requestAnimationFrame(later);
  else later();
  return () => {
    if (frame !== null) cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
  };
}
