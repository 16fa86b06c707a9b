/// The node view of a `contents` block (a table of contents, or a list of
/// figures, tables or programs): its title and one row per entry the
/// counters hand it, each with its number, text, a leader and its page. It
/// draws and never gathers: the entries come from the counters' decoration,
/// the pages and the document's language from the list pages'.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, EditorView, NodeView } from "prosemirror-view";
import type { CounterEntry } from "../document/numbering";
import { contentsRows, type ContentsRow } from "./contentsRows";
import { listPagesSpec, type ListPages } from "./listPages";
import { specOf } from "./listDecorations";
import { listTitle } from "./listTitles";
import { listText } from "./listTexts";
import { emptyLine, isRowPress, listRow, listShell, pressRowsGoTo, setText, span, type ListShell } from "./printedListView";

const noFacts: ListPages = { pages: new Map(), language: "en", chapters: false };

export class ContentsView implements NodeView {
  readonly dom: HTMLElement;
  private readonly shell: ListShell;
  private node: PMNode;
  private rows: ContentsRow[] = [];
  // What the drawn rows were drawn for: a new kind, title or row count draws them anew.
  private drawnFor = "";

  constructor(node: PMNode, view: EditorView, decorations: readonly Decoration[]) {
    this.node = node;
    this.shell = listShell(view.dom.ownerDocument, { root: "doc-contents", title: "doc-contents-title", list: "doc-contents-list" });
    this.dom = this.shell.dom;
    pressRowsGoTo(this.dom, view, (row) => {
      const i = Number(row.dataset.row);
      return Number.isInteger(i) && this.rows[i] ? this.rows[i].pos : null;
    });
    this.draw(decorations);
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  private draw(decorations: readonly Decoration[]): void {
    const entries = specOf<CounterEntry[]>(decorations, "contents") ?? [];
    const facts = specOf<ListPages>(decorations, listPagesSpec) ?? noFacts;
    const of = String(this.node.attrs.of ?? "sections");
    this.dom.dataset.of = of;
    const title = listTitle(of, facts.language, this.node.attrs.title);
    setText(this.shell.title, title);
    const rows = contentsRows(entries, facts.pages, facts.chapters);
    const key = `${of}\u0000${title}\u0000${rows.length}`;
    const doc = this.dom.ownerDocument;
    if (key !== this.drawnFor) {
      this.drawnFor = key;
      this.shell.list.replaceChildren(...(rows.length ? rows.map((r, i) => this.rowElement(doc, r, i)) : [emptyLine(doc, listText("nothingListed"))]));
    } else {
      // The same rows: only what they show is brought up to date, and only
      // where it differs from what they were drawn with (a key typed
      // elsewhere moves every entry and changes none).
      const list = this.shell.list.children;
      rows.forEach((r, i) => {
        const was = this.rows[i];
        if (was && was.number === r.number && was.text === r.text && was.page === r.page && was.depth === r.depth) return;
        const el = list[i] as HTMLElement | undefined;
        if (el) this.fill(el, r);
      });
    }
    this.rows = rows;
  }

  private rowElement(doc: Document, r: ContentsRow, i: number): HTMLElement {
    const row = listRow(doc, "doc-contents-row");
    row.dataset.row = String(i);
    row.append(span(doc, "doc-contents-number", ""), span(doc, "doc-contents-text", ""), span(doc, "doc-contents-leader", ""), span(doc, "doc-contents-page", ""));
    this.fill(row, r);
    return row;
  }

  private fill(row: HTMLElement, r: ContentsRow): void {
    const depth = r.depth === null ? null : String(r.depth);
    if (depth === null) row.removeAttribute("data-depth");
    else if (row.dataset.depth !== depth) row.dataset.depth = depth;
    const [number, text, , page] = Array.from(row.children);
    setText(number, r.number);
    setText(text, r.text);
    setText(page, r.page);
  }

  // The list is not edited: what the view writes into it is its own.
  ignoreMutation(): boolean {
    return true;
  }

  stopEvent(e: Event): boolean {
    return isRowPress(e);
  }
}
