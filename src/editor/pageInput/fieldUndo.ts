/// Undo and redo for the page's plain text fields. A browser's own undo in
/// a field the interface redraws is lost or undoes the wrong thing, so each
/// field keeps its history here: typing is grouped into steps, a new step
/// beginning after a pause of more than 500 ms, at a switch between typing
/// and deleting, and at every white space typed. The formula editor's own
/// input and fields inside `data-own-undo` keep their own.
import { positionCharacterOf } from "../commands/keyEvents";
import { isTextField } from "./outsideEditor";

/// A field's text and selection.
export interface FieldState {
  readonly value: string;
  readonly start: number;
  readonly end: number;
}

type InputKind = "insert" | "delete" | "";

interface History {
  past: FieldState[];
  future: FieldState[];
  at: number;
  kind: InputKind;
}

/// The most steps a field keeps.
export const MOST_STEPS = 200;
/// A pause longer than this starts a new step.
export const STEP_PAUSE_MS = 500;

type Field = HTMLInputElement | HTMLTextAreaElement;

function ownsItsUndo(field: Field): boolean {
  return field.classList.contains("math-core-input") || field.closest("[data-own-undo]") !== null;
}

function stateOf(field: Field): FieldState {
  const value = field.value;
  let start = value.length;
  let end = value.length;
  try {
    start = field.selectionStart ?? value.length;
    end = field.selectionEnd ?? value.length;
  } catch {
    // Some types have no selection: it stays at the end.
  }
  return { value, start, end };
}

/// Sets the value through the element's own setter, so a framework that
/// tracks the value sees the change, then tells it with a bubbling input.
function restore(field: Field, state: FieldState): void {
  const proto = field.tagName === "TEXTAREA" ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  const setter = Object.getOwnPropertyDescriptor(proto, "value")?.set;
  if (setter) setter.call(field, state.value);
  else field.value = state.value;
  try {
    field.setSelectionRange(state.start, state.end);
  } catch {
    // No selection on this type.
  }
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

function breaksStep(e: InputEvent): boolean {
  if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") return true;
  return typeof e.data === "string" && /\s/.test(e.data);
}

/// Installs the fields' undo on `win`; `now` gives the time in milliseconds.
/// `mac`: Command, not Ctrl, is the primary modifier. Answers the function
/// that removes it.
export function installFieldUndo(win: Window, { mac = false, now = () => Date.now() }: { mac?: boolean; now?: () => number } = {}): () => void {
  const histories = new WeakMap<Field, History>();
  const historyOf = (field: Field): History => {
    let h = histories.get(field);
    if (!h) {
      h = { past: [], future: [], at: 0, kind: "" };
      histories.set(field, h);
    }
    return h;
  };
  const eligible = (target: EventTarget | null): target is Field => isTextField(target) && !ownsItsUndo(target);

  const onBeforeInput = (e: Event) => {
    const input = e as InputEvent;
    if (!eligible(input.target) || input.inputType.startsWith("history")) return;
    const h = historyOf(input.target);
    const kind: InputKind = input.inputType.startsWith("delete") ? "delete" : "insert";
    const time = now();
    if (kind !== h.kind || time - h.at > STEP_PAUSE_MS || breaksStep(input) || h.past.length === 0) {
      h.past.push(stateOf(input.target));
      if (h.past.length > MOST_STEPS) h.past.shift();
    }
    h.future = [];
    h.at = time;
    h.kind = kind;
  };

  const step = (field: Field, from: "past" | "future") => {
    const h = historyOf(field);
    const taken = h[from].pop();
    if (!taken) return;
    (from === "past" ? h.future : h.past).push(stateOf(field));
    restore(field, taken);
    h.at = 0;
    h.kind = "";
  };

  const onKey = (e: KeyboardEvent) => {
    if (e.isComposing || e.altKey || !eligible(e.target)) return;
    if (!(mac ? e.metaKey : e.ctrlKey)) return;
    // A Latin letter counts as typed; another script's by its key's place.
    const letter = /^[a-z]$/i.test(e.key) ? e.key.toLowerCase() : (positionCharacterOf(e.code) ?? "");
    let from: "past" | "future";
    if (letter === "z") from = e.shiftKey ? "future" : "past";
    else if (letter === "y" && !e.shiftKey) from = "future";
    else return;
    e.preventDefault();
    e.stopPropagation();
    step(e.target, from);
  };

  win.addEventListener("beforeinput", onBeforeInput, true);
  win.addEventListener("keydown", onKey, true);
  return () => {
    win.removeEventListener("beforeinput", onBeforeInput, true);
    win.removeEventListener("keydown", onKey, true);
  };
}
