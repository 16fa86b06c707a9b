/// A document's macros in its editor state: the effective set (the
/// document's definitions, then the library's it does not define), the
/// renderer's map of it, the `macros` block kept as one block at the very
/// start, and the library's macros a formula uses copied into that block,
/// outside the undo history.
import type { Node as PMNode, Slice } from "prosemirror-model";
import { Fragment, Slice as PMSlice } from "prosemirror-model";
import { Plugin, PluginKey, Selection, type EditorState, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { readSetting } from "../document/settings";
import { katexMacros, parseMacroDefinitions, parserMacrosOf, type MacroDefinition, type MacroSet } from "./definitions";
import { macroLibrary, type MacroLibraryStore } from "./library";
import { changeTouches } from "../document/changeTouches";

/// What the plugin keeps: the document's own set, the effective set, and
/// the joined source both were read from.
export interface MacrosState {
  document: MacroSet;
  effective: MacroSet;
  /// The document's text of definitions and the library's, joined: a change
  /// of it is a change of what formulas draw.
  source: string;
}

/// The plugin's key.
export const macrosKey = new PluginKey<MacrosState>("tessarel-macros");

// ---- the page-wide fold switch ----

let unfolded = true;
const foldListeners = new Set<() => void>();

/// Whether macros are drawn as their names (folded).
export function macrosFolded(): boolean { return !unfolded; }

/// Switches between drawing macros' bodies and their names; listeners are told.
export function toggleMacroFold(): void {
  unfolded = !unfolded;
  for (const l of foldListeners) l();
}

/// Tells `l` of every fold switch; returns the way to stop.
export function watchMacroFold(l: () => void): () => void {
  foldListeners.add(l);
  return () => foldListeners.delete(l);
}

// ---- reading ----

const setCache = new Map<string, MacroSet>();

/// The set read from `text`, cached per text (a few hundred texts at most).
export function macroSetOf(text: string): MacroSet {
  let set = setCache.get(text);
  if (!set) {
    if (setCache.size > 256) setCache.clear();
    set = parseMacroDefinitions(text);
    setCache.set(text, set);
  }
  return set;
}

const isMacros = (node: PMNode) => node.type.name === "macros";

/// The text of every `macros` block of `doc`: its top levels and inside
/// blocks that hold blocks (never inside text).
export function macroBlockTexts(doc: PMNode): string[] {
  const out: string[] = [];
  doc.descendants((node) => {
    if (node.type.name === "macros") { out.push(node.textContent); return false; }
    return !node.isTextblock && !node.isAtom;
  });
  return out;
}

/// The document's definitions' text: its preamble setting, then its macro blocks, one a line.
export function documentMacroText(doc: PMNode): string {
  const preamble = String(readSetting(doc.attrs, "preamble") ?? "");
  return [preamble, ...macroBlockTexts(doc)].filter((s) => s.trim()).join("\n");
}

/// The document's set joined with the library's: the document's
/// definitions first, then the library's under names the document lacks.
export function effectiveSet(doc: MacroSet, library: MacroSet): MacroSet {
  const names = new Set(doc.definitions.map((d) => d.name));
  const definitions = [...doc.definitions, ...library.definitions.filter((d) => !names.has(d.name))];
  const map = { ...library.map, ...doc.map };
  return doc.unclosed ? { definitions, map, unclosed: doc.unclosed } : { definitions, map };
}

function readState(doc: PMNode, lib: MacroLibraryStore): MacrosState {
  const own = documentMacroText(doc);
  const libText = lib.read().source;
  const document = macroSetOf(own);
  return { document, effective: effectiveSet(document, macroSetOf(libText)), source: own + "\n\u0000\n" + libText };
}

/// The renderer's map for a state's macros (unfolded or folded as the switch is now).
/// The same state and switch give the same map (the same object), so that
/// formula views can tell a change by identity.
export function rendererMacrosOf(state: EditorState): Record<string, string> {
  const s = macrosKey.getState(state) ?? noState;
  let made = rendererCache.get(s);
  if (!made || made.unfolded !== unfolded) {
    made = { unfolded, map: katexMacros(s.effective, unfolded) };
    rendererCache.set(s, made);
  }
  return made.map;
}

const noState: MacrosState = { document: macroSetOf(""), effective: macroSetOf(""), source: "" };
const rendererCache = new WeakMap<MacrosState, { unfolded: boolean; map: Record<string, string> }>();
const parserCache = new WeakMap<MacrosState, ReturnType<typeof parserMacrosOf>>();

/// The formula reader's macros for a state (one object per state).
export function parserMacrosOfState(state: EditorState): ReturnType<typeof parserMacrosOf> {
  const s = macrosKey.getState(state) ?? noState;
  let made = parserCache.get(s);
  if (!made) { made = parserMacrosOf(s.effective); parserCache.set(s, made); }
  return made;
}

// ---- copying library macros in ----

const commandUse = /\\([A-Za-z@]+)/g;

/// The names written `\name` in `latex`.
export function usedNames(latex: string): Set<string> {
  const out = new Set<string>();
  for (const m of latex.matchAll(commandUse)) out.add(m[1]);
  return out;
}

/// The library's definitions a set of used names needs and the document
/// lacks, with those their bodies use in turn (each name visited once, so
/// two definitions using each other end the search).
export function libraryNeeds(used: Iterable<string>, library: readonly MacroDefinition[], defined: ReadonlySet<string>): MacroDefinition[] {
  const byName = new Map(library.map((d) => [d.name, d]));
  const visited = new Set<string>();
  const out: MacroDefinition[] = [];
  const queue = [...used];
  while (queue.length) {
    const name = queue.shift()!;
    if (visited.has(name)) continue;
    visited.add(name);
    const d = byName.get(name);
    if (!d || defined.has(name)) continue;
    out.push(d);
    for (const n of usedNames(d.body)) if (!visited.has(n)) queue.push(n);
  }
  return out;
}

const isFormulaNode = (n: PMNode) => n.type.name === "math_inline" || n.type.name === "math_display";

// The LaTeX of the formulas in `doc` between `from` and `to`.
function formulaTexts(doc: PMNode, from: number, to: number): string[] {
  const out: string[] = [];
  doc.nodesBetween(from, to, (n) => {
    if (isFormulaNode(n)) { out.push(String(n.attrs.tex ?? "")); return false; }
    return true;
  });
  return out;
}

/// A transaction adding `defs` to the document's `macros` block (made
/// closed at the start when missing), marked as the library's and kept out
/// of the undo history; null when nothing is to be added.
export function copyInTransaction(state: EditorState, defs: readonly MacroDefinition[]): Transaction | null {
  if (!defs.length) return null;
  const text = defs.map((d) => d.source).join("\n");
  const tr = state.tr;
  const first = state.doc.firstChild;
  if (first && first.type.name === "macros") {
    const end = first.nodeSize - 1;
    tr.insertText((first.textContent ? "\n" : "") + text, end);
  } else {
    tr.insert(0, schema.nodes.macros.create({ open: false }, schema.text(text)));
  }
  return tr.setMeta(macrosKey, { library: true }).setMeta("addToHistory", false);
}

function definedNames(state: EditorState): Set<string> {
  const s = macrosKey.getState(state);
  return new Set(s ? s.document.definitions.map((d) => d.name) : []);
}

// ---- keeping the block at the start ----

/// A transaction that makes the document's top-level `macros` blocks one
/// block at its start (texts joined by newlines, empty ones dropped), with
/// a paragraph after it when it is all there is; null when all is in place.
export function blockInPlace(state: EditorState): Transaction | null {
  const doc = state.doc;
  const blocks: { node: PMNode; pos: number }[] = [];
  doc.forEach((node, pos) => { if (node.type.name === "macros") blocks.push({ node, pos }); });
  if (!blocks.length) return null;
  const tr = state.tr;
  if (blocks.length > 1 || blocks[0].pos !== 0) {
    const text = blocks.map((b) => b.node.textContent).filter((s) => s.trim()).join("\n");
    const from = blocks.map((b) => String(b.node.attrs.from ?? "")).flatMap((f) => f.split(",")).map((s) => s.trim()).filter(Boolean);
    for (const b of [...blocks].reverse()) tr.delete(b.pos, b.pos + b.node.nodeSize);
    const merged = schema.nodes.macros.create({ open: blocks[0].node.attrs.open, from: [...new Set(from)].join(", ") }, text ? schema.text(text) : null);
    tr.insert(0, merged);
  }
  if (tr.doc.childCount === 1) tr.insert(tr.doc.content.size, schema.nodes.paragraph.create());
  return tr.docChanged ? tr : null;
}

/// A transaction putting back the `macros` block a change deleted while the
/// selection did not cover it (a deletion reaching into it from after it);
/// null otherwise. A change replacing the whole document may drop it.
export function blockPutBack(trs: readonly Transaction[], old: EditorState, state: EditorState): Transaction | null {
  const block = old.doc.firstChild;
  if (!block || block.type.name !== "macros" || old.selection.from < block.nodeSize) return null;
  let kept = false;
  state.doc.forEach((n) => { if (n.type.name === "macros") kept = true; });
  if (kept) return null;
  const whole = trs.some((t) => t.steps.some((step) => {
    const json = step.toJSON() as { from?: number; to?: number };
    return json.from === 0 && json.to !== undefined && json.to >= t.before.content.size;
  }));
  if (whole) return null;
  return state.tr.insert(0, block).setMeta("addToHistory", false);
}

// Backspace at the start of the first block after the `macros` block would
// join text into it: it does nothing.
function backspaceAfterBlock(view: EditorView, e: KeyboardEvent): boolean {
  if (e.key !== "Backspace" || e.ctrlKey || e.altKey || e.metaKey) return false;
  const { $from, empty } = view.state.selection;
  if (!empty || $from.parentOffset !== 0 || $from.depth < 1) return false;
  const first = view.state.doc.firstChild;
  if (!first || first.type.name !== "macros") return false;
  // The caret is at the very first text position after the block.
  const after = Selection.findFrom(view.state.doc.resolve(first.nodeSize), 1, true);
  return !!after && after.from === $from.pos;
}

// A copied slice never takes the `macros` block along.
function withoutBlock(slice: Slice): Slice {
  let dropped = false;
  const kept: PMNode[] = [];
  slice.content.forEach((n) => { if (n.type.name === "macros") dropped = true; else kept.push(n); });
  if (!dropped) return slice;
  return new PMSlice(Fragment.from(kept), kept.length ? slice.openStart : 0, kept.length ? slice.openEnd : 0);
}

/// The plugin that keeps the `macros` block one block at the very start:
/// blocks are merged there after any change, Backspace after it does
/// nothing, and copying leaves it out.
export function macrosBlockPlugin(): Plugin {
  return new Plugin({
    key: new PluginKey("macros block"),
    appendTransaction: (trs, old, state) => {
      if (!trs.some((t) => t.docChanged)) return null;
      return blockPutBack(trs, old, state) ?? blockInPlace(state);
    },
    props: { handleKeyDown: backspaceAfterBlock, transformCopied: withoutBlock },
  });
}

/// The macros plugin. `library` is the page's library unless a test hands
/// another; `copyIn` false (read-only previews) never changes the document.
export function macrosPlugin(library: MacroLibraryStore = macroLibrary, opts: { copyIn?: boolean } = {}): Plugin<MacrosState> {
  const copyIn = opts.copyIn ?? true;
  return new Plugin<MacrosState>({
    key: macrosKey,
    state: {
      init: (_c, state) => readState(state.doc, library),
      // The definitions are the preamble (the document's attributes, whose
      // change always counts), the macro blocks and the library: a change
      // whose blocks hold no macro block, before or after it, keeps them
      // while the library reads as it did.
      apply: (tr, old, _before, after) => {
        const reread = tr.getMeta(macrosKey)?.library || (tr.docChanged && (changeTouches(tr, isMacros, { beside: false }) || !old.source.endsWith(`\n\u0000\n${library.read().source}`)));
        if (!reread) return old;
        const next = readState(after.doc, library);
        return next.source === old.source ? old : next;
      },
    },
    appendTransaction: (trs, _old, state) => {
      if (!copyIn || !trs.some((t) => t.docChanged)) return null;
      if (trs.every((t) => t.getMeta(macrosKey)?.library)) return null;
      const libDefs = macroSetOf(library.read().source).definitions;
      if (!libDefs.length) return null;
      const used = new Set<string>();
      for (const t of trs) {
        if (!t.docChanged) continue;
        t.mapping.maps.forEach((map, i) => {
          const rest = t.mapping.slice(i + 1);
          map.forEach((_a, _b, from, to) => {
            const f = rest.map(from, -1), e = rest.map(to, 1);
            if (e > state.doc.content.size) return;
            for (const tex of formulaTexts(state.doc, f, e)) for (const n of usedNames(tex)) used.add(n);
          });
        });
      }
      return copyInTransaction(state, libraryNeeds(used, libDefs, definedNames(state)));
    },
    view: (view) => {
      if (!copyIn) return {};
      // On opening and whenever the library changes, the whole document is scanned.
      const scanAll = () => {
        if (view.isDestroyed) return;
        const libDefs = macroSetOf(library.read().source).definitions;
        const used = new Set<string>();
        if (libDefs.length) for (const tex of formulaTexts(view.state.doc, 0, view.state.doc.content.size)) for (const n of usedNames(tex)) used.add(n);
        const tr = copyInTransaction(view.state, libraryNeeds(used, libDefs, definedNames(view.state)));
        view.dispatch(tr ?? view.state.tr.setMeta(macrosKey, { library: true }).setMeta("addToHistory", false));
      };
      queueMicrotask(() => { if (libraryHas(library)) scanAll(); });
      const stop = library.watch(() => queueMicrotask(scanAll));
      return { destroy: () => void stop() };
    },
  });
}

const libraryHas = (library: MacroLibraryStore) => library.read().source.trim().length > 0;
