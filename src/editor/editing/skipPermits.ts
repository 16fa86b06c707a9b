/// The block elements whose drawing the page may skip while they are far
/// from the view: their node views answer the style that skips it as their
/// own business, so writing it is no change for the editor to read back.
import type { Node as PMNode } from "prosemirror-model";

const owners = new WeakSet<Element>();

/// Marks `el` as drawn by a node view that ignores changes of its style.
export function letSkipDrawing(el: Element): void {
  owners.add(el);
}

/// Whether the drawing of `el` may be skipped by writing its style.
export function maySkipDrawing(el: Element): boolean {
  return owners.has(el);
}

/// Paragraphs and headings of text and line breaks only: their whole drawing
/// is their text, ready when the block is, and within the block's box.
export function drawsOnlyText(node: PMNode): boolean {
  if (node.type.name === "paragraph" ? node.attrs.layout !== "Standard" : node.type.name !== "heading") return false;
  for (let i = 0; i < node.childCount; i++) {
    const c = node.child(i);
    if (!c.isText && c.type.name !== "hard_break") return false;
  }
  return true;
}

/// The class of a block drawn as its text only, from the moment it is drawn.
/// The page lays such a block out apart from the rest (the style sheet
/// contains its layout), as skipping its drawing does: starting to skip one
/// that was laid out with the rest makes the engine build its boxes anew,
/// which costs many times what drawing it costs, on every far block of a
/// long document.
export const textOnlyClass = "text-only";

/// Keeps `el`'s class telling whether `node`, the block it draws, is text only.
export function markTextOnly(el: Element, node: PMNode): void {
  const only = drawsOnlyText(node);
  if (el.classList.contains(textOnlyClass) !== only) el.classList.toggle(textOnlyClass, only);
}
