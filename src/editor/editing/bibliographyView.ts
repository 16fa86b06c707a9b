/// The reference list as the editor draws it: the cited entries in list
/// order, each with its number in numeric style and its formatted text,
/// in the direction of its own script. The entries come from the
/// citations plugin's decoration; this view only draws them.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, DecorationSource, NodeView } from "prosemirror-view";
import type { CiteStyle, EntryPiece, Script } from "../document/citations";
import { referenceText } from "../document/referenceTexts";

/// One drawn entry: its key, number, script and pieces.
export interface DrawnEntry {
  key: string;
  number: number;
  script: Script;
  pieces: EntryPiece[];
}

/// What the citations plugin hands the view in its decoration's spec.
export interface BibliographySpec {
  bibliography: { style: CiteStyle; entries: DrawnEntry[] };
}

function specOf(decorations: readonly Decoration[]): BibliographySpec["bibliography"] | null {
  for (const d of decorations) {
    const spec = (d as unknown as { spec: Partial<BibliographySpec> }).spec;
    if (spec?.bibliography) return spec.bibliography;
  }
  return null;
}

function draw(dom: HTMLElement, list: BibliographySpec["bibliography"] | null): void {
  const doc = dom.ownerDocument;
  dom.replaceChildren();
  if (!list || list.entries.length === 0) {
    const empty = doc.createElement("p");
    empty.className = "bibliography-empty";
    empty.textContent = referenceText("nothingCited");
    dom.append(empty);
    return;
  }
  for (const entry of list.entries) {
    const row = doc.createElement("p");
    row.className = "bibliography-entry";
    row.dataset.key = entry.key;
    row.dir = entry.script === "en" ? "ltr" : "rtl";
    if (list.style === "numeric") {
      const number = doc.createElement("span");
      number.className = "bibliography-number";
      number.textContent = `[${entry.number}]`;
      row.append(number, " ");
    }
    for (const piece of entry.pieces) {
      if (piece.style === "math") {
        const math = doc.createElement("span");
        math.className = "math-inline";
        math.dataset.tex = piece.text;
        math.textContent = piece.text;
        row.append(math);
      } else if (piece.style === "italic" && entry.script === "en") {
        // Hebrew and Arabic have no italics worth the name: their titles stay upright.
        const em = doc.createElement("em");
        em.textContent = piece.text;
        row.append(em);
      } else {
        row.append(piece.text);
      }
    }
    dom.append(row);
  }
}

/// The node view of the `bibliography` block.
export class BibliographyView implements NodeView {
  readonly dom: HTMLElement;
  private shown: string;

  constructor(node: PMNode, decorations: readonly Decoration[], ownerDocument: Document) {
    this.dom = ownerDocument.createElement("div");
    this.dom.className = "inset inset-bibliography doc-bibliography";
    this.dom.contentEditable = "false";
    const list = specOf(decorations);
    this.shown = JSON.stringify(list);
    draw(this.dom, list);
    void node;
  }

  update(node: PMNode, decorations: readonly Decoration[], _inner?: DecorationSource): boolean {
    if (node.type.name !== "bibliography") return false;
    const list = specOf(decorations);
    const shown = JSON.stringify(list);
    if (shown !== this.shown) {
      this.shown = shown;
      draw(this.dom, list);
    }
    return true;
  }

  /// The text is BibTeX, changed through the reference editor, not typed here.
  ignoreMutation(): boolean {
    return true;
  }

  stopEvent(): boolean {
    return false;
  }
}
