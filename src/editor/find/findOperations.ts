/// The editor operations of find and replace, over one document's core and
/// the bar's open state that the editor context keeps.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { revealPosition, scrollerOf } from "../navigation";
import { findMatches, OBJECT_CHAR, type SearchMatch } from "./findMatches";
import type { SearchOptions } from "./matching";
import {
  clearSearch, replaceAllMatches, replaceCurrentMatch, searchStateOf, setSearch, stepMatch,
} from "./searchPlugin";

/// A range of the document.
export interface SearchScope {
  readonly from: number;
  readonly to: number;
}

/// Whether the find bar is open, the selection it was opened over, and a
/// number that grows with every opening (so the bar can tell a new one).
export interface FindBarState {
  readonly open: boolean;
  readonly scope: SearchScope | null;
  readonly opening: number;
}

export const closedFindBar: FindBarState = Object.freeze({ open: false, scope: null, opening: 0 });

/// The find operations of an editor context.
export interface FindOperations {
  /// Whether the find bar is open.
  findOpen: boolean;
  /// Grows with every opening of the bar.
  findOpening: number;
  /// Opens the bar, or closes it as `closeFind` does when it is open;
  /// opened over a non-empty selection, that selection is offered as the
  /// search's scope.
  openFind(): void;
  /// Closes the bar, clears the query (keeping the options, dropping the
  /// scope) and focuses the editor unless asked not to.
  closeFind(focus?: boolean): void;
  /// Applies a new query and option changes; with a query, selects the
  /// current match and reveals it without taking the focus.
  search(query: string, options?: Partial<SearchOptions>): void;
  /// Moves to the next (or previous) match and reveals it; false without matches.
  findNext(backwards?: boolean): boolean;
  /// Replaces the current match; false when nothing was replaced or selected.
  replaceCurrent(text: string): boolean;
  /// Replaces every match in one step; false when nothing was replaced.
  replaceAll(text: string): boolean;
  /// The number of matches.
  searchMatches(): number;
  /// The current match's index, or −1.
  searchIndex(): number;
  searchOptions(): SearchOptions;
  /// The selection the bar was opened over, or null.
  searchScope: SearchScope | null;
  searchQuery(): string;
  /// A plain search of the document for the palette: the first `limit`
  /// matches and how many there are.
  findInDocument(query: string, limit?: number): { matches: SearchMatch[]; total: number };
}

/// What the find operations reach of the editor context.
export interface FindServices {
  state(): EditorState;
  /// The view commands run against, if any.
  view(): EditorView | null;
  /// Runs a command on the document; `focus` gives the editor the focus afterwards.
  run(command: Command, focus: boolean): boolean;
  readOnly(): boolean;
  bar: FindBarState;
  setBar(update: (bar: FindBarState) => FindBarState): void;
}

/// The selection's text for a query: at most 200 positions, blocks separated
/// by blanks, each inline object one object character.
export function selectionText(doc: PMNode, from: number, to: number): string {
  return doc.textBetween(from, Math.min(to, from + 200), " ", OBJECT_CHAR);
}

/// The find operations over `s`.
export function findOperations(s: FindServices): FindOperations {
  const reveal = () => {
    const view = s.view();
    const st = searchStateOf(s.state());
    const m = st.matches[st.index];
    if (view && m) revealPosition(view, m.from, scrollerOf(view).scrollTop);
  };
  const closeFind = (focus = true) => {
    s.setBar((bar) => ({ ...bar, open: false, scope: null }));
    s.run(clearSearch, false);
    if (focus) s.view()?.focus();
  };
  return {
    findOpen: s.bar.open,
    findOpening: s.bar.opening,
    searchScope: s.bar.scope,
    openFind() {
      if (s.bar.open) return closeFind(true);
      const { from, to, empty } = s.state().selection;
      s.setBar((bar) => ({ open: true, scope: empty ? null : { from, to }, opening: bar.opening + 1 }));
    },
    closeFind,
    search(query, options) {
      s.run(setSearch(query, options, query !== ""), false);
      if (query !== "") reveal();
    },
    findNext(backwards = false) {
      if (!s.run(stepMatch(backwards), false)) return false;
      reveal();
      return true;
    },
    replaceCurrent(text) {
      if (s.readOnly() || !s.run(replaceCurrentMatch(text), false)) return false;
      reveal();
      return true;
    },
    replaceAll(text) {
      if (s.readOnly() || !s.run(replaceAllMatches(text), false)) return false;
      reveal();
      return true;
    },
    searchMatches: () => searchStateOf(s.state()).matches.length,
    searchIndex: () => searchStateOf(s.state()).index,
    searchOptions: () => searchStateOf(s.state()).options,
    searchQuery: () => searchStateOf(s.state()).query,
    findInDocument(query, limit = 8) {
      const all = findMatches(s.state().doc, query, { caseSensitive: false, wholeWord: false, regex: false });
      return { matches: all.slice(0, Math.max(0, limit)), total: all.length };
    },
  };
}
