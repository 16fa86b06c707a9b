import { afterEach, beforeEach } from "vitest";
import { dismissToast, onToasts, type Toast } from "./notices";

/// For tests: follows the notices shown during each test and dismisses them
/// after it, so one test's notices never reach the next.
export function watchToasts() {
  let shown: readonly Toast[] = [];
  let stop = () => {};
  beforeEach(() => {
    stop = onToasts((list) => {
      shown = list;
    });
  });
  afterEach(() => {
    stop();
    for (const toast of shown) dismissToast(toast.id);
  });
  return {
    all: () => shown,
    texts: (kind: Toast["kind"]) => shown.filter((t) => t.kind === kind).map((t) => t.text),
  };
}
