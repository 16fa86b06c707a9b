/// The find-and-replace plugin (`tessarel-search`): it holds the query, its
/// options and the matches with the current one, keeps them up to date as
/// the document changes, draws them, and offers the commands that move
/// between matches and replace them. Plain searches are made at once;
/// pattern searches are handed to a searcher that may take its time or
/// give up, and their matches arrive in a later transaction.
import { Plugin, PluginKey, NodeSelection, TextSelection, type Command, type EditorState, type Selection, type Transaction } from "prosemirror-state";
import { closeHistory } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { assembleMatches, findWith, searchUnits, type HeadField, type SearchMatch } from "./findMatches";
import { matcherOf, noOptions, type Matcher, type SearchOptions } from "./matching";
import { patternSearcher, type PatternSearcher } from "./patternSearch";
import { replaceEveryMatch, replaceMatch, replacementFor } from "./replace";

/// The sentences of the search.
export const searchTexts = Object.freeze({
  drawn: textKey("A theorem's name comes from its kind, not its text, so it was left as it is."),
  slow: textKey("This pattern takes too long to search."),
  failed: textKey("This pattern could not be searched."),
});

/// How the current match is chosen once the matches are known: the first
/// at or after a position; the old number kept in range; or, after a
/// replacement inside a formula or a head, the next match in that node at
/// or after an offset, else the first at or after `after`.
export type Chooser =
  | { readonly kind: "at"; readonly pos: number }
  | { readonly kind: "clamp"; readonly index: number }
  | { readonly kind: "inNode"; readonly pos: number; readonly field: HeadField | "formula"; readonly offset: number; readonly after: number };

/// The search state (`SearchState`).
export interface SearchState {
  readonly query: string;
  readonly options: SearchOptions;
  readonly matches: readonly SearchMatch[];
  /// The current match, or −1.
  readonly index: number;
  /// The pattern's error when the query is not a valid pattern.
  readonly error: string | null;
  /// The last pattern search was given up: "slow" (it took too long) or "failed".
  readonly gaveUp: "slow" | "failed" | null;
  /// The number of the pattern search whose matches are awaited; 0 when none is.
  readonly pending: number;
  readonly generation: number;
  /// How the current match is chosen when the awaited matches arrive.
  readonly choose: Chooser | null;
  /// The chosen match is selected when they arrive.
  readonly selectOnArrival: boolean;
  /// The matches have just arrived and the chosen one is to be selected.
  readonly arrived: boolean;
}

/// No query, no options, no matches.
export const initialSearchState: SearchState = Object.freeze({
  query: "", options: noOptions, matches: [], index: -1, error: null, gaveUp: null, pending: 0, generation: 0,
  choose: null, selectOnArrival: false, arrived: false,
});

/// What the plugin's transactions carry.
export type SearchMeta =
  | { readonly set: { readonly query?: string; readonly options?: Partial<SearchOptions> }; readonly anchor: number; readonly select: boolean }
  | { readonly state: SearchState }
  | { readonly clear: true }
  | { readonly index: number }
  | { readonly found: number; readonly matches: readonly SearchMatch[] }
  | { readonly gaveUp: number; readonly why: "slow" | "failed" }
  | { readonly replaced: { readonly matches: readonly SearchMatch[]; readonly index: number } | { readonly choose: Chooser } }
  | { readonly selected: true };

export const searchKey = new PluginKey<SearchState>("tessarel-search");

/// The plugin's state in an editor state; the initial state where it is absent.
export function searchStateOf(state: EditorState): SearchState {
  return searchKey.getState(state) ?? initialSearchState;
}

/// The index `chooser` picks from `matches`; −1 when there are none.
export function chooseIndex(matches: readonly SearchMatch[], chooser: Chooser): number {
  const n = matches.length;
  if (n === 0) return -1;
  switch (chooser.kind) {
    case "clamp":
      return chooser.index < 0 ? -1 : Math.min(chooser.index, n - 1);
    case "at": {
      const i = matches.findIndex((m) => m.from >= chooser.pos);
      return i < 0 ? 0 : i;
    }
    case "inNode": {
      const rank = (field: HeadField, at: number) => (field === "title" ? 0 : 1e9) + at;
      const inside = matches.findIndex((m) => {
        if (m.from !== chooser.pos) return false;
        if (chooser.field === "formula") return !!m.formula && m.formula.at >= chooser.offset;
        return !!m.head && rank(m.head.field, m.head.at) >= rank(chooser.field, chooser.offset);
      });
      if (inside >= 0) return inside;
      const later = matches.findIndex((m) => m.from >= chooser.after);
      return later < 0 ? 0 : later;
    }
  }
}

