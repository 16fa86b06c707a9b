import { afterPaint } from "./idle";

/// For tests: resolves once the frame being prepared is drawn and what was
/// put off until then has run, as a user would see it after a change.
export function frameDrawn(): Promise<void> {
  return new Promise((resolve) => afterPaint(resolve));
}
