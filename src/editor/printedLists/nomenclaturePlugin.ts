/// The nomenclature plugin (`tessarel-nomenclature`): the document's
/// symbols, gathered from its `nomenclature` nodes, handed to every
/// `nomenclist` block in a decoration for drawing; it also draws each
/// `nomenclature` node as its symbol. Gathered anew only on a change that
/// reaches a symbol or a list.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import type { DecorationSet, NodeView } from "prosemirror-view";
import { changeTouches } from "../document/changeTouches";
import { onlyTypesText } from "../editing/numberingPlugins";
import { gatherSymbols, type ListedSymbol } from "./symbols";
import { listDecorations } from "./listDecorations";
import { listText } from "./listTexts";
import { namedView } from "../document/nodeViewRegistry";

export interface NomenclaturePluginState {
  symbols: ListedSymbol[];
  decorations: DecorationSet;
}

export const nomenclatureKey = new PluginKey<NomenclaturePluginState>("tessarel-nomenclature");

/// The name under which a `nomenclist` decoration's spec holds its symbols.
export const symbolsSpec = "symbols";

const listTypes: ReadonlySet<string> = new Set(["nomenclist"]);
const touchesSymbols = (node: PMNode) => node.type.name === "nomenclature" || node.type.name === "nomenclist";

function made(doc: PMNode): NomenclaturePluginState {
  const symbols = gatherSymbols(doc);
  return { symbols, decorations: listDecorations(doc, listTypes, { [symbolsSpec]: symbols }) };
}

/// A `nomenclature` node in the text: its symbol, with what is said of it on hover.
export class NomenclatureView implements NodeView {
  readonly dom: HTMLElement;
  private node: PMNode;

  constructor(node: PMNode, ownerDocument: Document) {
    this.node = node;
    this.dom = ownerDocument.createElement("span");
    this.dom.className = "doc-nomen";
    this.dom.contentEditable = "false";
    this.draw();
  }

  private draw(): void {
    const symbol = String(this.node.attrs.symbol ?? "");
    const said = String(this.node.attrs.description ?? "").trim();
    this.dom.dataset.symbol = symbol;
    this.dom.dataset.description = String(this.node.attrs.description ?? "");
    this.dom.textContent = symbol;
    this.dom.title = said ? `${symbol} — ${said}` : listText("symbolUnsaid");
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    if (node.attrs.symbol !== this.node.attrs.symbol || node.attrs.description !== this.node.attrs.description) {
      this.node = node;
      this.draw();
    }
    this.node = node;
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/// The nomenclature plugin.
export function nomenclaturePlugin(): Plugin<NomenclaturePluginState> {
  return new Plugin<NomenclaturePluginState>({
    key: nomenclatureKey,
    state: {
      init: (_, state) => made(state.doc),
      apply(tr, value, _old, state) {
        if (!tr.docChanged) return value;
        // The symbols hold no places: a change that reaches none keeps them.
        if (onlyTypesText(tr) || !changeTouches(tr, touchesSymbols)) return { symbols: value.symbols, decorations: value.decorations.map(tr.mapping, tr.doc) };
        return made(state.doc);
      },
    },
    props: {
      decorations: (state) => nomenclatureKey.getState(state)?.decorations,
      nodeViews: {
        nomenclature: namedView("symbol", (node, view) => new NomenclatureView(node, view.dom.ownerDocument)),
      },
    },
  });
}