const mapWithin = (within: SearchOptions["within"], tr: Transaction): SearchOptions["within"] =>
  within ? { from: tr.mapping.map(within.from, -1), to: tr.mapping.map(within.to, 1) } : undefined;

// The matches of a plain search, or the state awaiting a pattern search.
function searched(base: SearchState, doc: PMNode, matcher: Matcher, chooser: Chooser, select: boolean): SearchState {
  if (matcher.kind === "invalid") return { ...base, matches: [], index: -1, error: matcher.error, gaveUp: null, pending: 0, choose: null, arrived: false };
  if (matcher.kind === "pattern") {
    const generation = base.generation + 1;
    return { ...base, error: null, gaveUp: null, pending: generation, generation, choose: chooser, selectOnArrival: select, arrived: false };
  }
  const matches = findWith(doc, matcher, base.options.within);
  return { ...base, matches, index: chooseIndex(matches, chooser), error: null, gaveUp: null, pending: 0, choose: null, arrived: false };
}

function mapMatches(matches: readonly SearchMatch[], tr: Transaction): SearchMatch[] {
  const out: SearchMatch[] = [];
  for (const m of matches) {
    const from = tr.mapping.mapResult(m.from, 1);
    const to = tr.mapping.mapResult(m.to, -1);
    if (from.deleted || to.deleted || to.pos <= from.pos) continue;
    out.push({ ...m, from: from.pos, to: to.pos });
  }
  return out;
}

/// The state with a new query or new options, searched.
function withQuery(value: SearchState, doc: PMNode, set: { query?: string; options?: Partial<SearchOptions> }, anchor: number, select: boolean): SearchState {
  const options = { ...value.options, ...set.options };
  const next = { ...value, query: set.query ?? value.query, options };
  return searched(next, doc, matcherOf(next.query, options), { kind: "at", pos: anchor }, select);
}

/// The plugin's state after a transaction.
export function applySearch(tr: Transaction, value: SearchState, newState: EditorState): SearchState {
  const meta = tr.getMeta(searchKey) as SearchMeta | undefined;
  if (meta && "state" in meta) return meta.state;
  if (meta && "set" in meta) return withQuery(value, newState.doc, meta.set, meta.anchor, meta.select);
  if (meta && "clear" in meta) {
    const { within: _dropped, ...kept } = value.options;
    return { ...initialSearchState, options: kept, generation: value.generation + 1 };
  }
  if (meta && "found" in meta) {
    if (meta.found !== value.pending) return value;
    const index = chooseIndex(meta.matches, value.choose ?? { kind: "clamp", index: value.index });
    return { ...value, matches: meta.matches, index, pending: 0, choose: null, arrived: value.selectOnArrival, selectOnArrival: false };
  }
  if (meta && "gaveUp" in meta) {
    if (meta.gaveUp !== value.pending) return value;
    return { ...value, matches: [], index: -1, gaveUp: meta.why, pending: 0, choose: null, selectOnArrival: false, arrived: false };
  }
  if (meta && "selected" in meta) return value.arrived ? { ...value, arrived: false } : value;
  if (meta && "index" in meta) {
    const n = value.matches.length;
    return n === 0 ? value : { ...value, index: ((meta.index % n) + n) % n };
  }
  if (meta && "replaced" in meta) {
    const options = { ...value.options, within: mapWithin(value.options.within, tr) };
    const base = { ...value, options };
    if ("matches" in meta.replaced) return { ...base, matches: meta.replaced.matches, index: meta.replaced.index, pending: 0, choose: null, arrived: false };
    return searched(base, newState.doc, matcherOf(value.query, options), meta.replaced.choose, true);
  }
  if (!tr.docChanged || value.query === "") {
    if (!tr.docChanged) return value;
    return value.options.within ? { ...value, options: { ...value.options, within: mapWithin(value.options.within, tr) } } : value;
  }
  const options = { ...value.options, within: mapWithin(value.options.within, tr) };
  const matcher = matcherOf(value.query, options);
  const base = { ...value, options };
  if (matcher.kind === "pattern") {
    // Until the new matches arrive, the old ones are drawn where the change moved them.
    const kept = { ...base, matches: mapMatches(value.matches, tr) };
    return searched(kept, newState.doc, matcher, { kind: "clamp", index: value.index }, false);
  }
  return searched(base, newState.doc, matcher, { kind: "clamp", index: value.index }, false);
}

