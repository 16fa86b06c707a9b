/// The node views of two small nodes in the text that the lists concern:
/// an index entry, drawn as a mark, and a citation, drawn as the label
/// the citations plugin gives it.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, NodeView } from "prosemirror-view";
import { specOf } from "./listDecorations";
import { listText } from "./listTexts";
import { citeLabelSpec, citeUnknownSpec } from "../editing/numberingPlugins";

/// An `indexentry` in the text: a small mark, not edited in place, with
/// the term and its sub-entry, or where it is indexed, on hover. Its term
/// is not drawn in the sentence: the words are the index's, and a word
/// there would print nowhere yet move the sentence's lines.
export class IndexEntryView implements NodeView {
  readonly dom: HTMLElement;
  private node: PMNode;

  constructor(node: PMNode, ownerDocument: Document) {
    this.node = node;
    this.dom = ownerDocument.createElement("span");
    this.dom.className = "doc-index";
    this.dom.contentEditable = "false";
    this.draw();
  }

  private draw(): void {
    const { term, sub, see, seeKind } = this.node.attrs as { term: string; sub: string; see: string | null; seeKind: string };
    const d = this.dom.dataset;
    d.term = term ?? "";
    d.sub = sub ?? "";
    if (see !== null && see !== undefined) {
      d.see = see;
      d.seeKind = seeKind;
    } else {
      delete d.see;
      delete d.seeKind;
    }
    this.dom.title = sub ? `${term} → ${sub}` : listText("indexedUnder", { term: term ?? "" });
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs !== this.node.attrs;
    this.node = node;
    if (changed) this.draw();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/// A `cite` in the text: left to right, holding its label, or "[?]"; with
/// the class `unknown` when it has none or names a key without an entry;
/// on hover, its keys.
export class CiteView implements NodeView {
  readonly dom: HTMLElement;
  private node: PMNode;

  constructor(node: PMNode, decorations: readonly Decoration[], ownerDocument: Document) {
    this.node = node;
    this.dom = ownerDocument.createElement("span");
    this.dom.className = "doc-cite";
    this.dom.dir = "ltr";
    this.dom.contentEditable = "false";
    this.draw(decorations);
  }

  private draw(decorations: readonly Decoration[]): void {
    const label = specOf<string>(decorations, citeLabelSpec);
    this.dom.dataset.keys = String(this.node.attrs.keys ?? "");
    this.dom.dataset.kind = String(this.node.attrs.kind ?? "");
    this.dom.title = String(this.node.attrs.keys ?? "");
    // Unknown when it has no label, or a key of it has no entry (its label
    // then shows "?" and the key).
    this.dom.classList.toggle("unknown", !label || specOf<boolean>(decorations, citeUnknownSpec) === true);
    const text = label || "[?]";
    if (this.dom.textContent !== text) this.dom.textContent = text;
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}
