/// The node view of an `indexlist` block: its title, then the terms the
/// index plugin hands it under their initials, each with the distinct pages
/// of its uses and its cross-references; a term with sub-entries is a group
/// with a row per sub-entry after the term's own. It only draws: the terms
/// come from the index plugin's decoration, the pages from the list pages'.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, EditorView, NodeView } from "prosemirror-view";
import { pagesText, type IndexGroup, type IndexTerm, type IndexUse } from "./indexTerms";
import { indexSpec } from "./indexPlugin";
import { listPagesSpec, type ListPages } from "./listPages";
import { specOf } from "./listDecorations";
import { listTitle, sendWords } from "./listTitles";
import { listText } from "./listTexts";
import { emptyLine, isRowPress, listRow, listShell, pressRowsGoTo, setText, span, type ListShell } from "./printedListView";

const noFacts: ListPages = { pages: new Map(), language: "en", chapters: false };

/// What one drawn term or sub-entry row prints and goes to: the uses whose
/// pages it prints, and the use a press goes to.
interface RowData {
  uses: IndexUse[];
  goTo: number | null;
}

/// The sub-entries of a term in order, each with its uses; the term's own
/// uses (no sub-entry) under "".
function bySub(term: IndexTerm): Map<string, IndexUse[]> {
  const out = new Map<string, IndexUse[]>([["", []]]);
  for (const u of term.uses) {
    let list = out.get(u.sub);
    if (!list) out.set(u.sub, (list = []));
    list.push(u);
  }
  return out;
}

/// The term and sub-entry rows of `groups` in drawing order: a term's own
/// row prints its own uses' pages and goes to its own first use, else to
/// its first use of all; a sub-entry row prints and goes to its own.
function rowData(groups: readonly IndexGroup[]): RowData[] {
  const out: RowData[] = [];
  for (const g of groups) {
    for (const term of g.terms) {
      for (const [sub, uses] of bySub(term)) {
        if (sub === "") out.push({ uses, goTo: (uses[0] ?? term.uses[0])?.pos ?? null });
        else out.push({ uses, goTo: uses[0]?.pos ?? null });
      }
    }
  }
  return out;
}

// What the drawn rows show besides their pages: the same shape is only
// given its pages anew.
function shapeOf(groups: readonly IndexGroup[], title: string, language: string): string {
  return JSON.stringify([title, language, groups.map((g) => [g.initial, g.terms.map((t) => [t.term, [...bySub(t).keys()], t.sends])])]);
}

export class IndexListView implements NodeView {
  readonly dom: HTMLElement;
  private readonly shell: ListShell;
  private node: PMNode;
  // The term and sub-entry rows drawn, and what each prints and goes to, in one order.
  private rowEls: HTMLElement[] = [];
  private rows: RowData[] = [];
  // Each row's pages element and the pages it prints, in the same order.
  private pageEls: HTMLElement[] = [];
  private pageTexts: string[] = [];
  private shape = "";

  constructor(node: PMNode, view: EditorView, decorations: readonly Decoration[]) {
    this.node = node;
    this.shell = listShell(view.dom.ownerDocument, { root: "doc-indexlist", title: "doc-contents-title", list: "doc-index-list" });
    this.dom = this.shell.dom;
    pressRowsGoTo(this.dom, view, (row) => this.rows[this.rowEls.indexOf(row)]?.goTo ?? null);
    this.draw(decorations);
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  private draw(decorations: readonly Decoration[]): void {
    const groups = specOf<IndexGroup[]>(decorations, indexSpec) ?? [];
    const facts = specOf<ListPages>(decorations, listPagesSpec) ?? noFacts;
    const title = listTitle("index", facts.language, this.node.attrs.title);
    setText(this.shell.title, title);
    const shape = shapeOf(groups, title, facts.language);
    const pageOf = (pos: number) => facts.pages.get(pos);
    if (shape !== this.shape) {
      this.shape = shape;
      this.rowEls = [];
      this.pageEls = [];
      this.pageTexts = [];
      const doc = this.dom.ownerDocument;
      const drawn: HTMLElement[] = [];
      for (const g of groups) {
        const letter = listRow(doc, "doc-index-letter");
        letter.textContent = g.initial;
        drawn.push(letter);
        for (const term of g.terms) drawn.push(this.termElement(doc, term, facts.language));
      }
      this.shell.list.replaceChildren(...(drawn.length ? drawn : [emptyLine(doc, listText("nothingIndexed"))]));
    }
    // Uses move with the text: the rows print and go to where they are now.
    // A row is written only when its pages differ from those it printed.
    this.rows = rowData(groups);
    this.rows.forEach((r, i) => {
      const text = pagesText(r.uses.map((u) => u.pos), pageOf);
      if (this.pageTexts[i] === text) return;
      this.pageTexts[i] = text;
      const pages = this.pageEls[i];
      if (pages) setText(pages, text);
    });
  }

  private termElement(doc: Document, term: IndexTerm, language: ListPages["language"]): HTMLElement {
    const subs = bySub(term);
    const row = listRow(doc, "doc-index-row");
    const pages = span(doc, "doc-index-pages", "");
    row.append(span(doc, "doc-index-term", term.term), pages);
    for (const s of term.sends) {
      const sends = span(doc, "doc-index-sends", "");
      sends.append(span(doc, "doc-index-sends-word", sendWords(s.kind, language)), " ", span(doc, "doc-index-sends-to", s.to));
      row.append(sends);
    }
    this.rowEls.push(row);
    this.pageEls.push(pages);
    if (subs.size === 1) return row;
    const group = doc.createElement("div");
    group.className = "doc-index-group";
    group.append(row);
    for (const sub of subs.keys()) {
      if (sub === "") continue;
      const line = listRow(doc, "doc-index-row doc-index-sub");
      const linePages = span(doc, "doc-index-pages", "");
      line.append(span(doc, "doc-index-term", sub), linePages);
      group.append(line);
      this.rowEls.push(line);
      this.pageEls.push(linePages);
    }
    return group;
  }

  // The list is not edited: what the view writes into it is its own.
  ignoreMutation(): boolean {
    return true;
  }

  stopEvent(e: Event): boolean {
    return isRowPress(e);
  }
}