/// The selection that shows a match: the text over it; for a displayed
/// formula the formula; for a head or drawn match a caret near its start.
export function matchSelection(doc: PMNode, m: SearchMatch): Selection {
  const size = doc.content.size;
  const clamp = (n: number) => Math.max(0, Math.min(size, n));
  if (m.head || m.drawn) return TextSelection.near(doc.resolve(clamp(m.from + 1)));
  if (m.formula) {
    const node = doc.nodeAt(m.from);
    if (node && !node.isInline) return NodeSelection.create(doc, m.from);
  }
  return TextSelection.create(doc, clamp(m.from), clamp(m.to));
}

/// Sets the query and options; the current match is the first at or after
/// the old current match's start (the selection's start without one).
/// With `select`, the current match is selected (now, or when a pattern
/// search brings it).
export function setSearch(query?: string, options?: Partial<SearchOptions>, select = false): Command {
  return (state, dispatch) => {
    const st = searchStateOf(state);
    const anchor = st.index >= 0 && st.matches[st.index] ? st.matches[st.index].from : state.selection.from;
    if (dispatch) {
      const next = withQuery(st, state.doc, { query, options }, anchor, select);
      const tr = state.tr.setMeta(searchKey, { state: next } satisfies SearchMeta).setMeta("addToHistory", false);
      const current = next.matches[next.index];
      if (select && current && next.pending === 0) tr.setSelection(matchSelection(state.doc, current));
      dispatch(tr);
    }
    return true;
  };
}

/// Clears the query and the matches, keeping the options (but not the scope).
export const clearSearch: Command = (state, dispatch) => {
  dispatch?.(state.tr.setMeta(searchKey, { clear: true } satisfies SearchMeta).setMeta("addToHistory", false));
  return true;
};

/// Selects the current match again; false without one.
export const selectCurrentMatch: Command = (state, dispatch) => {
  const st = searchStateOf(state);
  const m = st.matches[st.index];
  if (!m) return false;
  dispatch?.(state.tr.setSelection(matchSelection(state.doc, m)).setMeta("addToHistory", false));
  return true;
};

/// Makes match i (taken modulo the number of matches) current and selects it.
export function selectMatch(i: number): Command {
  return (state, dispatch) => {
    const st = searchStateOf(state);
    const n = st.matches.length;
    if (n === 0) return false;
    const index = ((i % n) + n) % n;
    if (dispatch) {
      const tr = state.tr.setMeta(searchKey, { index } satisfies SearchMeta).setMeta("addToHistory", false);
      dispatch(tr.setSelection(matchSelection(state.doc, st.matches[index])));
    }
    return true;
  };
}

/// The match after (or before) the current one, wrapping; with none
/// current, the first at or after the selection's start (backwards: the
/// one before it).
export function stepMatch(backwards = false): Command {
  return (state, dispatch) => {
    const st = searchStateOf(state);
    const n = st.matches.length;
    if (n === 0) return false;
    let next: number;
    if (st.index < 0) {
      const start = state.selection.from;
      const at = st.matches.findIndex((m) => m.from >= start);
      next = backwards ? (at < 0 ? n - 1 : at - 1) : at < 0 ? 0 : at;
    } else next = st.index + (backwards ? -1 : 1);
    return selectMatch(next)(state, dispatch);
  };
}

