/// The page's notices: short messages at the foot of the window, some with
/// a button. This module keeps the list; whoever draws the stack listens to
/// it, runs each notice's lifetime and dismisses it.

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

/// Adds a notice; a staying one replaces a staying one of the same text, and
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
