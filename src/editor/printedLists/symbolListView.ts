/// The node view of a `nomenclist` block (the list of symbols): its title
/// and a row per symbol the nomenclature plugin hands it, the symbol and
/// what is said of it. It only draws.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, EditorView, NodeView } from "prosemirror-view";
import { symbolsSpec } from "./nomenclaturePlugin";
import type { ListedSymbol } from "./symbols";
import { listPagesSpec, type ListPages } from "./listPages";
import { specOf } from "./listDecorations";
import { listTitle } from "./listTitles";
import { listText } from "./listTexts";
import { emptyLine, listRow, listShell, setText, span, type ListShell } from "./printedListView";

export class SymbolListView implements NodeView {
  readonly dom: HTMLElement;
  private readonly shell: ListShell;
  private node: PMNode;
  private shown = "";

  constructor(node: PMNode, view: EditorView, decorations: readonly Decoration[]) {
    this.node = node;
    this.shell = listShell(view.dom.ownerDocument, { root: "doc-nomenclist", title: "doc-nomenclist-title", list: "doc-nomenclist-body" });
    this.dom = this.shell.dom;
    this.draw(decorations);
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  private draw(decorations: readonly Decoration[]): void {
    const symbols = specOf<ListedSymbol[]>(decorations, symbolsSpec) ?? [];
    const language = specOf<ListPages>(decorations, listPagesSpec)?.language ?? "en";
    setText(this.shell.title, listTitle("nomenclature", language, this.node.attrs.title));
    const shown = JSON.stringify(symbols.map((s) => [s.symbol, s.description]));
    if (shown === this.shown) return;
    this.shown = shown;
    const doc = this.dom.ownerDocument;
    this.shell.list.replaceChildren(
      ...(symbols.length
        ? symbols.map((s) => {
            const row = listRow(doc, "doc-nomenclist-row");
            row.append(span(doc, "doc-nomenclist-symbol", s.symbol), span(doc, "doc-nomenclist-said", s.description));
            return row;
          })
        : [emptyLine(doc, listText("noSymbols"))]),
    );
  }

  ignoreMutation(): boolean {
    return true;
  }
}
