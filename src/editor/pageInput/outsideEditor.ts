/// What counts as the editor for the page-wide handlers: a document's
/// pages, a formula field and a block grip, which handle their own
/// pointer, menu and drag.

/// The elements that handle their own input.
export const EDITOR_PARTS = ".page-frame, .ProseMirror, .math-core, .block-grip";

/// Whether `target` lies outside the editor (a node that is no element is
/// taken by its parent).
export function outsideEditor(target: EventTarget | null): boolean {
  const node = target as Node | null;
  const element = node && node.nodeType === 1 ? (node as Element) : (node?.parentElement ?? null);
  return !element?.closest(EDITOR_PARTS);
}

const TEXT_TYPES = new Set(["text", "search", "url", "tel", "password", "email", ""]);

/// Whether `element` is a text area or an input of a type that holds text.
export function isTextField(element: EventTarget | null): element is HTMLInputElement | HTMLTextAreaElement {
  const el = element as Element | null;
  if (!el || el.nodeType !== 1) return false;
  if (el.tagName === "TEXTAREA") return true;
  if (el.tagName !== "INPUT") return false;
  return TEXT_TYPES.has((el.getAttribute("type") ?? "").toLowerCase());
}
