// One size observer for every formula of the window: each element watched
// is told when its size changed. An observer of its own for every formula
// made every frame visit hundreds of observers.
const watchers = new WeakMap<Element, Set<() => void>>();
let observer: ResizeObserver | null | undefined;

function shared(): ResizeObserver | null {
  if (observer === undefined) {
    observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver((entries) => {
      for (const e of entries) for (const f of [...(watchers.get(e.target) ?? [])]) f();
    });
  }
  return observer;
}

/// Calls `f` when `el` changes size (and once when it is first laid out).
export function watchSize(el: Element, f: () => void): void {
  const o = shared();
  if (!o) return;
  const fs = watchers.get(el);
  if (fs) fs.add(f);
  else {
    watchers.set(el, new Set([f]));
    o.observe(el);
  }
}

/// Stops telling `f` (every watcher of `el`, without `f`) of `el`'s size.
export function unwatchSize(el: Element, f?: () => void): void {
  const fs = watchers.get(el);
  if (!fs) return;
  if (f) fs.delete(f);
  if (!f || fs.size === 0) {
    watchers.delete(el);
    observer?.unobserve(el);
  }
}
