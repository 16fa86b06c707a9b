// Detailed recording: shorter pauses count, and the busy sampler runs. Read
// from web storage once and cached; turning it on starts the sampler.

export const DETAILED_RECORDING_KEY = "tessarel.detailedRecording";

let cached: boolean | undefined;
const listeners = new Set<(on: boolean) => void>();

function storage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    // Storage refused (a private window): the setting is simply off.
    return null;
  }
}

/** Whether detailed recording is on; unreadable storage counts as off. */
export function detailedRecording(): boolean {
  if (cached === undefined) {
    try {
      cached = storage()?.getItem(DETAILED_RECORDING_KEY) === "on";
    } catch {
      cached = false;
    }
  }
  return cached;
}

/** Turns detailed recording on ("on" stored) or off (the key removed). */
export function setDetailedRecording(on: boolean): void {
  cached = on;
  try {
    if (on) storage()?.setItem(DETAILED_RECORDING_KEY, "on");
    else storage()?.removeItem(DETAILED_RECORDING_KEY);
  } catch {
    // Kept for this page's life at least.
  }
  for (const listener of listeners) listener(on);
}

/** Calls `listener` on every change; answers the function that stops it. */
export function onDetailedRecording(listener: (on: boolean) => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

/** Forgets the cached value. @internal For tests. */
export function forgetDetailedRecording(): void {
  cached = undefined;
}
