/// The plugin that draws the printed lists (contents, index, symbols) and
/// the index entries and citations in the text through their node views.
import { Plugin, PluginKey } from "prosemirror-state";
import { namedView } from "../document/nodeViewRegistry";
import { ContentsView } from "./contentsView";
import { IndexListView } from "./indexListView";
import { SymbolListView } from "./symbolListView";
import { CiteView, IndexEntryView } from "./inlineViews";

export const printedListsKey = new PluginKey("tessarel-printed-lists");

/// The printed lists' node views.
export function printedListsPlugin(): Plugin {
  return new Plugin({
    key: printedListsKey,
    props: {
      nodeViews: {
        contents: namedView("contents list", (node, view, _getPos, decorations) => new ContentsView(node, view, decorations)),
        indexlist: namedView("index list", (node, view, _getPos, decorations) => new IndexListView(node, view, decorations)),
        nomenclist: namedView("symbol list", (node, view, _getPos, decorations) => new SymbolListView(node, view, decorations)),
        indexentry: namedView("index entry", (node, view) => new IndexEntryView(node, view.dom.ownerDocument)),
        cite: namedView("citation", (node, view, _getPos, decorations) => new CiteView(node, decorations, view.dom.ownerDocument)),
      },
    },
  });
}
