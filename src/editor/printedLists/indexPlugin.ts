/// The index plugin (`tessarel-index`): the document's index terms, gathered
/// from its `indexentry` nodes, handed to every `indexlist` block in a
/// decoration for drawing. Gathered anew only on a change that reaches an
/// index entry or list; any other change carries the uses' places along.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import type { DecorationSet } from "prosemirror-view";
import { changeTouches } from "../document/changeTouches";
import { onlyTypesText } from "../editing/numberingPlugins";
import { gatherIndex, type IndexGroup } from "./indexTerms";
import { listDecorations, respec } from "./listDecorations";

export interface IndexPluginState {
  groups: IndexGroup[];
  decorations: DecorationSet;
}

export const indexKey = new PluginKey<IndexPluginState>("tessarel-index");

/// The name under which an `indexlist` decoration's spec holds its groups.
export const indexSpec = "index";

const listTypes: ReadonlySet<string> = new Set(["indexlist"]);
const touchesIndex = (node: PMNode) => node.type.name === "indexentry" || node.type.name === "indexlist";

function made(doc: PMNode): IndexPluginState {
  const groups = gatherIndex(doc);
  return { groups, decorations: listDecorations(doc, listTypes, { [indexSpec]: groups }) };
}

// The same terms, their uses where the change moved them.
function mapped(value: IndexPluginState, tr: Transaction): IndexPluginState {
  const groups = value.groups.map((g) => ({
    initial: g.initial,
    terms: g.terms.map((t) => ({ ...t, uses: t.uses.map((u) => ({ pos: tr.mapping.map(u.pos), sub: u.sub })) })),
  }));
  return { groups, decorations: respec(value.decorations.map(tr.mapping, tr.doc), tr.doc, { [indexSpec]: groups }) };
}

/// The index plugin.
export function indexPlugin(): Plugin<IndexPluginState> {
  return new Plugin<IndexPluginState>({
    key: indexKey,
    state: {
      init: (_, state) => made(state.doc),
      apply(tr, value, _old, state) {
        if (!tr.docChanged) return value;
        if (onlyTypesText(tr) || !changeTouches(tr, touchesIndex)) return mapped(value, tr);
        return made(state.doc);
      },
    },
    props: {
      decorations: (state) => indexKey.getState(state)?.decorations,
    },
  });
}

/// The positions of every use of an index term in `state`, for the pages
/// the index prints.
export function indexUsePositions(state: EditorState): number[] {
  const out: number[] = [];
  for (const g of indexKey.getState(state)?.groups ?? []) for (const t of g.terms) for (const u of t.uses) out.push(u.pos);
  return out;
}
