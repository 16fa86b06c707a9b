/// Free writing: the view without pages, kept in web storage
/// (`tessarel.view.free` = "1" when on). Other parts (printing) may hold it
/// off for a while; the view is free while the setting is on and nothing holds it.

export const freeWritingKey = "tessarel.view.free";

const listeners = new Set<() => void>();
let holds = 0;

function read(): boolean {
  try {
    return typeof localStorage !== "undefined" && localStorage.getItem(freeWritingKey) === "1";
  } catch {
    return false;
  }
}

/// Whether the view is free now.
export function isFreeWriting(): boolean {
  return holds === 0 && read();
}

/// Switches free writing on or off and tells the listeners.
export function setFreeWriting(on: boolean): void {
  try {
    if (on) localStorage.setItem(freeWritingKey, "1");
    else localStorage.removeItem(freeWritingKey);
  } catch {
    // Without storage the setting cannot change.
  }
  for (const l of listeners) l();
}

/// Holds free writing off until the returned function is called (once).
export function holdFreeWritingOff(): () => void {
  holds++;
  for (const l of listeners) l();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    holds--;
    for (const l of listeners) l();
  };
}

/// Listens to changes; returns the function that stops listening.
export function subscribeFreeWriting(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
