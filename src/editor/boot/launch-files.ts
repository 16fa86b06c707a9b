// The documents the command line or a later launch named: asked for once
// per page life with `launch_files`, then heard as `tessarel://open-files`.
// Both lists hold each document as its path and, after them, each named
// file that does not exist as {missing: name}.
import { type Native } from "../native/bridge";

export const OPEN_FILES_EVENT = "tessarel://open-files";

interface Named {
  paths: string[];
  missing: string[];
}

function named(answer: unknown): Named {
  const list: unknown[] = Array.isArray(answer) ? answer : [];
  const missing: string[] = [];
  for (const entry of list) {
    const name = entry !== null && typeof entry === "object" ? (entry as { missing?: unknown }).missing : undefined;
    if (typeof name === "string") missing.push(name);
  }
  return { paths: list.filter((p): p is string => typeof p === "string"), missing };
}

/**
 * The watcher for one page: `watch(handler, missing)` hands each launch path
 * to `handler`, in order, and each named file that does not exist to
 * `missing`, then does the same for every open-files event; it answers the
 * unsubscribe function. Installing it again (a remount) neither asks again
 * nor hands the launch paths on again. Does nothing in a browser.
 */
export function launchFileWatcher(native: Native) {
  let answer: Promise<Named> | undefined;
  let handedOn = false;

  return function watchLaunchFiles(handler: (path: string) => void, missing: (name: string) => void = () => {}): () => void {
    if (!native.isDesktop) return () => {};
    let live = true;
    const each = (list: string[], to: (item: string) => void) => {
      for (const item of list) {
        try {
          to(item);
        } catch (e) {
          console.error(e);
        }
      }
    };
    const hand = (list: Named) => {
      each(list.paths, handler);
      each(list.missing, missing);
    };
    answer ??= native.invoke<unknown>("launch_files").then(named, () => ({ paths: [], missing: [] }));
    void answer.then((list) => {
      if (!live || handedOn) return;
      handedOn = true;
      hand(list);
    });
    const stop = native.listenNative<unknown>(OPEN_FILES_EVENT, (payload) => {
      if (live) hand(named(payload));
    });
    return () => {
      live = false;
      stop();
    };
  };
}
