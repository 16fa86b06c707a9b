// The first drawing of new formulas, spread out: a document opened with
// thousands of formulas draws at most a batch at once, the ones on screen
// first, and the rest in later tasks, so the page answers meanwhile.

/// A formula waiting for its first drawing.
export interface Waiting {
  /// Its element, to tell whether it is near the screen.
  readonly element: HTMLElement;
  /// Draws it (called once, from the queue).
  drawFromQueue(): void;
}

/// How many new formulas draw at once, in one microtask, and in one later task.
export const batchSize = 24;

let drawnThisTurn = 0;
let turnReset = false;
const queue: Waiting[] = [];
let frame = 0;
let task: ReturnType<typeof setTimeout> | null = null;
let listening = false;
const settledWaiters: (() => void)[] = [];

function countOne(): boolean {
  if (!turnReset) {
    turnReset = true;
    queueMicrotask(() => { drawnThisTurn = 0; turnReset = false; });
  }
  if (drawnThisTurn >= batchSize) return false;
  drawnThisTurn++;
  return true;
}

/// Asks for a first drawing: true when the formula may draw now (the
/// caller draws), false when it was queued and the queue will draw it.
export function askFirstDraw(w: Waiting): boolean {
  if (countOne()) return true;
  queue.push(w);
  startFrame();
  return false;
}

/// Takes a formula out of the queue (it draws now, or it went away);
/// false when it was not waiting.
export function leaveQueue(w: Waiting): boolean {
  const i = queue.indexOf(w);
  if (i < 0) return false;
  queue.splice(i, 1);
  if (!queue.length) settle();
  return true;
}

/// Runs `f` once no formula waits for its first drawing.
export function whenFormulasDrawn(f: () => void): void {
  if (!queue.length) f();
  else settledWaiters.push(f);
}

/// How many formulas wait.
export function waitingCount(): number { return queue.length; }

const onScroll = () => startFrame();

function startFrame(): void {
  if (!listening) {
    listening = true;
    addEventListener("scroll", onScroll, { capture: true, passive: true });
  }
  if (frame) cancelAnimationFrame(frame);
  frame = requestAnimationFrame(() => { frame = 0; drawNearScreen(); });
}

function nearScreen(el: HTMLElement): boolean {
  if (!el.isConnected) return false;
  const r = el.getBoundingClientRect();
  const h = innerHeight;
  return r.bottom >= -h && r.top <= 2 * h;
}

function drawNearScreen(): void {
  const near = queue.filter((w) => nearScreen(w.element));
  for (const w of near) { queue.splice(queue.indexOf(w), 1); w.drawFromQueue(); }
  if (!queue.length) { settle(); return; }
  scheduleTask();
}

function scheduleTask(): void {
  if (task !== null) return;
  task = setTimeout(() => {
    task = null;
    for (const w of queue.splice(0, batchSize)) w.drawFromQueue();
    if (queue.length) scheduleTask();
    else settle();
  }, 0);
}

function settle(): void {
  if (queue.length) return;
  if (frame) { cancelAnimationFrame(frame); frame = 0; }
  if (task !== null) { clearTimeout(task); task = null; }
  if (listening) {
    listening = false;
    removeEventListener("scroll", onScroll, { capture: true });
  }
  for (const f of settledWaiters.splice(0)) f();
}
