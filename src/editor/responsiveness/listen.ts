// One place for the folder's event listeners: each subscription answers the
// function that ends it, so a start can end all of its own at once.

/** Listens to `type` on `target`; answers the function that stops listening. */
export function listen<E extends Event>(target: EventTarget, type: string, handler: (e: E) => void, { capture = false } = {}): () => void {
  const listener = handler as EventListener;
  target.addEventListener(type, listener, capture);
  return () => target.removeEventListener(type, listener, capture);
}

/** Runs every function of `stops`, once. */
export const stopAll = (stops: readonly (() => void)[]) => () => stops.forEach((stop) => stop());

/**
 * Whether a focus event is the window's own. Focus events of elements pass
 * the window on their way in; only the window's have no node as target.
 */
export const ofWindow = (e: Event) => !(e.target && "nodeType" in (e.target as object));
