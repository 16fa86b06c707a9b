/// What the printed lists print besides their entries: the page each entry
/// stands on, read from the drawn sheets once the pages settle (and again
/// after every change of the document or of the pages), and the document's
/// language and whether it has chapters, which decide the lists' titles and
/// indents. Handed to every contents, index and symbol list in a decoration;
/// a view without laid-out pages (free writing, no pagination) has no
/// pages, and its lists print none.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import type { DecorationSet, EditorView } from "prosemirror-view";
import { countersKey } from "../editing/numberingPlugins";
import type { CounterEntry } from "../document/numbering";
import { documentLanguage, effectiveClass } from "../document/derived";
import { readSettings } from "../document/settings";
import { changeTouches } from "../document/changeTouches";
import { pagesReader, readWhenPagesSettle } from "../layout/referencePages";
import { indexUsePositions } from "./indexPlugin";
import { listDecorations, respec } from "./listDecorations";
import type { ListLanguage } from "./listTitles";

/// What every list is handed: the page of each position (from 1), the
/// document's language, whether it has chapters.
export interface ListPages {
  pages: ReadonlyMap<number, number>;
  language: ListLanguage;
  chapters: boolean;
}

interface ListPagesState {
  facts: ListPages;
  decorations: DecorationSet;
}

export const listPagesKey = new PluginKey<ListPagesState>("tessarel-list-pages");

/// The name under which a list decoration's spec holds its `ListPages`.
export const listPagesSpec = "listPages";

/// The meta under which a transaction hands the lists newly read `ListPages`. @internal
export const listPagesMeta = "tessarel-list-pages";

const listTypes: ReadonlySet<string> = new Set(["contents", "indexlist", "nomenclist"]);
const isList = (node: PMNode) => listTypes.has(node.type.name);

/// The document facts the lists' titles and indents follow.
export function documentFacts(doc: PMNode): { language: ListLanguage; chapters: boolean } {
  const settings = readSettings(doc.attrs);
  const cls = effectiveClass(doc, settings);
  return { language: documentLanguage(doc, settings), chapters: cls === "report" || cls === "book" };
}

function withFacts(doc: PMNode, facts: ListPages): ListPagesState {
  return { facts, decorations: listDecorations(doc, listTypes, { [listPagesSpec]: facts }) };
}

// The pages carried through a change: an entry keeps its page until the
// pages are read again.
function mappedPages(pages: ReadonlyMap<number, number>, tr: Transaction): Map<number, number> {
  const out = new Map<number, number>();
  for (const [pos, page] of pages) {
    const at = tr.mapping.mapResult(pos, 1);
    if (!at.deleted) out.set(at.pos, page);
  }
  return out;
}

/// The contents entries `state`'s counters hand its contents lists.
function contentsPositions(state: EditorState): number[] {
  const set = countersKey.getState(state)?.decorations;
  const out: number[] = [];
  for (const d of set?.find(undefined, undefined, (spec) => Array.isArray(spec.contents)) ?? []) {
    for (const e of (d.spec as { contents: CounterEntry[] }).contents) out.push(e.pos);
  }
  return out;
}

/// Every position whose page a list of `state` prints.
export function listedPositions(state: EditorState): number[] {
  return [...new Set([...contentsPositions(state), ...indexUsePositions(state)])].sort((a, b) => a - b);
}

const sameFacts = (a: ListPages, b: ListPages) =>
  a.language === b.language && a.chapters === b.chapters && a.pages.size === b.pages.size && [...a.pages].every(([pos, page]) => b.pages.get(pos) === page);

/// The plugin that reads the lists' pages and hands them, with the
/// document's facts, to the lists.
export function listPagesPlugin(): Plugin<ListPagesState> {
  return new Plugin<ListPagesState>({
    key: listPagesKey,
    state: {
      init: (_, state) => withFacts(state.doc, { pages: new Map(), ...documentFacts(state.doc) }),
      apply(tr, value, _old, state) {
        const told = tr.getMeta(listPagesMeta) as ListPages | undefined;
        if (told) return withFacts(state.doc, told);
        if (!tr.docChanged) return value;
        const facts: ListPages = { ...value.facts, pages: mappedPages(value.facts.pages, tr) };
        // A list put in or taken out is found by a walk; otherwise the lists
        // stay where they were mapped. What stands beside a list is none of
        // its drawing: typing next to the contents walks nothing.
        if (changeTouches(tr, isList, { beside: false })) return withFacts(state.doc, facts);
        return { facts, decorations: respec(value.decorations.map(tr.mapping, tr.doc), tr.doc, { [listPagesSpec]: facts }) };
      },
    },
    props: {
      decorations: (state) => listPagesKey.getState(state)?.decorations,
    },
    view: (view) => {
      const pagesOf = pagesReader(view);
      return readWhenPagesSettle(view, () => {
        const now = listPagesKey.getState(view.state);
        if (!now) return;
        const facts: ListPages = { pages: pagesOf(listedPositions(view.state), now.facts.pages), ...documentFacts(view.state.doc) };
        if (sameFacts(facts, now.facts)) return;
        view.dispatch(view.state.tr.setMeta(listPagesMeta, facts).setMeta("addToHistory", false));
      });
    },
  });
}