/// Replaces the current match (without one, moves to the next). A drawn
/// name is left with the reason told and the next match selected. The
/// next current match follows the replaced one and is selected.
export function replaceCurrentMatch(text: string, tell: (text: string) => void = tellError): Command {
  return (state, dispatch) => {
    const st = searchStateOf(state);
    if (st.matches.length === 0 || st.pending) return false;
    if (st.index < 0) return stepMatch()(state, dispatch);
    const m = st.matches[st.index];
    if (m.drawn) {
      if (dispatch) tell(t(searchTexts.drawn));
      return selectMatch(st.index + 1)(state, dispatch);
    }
    if (!dispatch) return true;
    const tr = closeHistory(state.tr);
    if (!replaceMatch(tr, m, text, st.options.regex)) return false;
    const length = replacementFor(m, text, st.options.regex).length;
    const map = (pos: number, assoc = 1) => tr.mapping.map(pos, assoc);
    const chooser: Chooser = m.formula
      ? { kind: "inNode", pos: map(m.from), field: "formula", offset: m.formula.at + length, after: map(m.to, -1) }
      : m.head
        ? { kind: "inNode", pos: map(m.from), field: m.head.field, offset: m.head.at + length, after: map(m.from) + 1 }
        : { kind: "at", pos: map(m.to, -1) };
    finishReplacement(tr, st, chooser);
    dispatch(tr.scrollIntoView());
    return true;
  };
}

/// Replaces every match from the last to the first in one transaction;
/// drawn names are left and the reason told once.
export function replaceAllMatches(text: string, tell: (text: string) => void = tellError): Command {
  return (state, dispatch) => {
    const st = searchStateOf(state);
    if (st.matches.length === 0 || st.pending) return false;
    if (!dispatch) return true;
    const tr = closeHistory(state.tr);
    const { replaced, skippedDrawn } = replaceEveryMatch(tr, st.matches, text, st.options.regex);
    if (replaced > 0) {
      finishReplacement(tr, st, { kind: "at", pos: tr.mapping.map(st.matches[0].from, -1) });
      dispatch(tr.scrollIntoView());
    }
    if (skippedDrawn) tell(t(searchTexts.drawn));
    return replaced > 0;
  };
}

// The matches on the replaced document, with the chosen one selected; a
// pattern search leaves both to the matches' arrival.
function finishReplacement(tr: Transaction, st: SearchState, chooser: Chooser): void {
  const within = mapWithin(st.options.within, tr);
  const matcher = matcherOf(st.query, { ...st.options, within });
  if (matcher.kind === "pattern") {
    tr.setMeta(searchKey, { replaced: { choose: chooser } } satisfies SearchMeta);
    return;
  }
  const matches = findWith(tr.doc, matcher, within);
  const index = chooseIndex(matches, chooser);
  tr.setMeta(searchKey, { replaced: { matches, index } } satisfies SearchMeta);
  if (index >= 0) tr.setSelection(matchSelection(tr.doc, matches[index]));
}

function tellError(text: string): void {
  toast(text, "error");
}

const screenOnly = { "data-screen": "" };

/// The decorations of a state's matches: every match "search-match" (the
/// current one also "current"); a head match marks its listing
/// "found-in-title" or "found-in-note" ("found-current-…" for the current
/// one); a formula match puts {found, current} on its node's decoration.
export function searchDecorations(doc: PMNode, st: SearchState): DecorationSet {
  if (st.matches.length === 0) return DecorationSet.empty;
  const out: Decoration[] = [];
  const size = doc.content.size;
  st.matches.forEach((m, i) => {
    if (m.from < 0 || m.to > size || m.to <= m.from) return;
    const current = i === st.index;
    if (m.head) {
      const cls = `found-in-${m.head.field}` + (current ? ` found-current-${m.head.field}` : "");
      out.push(Decoration.node(m.from, m.to, { class: cls, ...screenOnly }, { found: m, current }));
      return;
    }
    const cls = current ? "search-match current" : "search-match";
    const node = doc.nodeAt(m.from);
    const whole = m.formula || m.drawn;
    if (whole && node && m.from + node.nodeSize === m.to) out.push(Decoration.node(m.from, m.to, { class: cls, ...screenOnly }, { found: m, current }));
    else if (!whole) out.push(Decoration.inline(m.from, m.to, { class: cls, ...screenOnly }));
  });
  return DecorationSet.create(doc, out);
}

/// The plugin's options.
export interface SearchPluginOptions {
  /// Where pattern searches run; a worker with a time limit when absent.
  readonly patterns?: () => PatternSearcher;
}

const decorationCache = new WeakMap<SearchState, DecorationSet>();

