/// The `indent` plugin: every top-level block with a non-zero indent is drawn
/// with `data-indent` (its steps) and `data-indent-side` ("r" or "l"), the
/// side it indents from. Programs indent from the left; displayed formulas,
/// figures and table floats from the document's start side; other blocks
/// from their own direction's start side.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import { directionMap } from "../document/directionMap";

/// The plugin's key.
export const indentKey = new PluginKey("indent");

const fromLeft = new Set(["code_block", "code_float"]);
const fromDocumentStart = new Set(["math_display", "figure", "table_float"]);

/// The side each indented top-level block indents from, by position.
export function indentSides(doc: PMNode): [number, number, "l" | "r"][] {
  const map = directionMap(doc);
  const out: [number, number, "l" | "r"][] = [];
  doc.forEach((node, pos) => {
    const steps = node.attrs.indent;
    if (typeof steps !== "number" || steps <= 0) return;
    const name = node.type.name;
    const dir = fromLeft.has(name) ? "ltr" : fromDocumentStart.has(name) ? map.base : (map.dirs.get(pos) ?? map.base);
    out.push([pos, steps, dir === "rtl" ? "r" : "l"]);
  });
  return out;
}

const drawn = new WeakMap<PMNode, DecorationSet>();

/// The plugin drawing the indent's side.
export function indentPlugin(): Plugin {
  return new Plugin({
    key: indentKey,
    props: {
      decorations: (state) => {
        const known = drawn.get(state.doc);
        if (known) return known;
        const set = DecorationSet.create(state.doc, indentSides(state.doc).map(([pos, steps, side]) =>
          Decoration.node(pos, pos + state.doc.nodeAt(pos)!.nodeSize, { "data-indent": String(steps), "data-indent-side": side })));
        drawn.set(state.doc, set);
        return set;
      },
    },
  });
}
