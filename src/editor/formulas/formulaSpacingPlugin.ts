/// The plugin that hands every displayed formula the spacing of its lines:
/// for each `math_display` whose spacing adds anything, a node decoration
/// carrying {rowGap: the added points, spacing: the times form}, which
/// the formula's view gives to its surface. The document's own LaTeX is
/// never touched: the gap exists only in the drawing and the export.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import { spacingOf } from "./formulaSpacing";
import { changeTouches } from "../document/changeTouches";

export const formulaSpacingKey = new PluginKey<DecorationSet>("tessarel-formula-spacing");

/// The spacing decorations of a document's displayed formulas.
export function spacingDecorations(doc: PMNode): DecorationSet {
  const decorations: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name !== "math_display") return !node.isTextblock;
    const spacing = spacingOf(node.attrs, doc.attrs);
    if (spacing) decorations.push(Decoration.node(pos, pos + node.nodeSize, {}, spacing));
    return false;
  });
  return DecorationSet.create(doc, decorations);
}

const isDisplayedFormula = (node: PMNode) => node.type.name === "math_display";

/// The plugin: recomputed when a change reaches a top-level block holding a
/// displayed formula (in the document before the change or after it), or
/// the document's settings; any other change only moves them. A formula's spacing is its own and the
/// document's, so no neighbour decides it.
export function formulaSpacingPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: formulaSpacingKey,
    state: {
      init: (_, state) => spacingDecorations(state.doc),
      apply: (tr, set) =>
        !tr.docChanged ? set : changeTouches(tr, isDisplayedFormula, { beside: false }) ? spacingDecorations(tr.doc) : set.map(tr.mapping, tr.doc),
    },
    props: { decorations: (state) => formulaSpacingKey.getState(state) },
  });
}
