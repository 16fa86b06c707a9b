/// How the list plugins hand their lists what to draw: one node decoration
/// on each list node, what it draws in the decoration's spec under the
/// plugin's own name. A list view reads it with `specOf`.
import type { Node as PMNode } from "prosemirror-model";
import { Decoration, DecorationSet } from "prosemirror-view";

/// A node decoration on every node of `types` in `doc`, each with `spec`
/// and `attrs`.
export function listDecorations(doc: PMNode, types: ReadonlySet<string>, spec: object, attrs: Record<string, string> = {}): DecorationSet {
  const found: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (types.has(node.type.name)) {
      found.push(Decoration.node(pos, pos + node.nodeSize, attrs, spec));
      return false;
    }
    // Lists are blocks: no need to look inside text.
    return !node.isTextblock;
  });
  return DecorationSet.create(doc, found);
}

/// The decorations of `set` (already mapped onto `doc`) with a new spec
/// and attributes each, where they stand: a change that added or removed no
/// list needs no walk over the document.
export function respec(set: DecorationSet, doc: PMNode, spec: object, attrs: Record<string, string> = {}): DecorationSet {
  const kept = set.find();
  if (kept.length === 0) return set;
  return DecorationSet.create(doc, kept.map((d) => Decoration.node(d.from, d.to, attrs, spec)));
}

/// The value a list plugin handed a node view under `name`, or null.
export function specOf<T>(decorations: readonly Decoration[], name: string): T | null {
  for (const d of decorations) {
    const spec = (d as unknown as { spec?: Record<string, unknown> }).spec;
    if (spec && name in spec) return spec[name] as T;
  }
  return null;
}
