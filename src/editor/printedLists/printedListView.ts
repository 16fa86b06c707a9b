/// What the printed lists' views share: the element that is not edited and
/// takes no part in editing, holding a title and a list whose rows carry
/// `doc-print-row` (pagination breaks the list between them); a press on a
/// row goes to the row's entry.
import type { EditorView } from "prosemirror-view";
import { goToEntry } from "./goToEntry";

/// The marks a list's elements carry.
export interface ListClasses {
  root: string;
  title: string;
  list: string;
}

/// The drawn list: its element, title and list elements.
export interface ListShell {
  dom: HTMLElement;
  title: HTMLElement;
  list: HTMLElement;
}

/// A list's element with its title and list inside.
export function listShell(doc: Document, classes: ListClasses): ListShell {
  const dom = doc.createElement("div");
  dom.className = `${classes.root} doc-printed`;
  dom.contentEditable = "false";
  const title = doc.createElement("div");
  title.className = classes.title;
  const list = doc.createElement("div");
  list.className = classes.list;
  dom.append(title, list);
  return { dom, title, list };
}

/// A row of a printed list, of `cls`.
export function listRow(doc: Document, cls: string): HTMLElement {
  const row = doc.createElement("div");
  row.className = `${cls} doc-print-row`;
  return row;
}

/// The line an empty list prints in place of its rows.
export function emptyLine(doc: Document, text: string): HTMLElement {
  const line = doc.createElement("div");
  line.className = "doc-printed-empty doc-print-row";
  line.textContent = text;
  return line;
}

/// A span of `cls` holding `text`.
export function span(doc: Document, cls: string, text: string): HTMLElement {
  const el = doc.createElement("span");
  el.className = cls;
  el.textContent = text;
  return el;
}

/// Sets an element's text only when it differs (no needless relayout).
export function setText(el: Element, text: string): void {
  if (el.textContent !== text) el.textContent = text;
}

/// Makes a press on a row of `dom` go to the position `target` names for
/// it (null: the row goes nowhere). The press is the list's own: the
/// editor neither selects the list nor starts a selection in it.
export function pressRowsGoTo(dom: HTMLElement, view: EditorView, target: (row: HTMLElement) => number | null): void {
  dom.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    const target0 = e.target as Element | null;
    // The footnotes a split row holds are the page's, not the row's.
    if (target0?.closest?.(".page-split-notes")) return;
    const row = target0?.closest<HTMLElement>(".doc-print-row");
    if (!row || !dom.contains(row)) return;
    const pos = target(row);
    if (pos === null) return;
    e.preventDefault();
    goToEntry(view, pos);
  });
}

/// Whether an event inside a list is the list's own (a press on a row),
/// which the editor then leaves alone.
export function isRowPress(e: Event): boolean {
  const target = e.target as Element | null;
  return (e.type === "mousedown" || e.type === "mouseup" || e.type === "click") && !!target?.closest?.(".doc-print-row") && !target.closest(".page-split-notes");
}
