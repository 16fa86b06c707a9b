// What the user did, in the trail's words: shortcut keys, presses, pastes and
// the window's focus and visibility. Only the kind of action is kept, never
// typed text.
import { listen, ofWindow, stopAll } from "./listen";
import { addToTrail } from "./trail";

const MODIFIER_KEYS = new Set(["Control", "Meta", "Alt", "Shift", "AltGraph", "OS", "Hyper", "Super"]);
const LABEL_LIMIT = 40;
const PRESSABLE = "button, [role=button], [role=tab], [role=menuitem], a, input, select, .document-tab";

/**
 * The trail's text of a key press: "key Ctrl+Shift+S" for a shortcut with
 * Ctrl, Cmd or Alt; null for a press without them or of a modifier alone.
 */
export function keyText(event: Pick<KeyboardEvent, "ctrlKey" | "metaKey" | "altKey" | "shiftKey" | "key" | "code">): string | null {
  if (!event.ctrlKey && !event.metaKey && !event.altKey) return null;
  if (MODIFIER_KEYS.has(event.key)) return null;
  const parts: string[] = [];
  if (event.ctrlKey) parts.push("Ctrl");
  if (event.metaKey) parts.push("Cmd");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey) parts.push("Shift");
  parts.push(event.code.replace(/^(Key|Digit)/, ""));
  return `key ${parts.join("+")}`;
}

/** The label a press on `element` is recorded with, at most 40 characters. */
export function pressLabel(element: Element): string {
  const spoken = element.getAttribute("aria-label")?.trim();
  const title = element.getAttribute("title")?.trim();
  const type = element.tagName === "INPUT" ? element.getAttribute("type") ?? "text" : "";
  const text = (element.textContent ?? "").trim().replace(/\s+/g, " ");
  const label = spoken || title || type || text || element.tagName.toLowerCase();
  return Array.from(label).slice(0, LABEL_LIMIT).join("");
}

/**
 * The trail's text of a pointer press on `target`: in the document, on
 * something pressable, or null for a press elsewhere.
 */
export function pressText(target: EventTarget | null): string | null {
  const element = target && (target as Node).nodeType === 1 ? (target as Element) : (target as Node | null)?.parentElement;
  if (!element) return null;
  if (element.closest(".ProseMirror")) return "click in the document";
  const pressed = element.closest(PRESSABLE);
  return pressed ? `pressed “${pressLabel(pressed)}”` : null;
}

/** Records the user's actions in `win` into the trail; answers the function that stops it. */
export function startActionRecording(win: Window): () => void {
  const doc = win.document;
  const onKey = (e: KeyboardEvent) => {
    if (!e.isTrusted) return;
    const text = keyText(e);
    if (text) addToTrail(text);
  };
  const onPress = (e: PointerEvent) => {
    const text = pressText(e.target);
    if (text) addToTrail(text);
  };
  const onPaste = (e: ClipboardEvent) =>
    addToTrail(`paste of ${e.clipboardData?.getData("text/plain").length ?? 0} characters`);
  const onBlur = (e: FocusEvent) => {
    if (ofWindow(e)) addToTrail("the window lost focus");
  };
  const onFocus = (e: FocusEvent) => {
    if (ofWindow(e)) addToTrail("the window has focus again");
  };
  const onVisibility = () => addToTrail(`the window is ${doc.visibilityState === "hidden" ? "hidden" : "visible"}`);
  return stopAll([
    listen(win, "keydown", onKey, { capture: true }),
    listen(win, "pointerdown", onPress, { capture: true }),
    listen(win, "paste", onPaste, { capture: true }),
    listen(win, "blur", onBlur),
    listen(win, "focus", onFocus),
    listen(doc, "visibilitychange", onVisibility),
  ]);
}