/// The `tessarel-search` plugin.
export function searchPlugin(options: SearchPluginOptions = {}): Plugin<SearchState> {
  return new Plugin<SearchState>({
    key: searchKey,
    state: {
      init: () => initialSearchState,
      apply: (tr, value, _old, newState) => applySearch(tr, value, newState),
    },
    props: {
      decorations(state) {
        const st = searchStateOf(state);
        if (st.matches.length === 0) return DecorationSet.empty;
        let set = decorationCache.get(st);
        if (!set) {
          set = searchDecorations(state.doc, st);
          decorationCache.set(st, set);
        }
        return set;
      },
    },
    view: (view) => new SearchView(view, (options.patterns ?? patternSearcher)()),
  });
}

// Runs the awaited pattern searches, selects a match that arrived to be
// selected, and marks the matched words of drawn heads.
class SearchView {
  private launched = 0;
  constructor(private readonly view: EditorView, private readonly patterns: PatternSearcher) {
    this.update();
  }

  update(): void {
    const st = searchStateOf(this.view.state);
    if (st.pending && st.pending !== this.launched) this.launch(st);
    // The arrived match is selected in a transaction of its own, not from
    // inside the view's update.
    if (st.arrived) queueMicrotask(() => this.selectArrived());
    markHeads(this.view, st);
  }

  private selectArrived(): void {
    if (this.view.isDestroyed) return;
    const { state } = this.view;
    const st = searchStateOf(state);
    if (!st.arrived) return;
    const m = st.matches[st.index];
    const tr = state.tr.setMeta(searchKey, { selected: true } satisfies SearchMeta).setMeta("addToHistory", false);
    if (m) tr.setSelection(matchSelection(state.doc, m)).scrollIntoView();
    this.view.dispatch(tr);
  }

  destroy(): void {
    this.patterns.stop();
    markHeads(this.view, initialSearchState);
  }

  private launch(st: SearchState): void {
    const generation = st.pending;
    this.launched = generation;
    const doc = this.view.state.doc;
    const matcher = matcherOf(st.query, st.options);
    if (matcher.kind !== "pattern") return;
    const within = st.options.within;
    const units = searchUnits(doc, within);
    void this.patterns.search(matcher.source, matcher.flags, units.map((u) => u.text)).then((answer) => {
      if (this.view.isDestroyed || searchStateOf(this.view.state).pending !== generation) return;
      if ("superseded" in answer) return;
      const meta: SearchMeta = "runs" in answer
        ? { found: generation, matches: assembleMatches(units, answer.runs, within) }
        : { gaveUp: generation, why: "slow" in answer ? "slow" : "failed" };
      this.view.dispatch(this.view.state.tr.setMeta(searchKey, meta).setMeta("addToHistory", false));
    });
  }
}

interface HighlightRegistry {
  set(name: string, value: unknown): void;
  delete(name: string): void;
}
type HighlightMaker = new (...ranges: Range[]) => unknown;

// The matched words inside drawn titles and notes, through the browser's
// highlight registry where it has one; elsewhere the listing's own mark shows them.
function markHeads(view: EditorView, st: SearchState): void {
  const win = view.dom.ownerDocument.defaultView as (Window & { Highlight?: HighlightMaker }) | null;
  const registry = (win as unknown as { CSS?: { highlights?: HighlightRegistry } } | null)?.CSS?.highlights;
  const Highlight = win?.Highlight;
  if (!registry || !Highlight) return;
  const ranges: { current: Range[]; other: Range[] } = { current: [], other: [] };
  st.matches.forEach((m, i) => {
    if (!m.head) return;
    const dom = view.nodeDOM(m.from);
    const el = dom instanceof HTMLElement ? dom.querySelector(m.head.field === "title" ? ".doc-code-title" : ".doc-code-note") : null;
    const text = el?.firstChild;
    if (!text || text.nodeType !== 3 || (text.textContent ?? "").length < m.head.at + m.head.length) return;
    const range = view.dom.ownerDocument.createRange();
    range.setStart(text, m.head.at);
    range.setEnd(text, m.head.at + m.head.length);
    (i === st.index ? ranges.current : ranges.other).push(range);
  });
  if (ranges.other.length) registry.set("found-head", new Highlight(...ranges.other));
  else registry.delete("found-head");
  if (ranges.current.length) registry.set("found-head-current", new Highlight(...ranges.current));
  else registry.delete("found-head-current");
}
