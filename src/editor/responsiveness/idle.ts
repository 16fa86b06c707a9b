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
