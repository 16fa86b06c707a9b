/// The Hebrew typing mode: with the system keyboard on a Latin layout, each
/// plain key press in the editor types the Hebrew letter the standard
/// Israeli layout has on that key. The editor does the typing itself; the
/// system's layout is never switched. One switch for the whole window,
/// off at start, never stored.
import { TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { toast } from "../notices/notices";
import { t, textKey } from "../language/uiLanguage";
import { formulaBeingEdited } from "../formulas/formulaTarget";

/// What plain keys type: what the keyboard types, or Hebrew letters.
export type TypingMode = "off" | "hebrew";

/// The character of each key position (the event's code) in Hebrew mode.
export const hebrewKeyMap: ReadonlyMap<string, string> = new Map([
  ["KeyQ", "/"], ["KeyW", "'"], ["KeyE", "ק"], ["KeyR", "ר"], ["KeyT", "א"], ["KeyY", "ט"], ["KeyU", "ו"], ["KeyI", "ן"], ["KeyO", "ם"], ["KeyP", "פ"],
  ["KeyA", "ש"], ["KeyS", "ד"], ["KeyD", "ג"], ["KeyF", "כ"], ["KeyG", "ע"], ["KeyH", "י"], ["KeyJ", "ח"], ["KeyK", "ל"], ["KeyL", "ך"], ["Semicolon", "ף"], ["Quote", ","],
  ["KeyZ", "ז"], ["KeyX", "ס"], ["KeyC", "ב"], ["KeyV", "ה"], ["KeyB", "נ"], ["KeyN", "מ"], ["KeyM", "צ"], ["Comma", "ת"], ["Period", "ץ"], ["Slash", "."],
]);

/// The notices that tell which mode is now on.
export const typingModeTexts = Object.freeze({
  hebrew: textKey("Typing Hebrew. The same key goes back."),
  off: textKey("Typing what the keyboard types."),
});

let mode: TypingMode = "off";

/// The mode now.
export function typingMode(): TypingMode {
  return mode;
}

/// Sets the mode and says which one is on; the notice comes with every
/// call, also when the mode was already so. Always succeeds.
export function setTypingMode(next: TypingMode): void {
  mode = next;
  toast(t(next === "hebrew" ? typingModeTexts.hebrew : typingModeTexts.off), "info");
}

/// Switches between Hebrew and what the keyboard types.
export function toggleTypingMode(): void {
  setTypingMode(mode === "hebrew" ? "off" : "hebrew");
}

/// A key press in Hebrew mode: the letter of its key position replaces the
/// selection as typed text, offered first to the editor's own text-input
/// handlers (the typing rules, brackets and quotes). Answers false, doing
/// nothing, when the mode is off, with Ctrl, Alt, Command or Shift held,
/// while an input method composes, when the key was not aimed at the
/// editor's own element, while a formula is being edited, or for a key
/// position the map has no letter for. The caller stops the key's default
/// and propagation when the answer is true.
export function hebrewKeyDown(event: KeyboardEvent, view: EditorView): boolean {
  if (mode !== "hebrew") return false;
  if (event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return false;
  if (event.isComposing || event.keyCode === 229) return false;
  if (event.target !== view.dom) return false;
  if (formulaBeingEdited()) return false;
  const text = hebrewKeyMap.get(event.code);
  if (text === undefined || !view.editable) return false;
  const { from, to } = view.state.selection;
  const taken = view.someProp("handleTextInput", (f) => f(view, from, to, text, () => view.state.tr.insertText(text, from, to)));
  if (!taken) {
    const tr = view.state.tr.insertText(text, from, to);
    if (!(tr.selection instanceof TextSelection) || tr.selection.head !== from + text.length) {
      tr.setSelection(TextSelection.create(tr.doc, from + text.length));
    }
    view.dispatch(tr.scrollIntoView());
  }
  return true;
}

/// One function of the command table: when its arguments suit it, and how it runs.
export interface TypingModeFunction {
  readonly accepts?: (args: readonly string[]) => boolean;
  readonly run: (args: readonly string[]) => boolean;
}

/// The command-table functions of the mode: language hebrew switches it
/// (any other language turns it off), keymap-off and keymap-primary turn it
/// off, keymap-secondary on, keymap-toggle switches it.
export const typingModeFunctions: ReadonlyMap<string, TypingModeFunction> = new Map<string, TypingModeFunction>([
  ["language", {
    accepts: (args) => args.length > 0,
    run: (args) => {
      if (args[0].toLowerCase() === "hebrew") toggleTypingMode();
      else setTypingMode("off");
      return true;
    },
  }],
  ["keymap-off", { run: () => (setTypingMode("off"), true) }],
  ["keymap-primary", { run: () => (setTypingMode("off"), true) }],
  ["keymap-secondary", { run: () => (setTypingMode("hebrew"), true) }],
  ["keymap-toggle", { run: () => (toggleTypingMode(), true) }],
]);

/// Puts the mode back to off without a notice. @internal for tests.
export function resetTypingMode(): void {
  mode = "off";
}
