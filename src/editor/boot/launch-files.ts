// The documents the command line or a later launch named: asked for once
// per page life with `launch_files`, then heard as `tessarel://open-files`.
import { type Native } from "../native/bridge";

export const OPEN_FILES_EVENT = "tessarel://open-files";

function paths(answer: unknown): string[] {
  return Array.isArray(answer) ? answer.filter((p): p is string => typeof p === "string") : [];
}

/**
 * The watcher for one page: `watch(handler)` hands each launch path to
 * `handler`, in order, then each path of every open-files event; it answers
 * the unsubscribe function. Installing it again (a remount) neither asks
 * again nor hands the launch paths on again. Does nothing in a browser.
 */
export function launchFileWatcher(native: Native) {
  let answer: Promise<string[]> | undefined;
  let handedOn = false;

  return function watchLaunchFiles(handler: (path: string) => void): () => void {
    if (!native.isDesktop) return () => {};
    let live = true;
    const hand = (list: string[]) => {
      for (const path of list) {
        try {
          handler(path);
        } catch (e) {
          console.error(e);
        }
      }
    };
    answer ??= native.invoke<unknown>("launch_files").then(paths, () => []);
    void answer.then((list) => {
      if (!live || handedOn) return;
      handedOn = true;
      hand(list);
    });
    const stop = native.listenNative<unknown>(OPEN_FILES_EVENT, (payload) => {
      if (live) hand(paths(payload));
    });
    return () => {
      live = false;
      stop();
    };
  };
}
