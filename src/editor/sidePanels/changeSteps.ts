/// change-next, change-previous and change-accept of the command table:
/// the caret goes from one tracked change to the next in the document. The
/// changes are those tracking shows against a kept version; without one,
/// the user is told how to choose one and the versions panel opens.
import { Selection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { serveBindSteps } from "../commands/bindStep";
import { t, textKey } from "../language/uiLanguage";
import { revealPosition } from "../navigation";
import { toast } from "../notices/notices";
import { trackState } from "../versions/trackingPlugin";
import { setOpenPanel } from "./panelStore";

export const changeStepTexts = Object.freeze({
  noBaseline: textKey("Changes are tracked against a kept version — choose one in the versions panel."),
  acceptStands: textKey("A change you leave stands. To undo one, put it back from the side-by-side comparison."),
});

const steps = new Set(["change-accept", "change-next", "change-previous"]);

// change-accept explains itself once in a run of the application.
let acceptTold = false;

/// Where the caret goes from `head`: the first change starting after it
/// (from the top again after the last), or for `back` the last change
/// ending before it (from the bottom again before the first); null when
/// there is none.
export function changeTarget(runs: readonly { from: number; to: number }[], head: number, back: boolean): number | null {
  if (runs.length === 0) return null;
  const sorted = [...runs].sort((a, b) => a.from - b.from);
  if (back) return ([...sorted].reverse().find((r) => r.to < head) ?? sorted[sorted.length - 1]).from;
  return (sorted.find((r) => r.from > head) ?? sorted[0]).from;
}

/// Serves the three steps on the view `viewOf` gives (the active
/// document's); answers the function that stops serving them.
export function serveChangeSteps(viewOf: () => EditorView | null): () => void {
  return serveBindSteps((name) => {
    if (!steps.has(name)) return undefined;
    const view = viewOf();
    if (!view) return undefined;
    if (name === "change-accept" && !acceptTold) {
      acceptTold = true;
      toast(t(changeStepTexts.acceptStands), "info");
    }
    const tracked = trackState(view.state);
    if (!tracked?.baseline) {
      setOpenPanel("versions");
      return changeStepTexts.noBaseline;
    }
    const to = changeTarget(tracked.runs, view.state.selection.head, name === "change-previous");
    if (to === null) return true;
    const state = view.state;
    view.dispatch(state.tr.setSelection(Selection.near(state.doc.resolve(Math.min(to, state.doc.content.size)))));
    try {
      revealPosition(view, view.state.selection.head);
    } catch {
      // A view not laid out (hidden) has nowhere to scroll.
    }
    return true;
  });
}

/// Lets change-accept explain itself again. @internal for tests.
export function resetChangeSteps(): void {
  acceptTold = false;
}
