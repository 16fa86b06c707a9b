/// The page's notices: short messages at the foot of the window, some with
/// a button. This module keeps the list; whoever draws the stack listens to
/// it, runs each notice's lifetime and dismisses it. Texts arrive already
/// translated (through `t`).

/** How a notice looks and how long it lives. */
export type NoticeKind = "info" | "success" | "error";

/** A notice's button. */
export interface NoticeAction {
  label: string;
  onChoose(): void;
  /// The label as spoken, when it differs.
  name?: string;
}

/** One listed notice. */
export interface Toast {
  id: number;
  kind: NoticeKind;
  text: string;
  /// Its lifetime in milliseconds: 6000 for an error, 7000 with an action, else 2400.
  ms: number;
  action?: NoticeAction;
  also?: { label: string; onChoose(): void };
  /// Stays until dismissed.
  stays?: true;
}

let nextId = 1;
let list: Toast[] = [];
const listeners = new Set<(list: readonly Toast[]) => void>();

function tell(): void {
  for (const l of listeners) l(list);
}

/// The lifetime of a notice of that kind, with or without an action.
export function lifetime(kind: NoticeKind, hasAction: boolean): number {
  return kind === "error" ? 6000 : hasAction ? 7000 : 2400;
}

/// Adds a notice (`text` already translated); a staying one replaces a staying one of the same text, and
/// of the notices that do not stay only the last three are kept. Answers its id.
export function toast(
  text: string,
  kind: NoticeKind = "info",
  action?: NoticeAction,
  options: { also?: Toast["also"]; stays?: boolean } = {},
): number {
  const entry: Toast = { id: nextId++, kind, text, ms: lifetime(kind, action !== undefined) };
  if (action) entry.action = action;
  if (options.also) entry.also = options.also;
  if (options.stays) entry.stays = true;
  let next = entry.stays ? list.filter((t) => !(t.stays && t.text === text)) : [...list];
  next.push(entry);
  const passing = next.filter((t) => !t.stays);
  const dropped = new Set(passing.slice(0, Math.max(0, passing.length - 3)));
  next = next.filter((t) => !dropped.has(t));
  list = next;
  tell();
  return entry.id;
}

/// Removes a notice.
export function dismissToast(id: number): void {
  if (!list.some((t) => t.id === id)) return;
  list = list.filter((t) => t.id !== id);
  tell();
}

/// Changes a listed notice's text.
export function retextToast(id: number, text: string): void {
  if (!list.some((t) => t.id === id)) return;
  list = list.map((t) => (t.id === id ? { ...t, text } : t));
  tell();
}

/// Whether the notice is still listed.
export function showing(id: number): boolean {
  return list.some((t) => t.id === id);
}

/// Listens to the list: at once with the current one, then after every change.
export function onToasts(listener: (list: readonly Toast[]) => void): () => void {
  listeners.add(listener);
  listener(list);
  return () => listeners.delete(listener);
}

function shownOnPage(el: HTMLElement): boolean {
  for (let at: HTMLElement | null = el; at; at = at.parentElement) {
    if (at.hidden) return false;
    const style = getComputedStyle(at);
    if (style.display === "none" || style.visibility === "hidden") return false;
  }
  return true;
}

/// Whether a dialog (any element with the role "dialog") is showing.
export function cardOpen(): boolean {
  if (typeof document === "undefined") return false;
  return Array.from(document.querySelectorAll<HTMLElement>('[role="dialog"]')).some(shownOnPage);
}

// The keyboard visit of the notices: where the focus was before it, or
// null while no visit is under way.
let visitedFrom: Element | null = null;
let visiting = false;

/// The class of the element that draws the notices.
export const NOTICE_STACK_CLASS = "notices";

/// Moves the keyboard focus into the notices: to the button of the last
/// notice that has one, else to the last notice. Refused while a dialog is
/// showing or when no notice is shown. Answers whether the focus moved.
export function enterNotices(): boolean {
  if (typeof document === "undefined" || cardOpen()) return false;
  const shown = Array.from(document.querySelectorAll<HTMLElement>(`.${NOTICE_STACK_CLASS} .notice`));
  const withButton = shown.filter((n) => n.querySelector("button"));
  const target = withButton.length ? withButton[withButton.length - 1].querySelector("button")! : shown[shown.length - 1];
  if (!target) return false;
  const before = document.activeElement;
  target.focus();
  if (document.activeElement !== target) return false;
  visitedFrom = before;
  visiting = true;
  return true;
}

/// Ends a keyboard visit, putting the focus back where it was.
export function leaveNotices(): void {
  const back = visitedFrom;
  forgetNotices();
  if (back instanceof HTMLElement && back.isConnected) back.focus();
}

/// Ends a keyboard visit without moving the focus.
export function forgetNotices(): void {
  visitedFrom = null;
  visiting = false;
}

/// Whether a keyboard visit of the notices is under way.
export function inNotices(): boolean {
  return visiting;
}
