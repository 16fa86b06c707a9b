// Small documents for unit tests, built from the schema in one way, so a
// test reads as the document it holds: doc(p("one"), heading(1, "Two")).
import type { Attrs, Node as PMNode } from "prosemirror-model";
import { schema } from "./schema";
import { newBlankDocument } from "./storedDocument";

/// A piece of inline content: text, or an inline node (a formula, a reference).
export type Inline = string | PMNode;

/// Inline pieces as nodes; empty strings are left out, as the schema allows no empty text.
export function inline(content: Inline | readonly Inline[]): PMNode[] {
  const pieces = Array.isArray(content) ? content : [content as Inline];
  return pieces.filter((c) => c !== "").map((c) => (typeof c === "string" ? schema.text(c) : c));
}

/// A paragraph holding `content`, with `attrs` (layout, direction, language …).
export function p(content: Inline | readonly Inline[] = [], attrs: Attrs | null = null): PMNode {
  return schema.nodes.paragraph.create(attrs, inline(content));
}

/// A heading of `level` holding `content`.
export function heading(level: number, content: Inline | readonly Inline[] = [], attrs: Attrs = {}): PMNode {
  return schema.nodes.heading.create({ ...attrs, level }, inline(content));
}

/// A document of `blocks` with a new blank document's settings.
export function doc(...blocks: PMNode[]): PMNode {
  return docWith({}, ...blocks);
}

/// A document of `blocks` with a new blank document's settings, `settings` over them.
export function docWith(settings: Attrs, ...blocks: PMNode[]): PMNode {
  return schema.node("doc", { ...newBlankDocument().attrs, ...settings }, blocks);
}

/// A node of the schema's type `type` with `attrs` holding `content` (text
/// pieces become text nodes): `node("footnote", { open: true }, "words")`.
export function node(type: string, attrs: Attrs | null, ...content: (Inline | PMNode)[]): PMNode {
  return schema.nodes[type].create(attrs, inline(content as Inline[]));
}
