/// The key-sequence plugin: one per editor view, listening on the window
/// before anything else sees a key, so the key maps' bindings come before
/// the editor's own keys and the window's. It acts only while its editor
/// (or a formula inside it) has the focus.
import { Plugin, PluginKey } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { pageSequence, prepareBindings, stepKeySequence } from "./pageKeys";
import { sendingFormulaKey } from "../formulas/formulaTarget";
import { whenIdle } from "../responsiveness/idle";

/// The plugin's key.
export const keySequenceKey = new PluginKey("tessarel-key-sequence");

// The formula editor's own text field, which takes the keys of a formula
// being edited; every other text field keeps its keys to itself.
const FORMULA_INPUT = "math-core-input";

const LETTER_OR_DIGIT = /^(Key[A-Z]|Digit[0-9])$/;

/// Whether the focus is where the editor's key sequence listens.
export function focusIsIn(view: EditorView): boolean {
  const active = view.dom.ownerDocument.activeElement;
  if (!active || !(active === view.dom || view.dom.contains(active))) return false;
  if (active instanceof HTMLInputElement || active instanceof HTMLTextAreaElement) return active.classList.contains(FORMULA_INPUT);
  return true;
}

/// The plugin; `step` takes a key for the view and answers whether it was
/// consumed (the page's key sequence when not given).
export function keySequencePlugin(step: (e: KeyboardEvent, view: EditorView) => boolean = stepKeySequence): Plugin {
  return new Plugin({
    key: keySequenceKey,
    view: (view) => {
      const win = view.dom.ownerDocument.defaultView;
      const onKey = (e: KeyboardEvent) => {
        // A key a bound command sends to a formula is that command's own
        // doing, not a press to look up again.
        if (sendingFormulaKey()) return;
        const composing = e.isComposing || e.keyCode === 229;
        if (composing && !(pageSequence.pending() && !e.isComposing && LETTER_OR_DIGIT.test(e.code))) {
          pageSequence.reset();
          return;
        }
        if (!focusIsIn(view)) {
          pageSequence.resetIfHeldBy(view);
          return;
        }
        if (!step(e, view)) return;
        e.preventDefault();
        e.stopPropagation();
      };
      const onPress = () => pageSequence.resetIfHeldBy(view);
      // The focus leaving the editor (not for a formula inside it) ends its sequence.
      const onFocusOut = (e: FocusEvent) => {
        const next = e.relatedTarget;
        if (!(next instanceof Node && view.dom.contains(next))) pageSequence.resetIfHeldBy(view);
      };
      view.dom.addEventListener("focusout", onFocusOut);
      // The bindings are ready before the first key, in time the page has to spare.
      const stopIdle = whenIdle(() => prepareBindings(), 2000);
      win?.addEventListener("keydown", onKey, true);
      win?.addEventListener("pointerdown", onPress, true);
      win?.addEventListener("blur", onPress);
      return {
        destroy: () => {
          stopIdle();
          view.dom.removeEventListener("focusout", onFocusOut);
          win?.removeEventListener("keydown", onKey, true);
          win?.removeEventListener("pointerdown", onPress, true);
          win?.removeEventListener("blur", onPress);
          pageSequence.reset();
        },
      };
    },
  });
}
