/// Previews of commands: a small sample document, the place the caret is
/// put or the words selected, and the command's own run applied to that
/// state, so that a preview shows what the command really does.
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection, type EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { t, textKey } from "../language/uiLanguage";

/// The passage the samples are made of, in the interface language.
export const sampleTexts = Object.freeze({
  first: textKey("Every convergent sequence is bounded."),
  second: textKey("The converse is false, as the sequence of signs shows."),
  word: textKey("convergent"),
});

/// A document scene: the sample, where the caret goes (after the first
/// `caret` text, or at its end with `atEnd`) or which words are selected
/// (`select`; `across` selects from there to the end of the document).
export interface DocumentScene {
  readonly kind: "document";
  readonly doc: PMNode;
  readonly caret?: string;
  readonly select?: string;
  readonly atEnd?: boolean;
  readonly across?: boolean;
}

/// The timings of a document scene's loop, in milliseconds: rest, the
/// caret or selection shown, the "press", and the result shown.
export const previewTimings = Object.freeze({ rest: 420, caret: 460, press: 300, result: 1700 });

type Block = { type: string; attrs?: Record<string, unknown>; content?: unknown[] };

const para = (text: string, attrs?: Record<string, unknown>): Block => ({ type: "paragraph", ...(attrs ? { attrs } : {}), content: [{ type: "text", text }] });
const docOf = (...blocks: Block[]) => schema.nodeFromJSON({ type: "doc", content: blocks });

/// The sentence a scene uses: translated, except for the scenes that are
/// about the letters or the direction of the English sentence itself.
function sentence(id: string): { first: string; second: string; word: string } {
  const english = ["case.", "dir.", "align.", "mark.family.", "mark.noun"].some((p) => id.startsWith(p));
  const tr = (key: string) => (english ? key : t(key));
  return { first: tr(sampleTexts.first), second: tr(sampleTexts.second), word: tr(sampleTexts.word) };
}

type SceneMaker = (id: string) => DocumentScene | null;

/// Scenes by id or prefix; the longest matching prefix wins.
const scenes: readonly (readonly [string, SceneMaker])[] = [
  ["mark.", (id) => {
    const s = sentence(id);
    return { kind: "document", doc: docOf(para(s.first), para(s.second)), select: s.word };
  }],
  ["case.", (id) => {
    const s = sentence(id);
    // Lowercasing starts from the word in capitals.
    const word = id === "case.lower" ? s.word.toUpperCase() : s.word;
    return { kind: "document", doc: docOf(para(s.first.replace(s.word, word)), para(s.second)), select: word };
  }],
  ["format.clear", (id) => {
    const s = sentence(id);
    const at = s.first.indexOf(s.word);
    const marked = { type: "paragraph", content: [
      { type: "text", text: s.first.slice(0, at) },
      { type: "text", text: s.word, marks: [{ type: "strong" }, { type: "em" }] },
      { type: "text", text: s.first.slice(at + s.word.length) },
    ] };
    return { kind: "document", doc: docOf(marked, para(s.second)), select: s.word };
  }],
  ["align.", (id) => {
    const s = sentence(id);
    // From another alignment than the one applied.
    const from = id === "align.center" ? "right" : "center";
    return { kind: "document", doc: docOf(para(s.first, { align: from }), para(s.second)), caret: s.word };
  }],
  ["dir.", (id) => {
    const s = sentence(id);
    const from = id === "dir.rtl" ? "ltr" : "rtl";
    return { kind: "document", doc: docOf(para(s.first, { dir: from }), para(s.second)), caret: s.word };
  }],
  ["indent.", (id) => {
    const s = sentence(id);
    // Outdenting starts from an indented paragraph.
    const attrs = id === "indent.out" ? { indent: 2 } : undefined;
    return { kind: "document", doc: docOf(para(s.first, attrs), para(s.second)), caret: s.word };
  }],
  ["layout.", (id) => {
    const s = sentence(id);
    // A paragraph shows another layout before Standard is applied.
    const first = id === "layout.Standard" ? para(s.first, { layout: "Abstract" }) : para(s.first);
    return { kind: "document", doc: docOf(first, para(s.second)), caret: s.word };
  }],
  ["table.", () => {
    // A table of the sequence's first terms, the caret in its first term.
    const cell = (text: string, header = false) => ({ type: header ? "table_header" : "table_cell", content: [para(text)] });
    const row = (...cells: unknown[]) => ({ type: "table_row", content: cells });
    const table = { type: "table", content: [row(cell("n", true), cell("aₙ", true)), row(cell("1"), cell("−1")), row(cell("2"), cell("1"))] };
    return { kind: "document", doc: docOf(table as Block), caret: "−1" };
  }],
  ["list.label.", (id) => {
    const s = sentence(id);
    // From another numbering than the one applied.
    const from = id === "list.label.decimal" ? "roman" : "decimal";
    const item = (text: string) => ({ type: "list_item", content: [para(text)] });
    return { kind: "document", doc: docOf({ type: "ordered_list", attrs: { label: from }, content: [item(s.first), item(s.second)] }), caret: s.word };
  }],
  ["insert.lineBreak", (id) => {
    const s = sentence(id);
    return { kind: "document", doc: docOf(para(`${s.first} ${s.second}`)), caret: s.first };
  }],
];

/// The preview scene of the command with `id`, or null when it has none.
export function commandPreview(id: string): DocumentScene | null {
  let best: readonly [string, SceneMaker] | null = null;
  for (const entry of scenes) {
    const [key] = entry;
    const fits = key.endsWith(".") ? id.startsWith(key) : id === key;
    if (fits && (!best || key.length > best[0].length)) best = entry;
  }
  return best ? best[1](id) : null;
}

/// Where `text` first starts and ends in the document, by positions.
function findText(doc: PMNode, text: string): { from: number; to: number } | null {
  let found: { from: number; to: number } | null = null;
  doc.descendants((node, pos) => {
    if (found || !node.isTextblock) return !found;
    const at = node.textContent.indexOf(text);
    if (at < 0) return false;
    // Text positions inside a plain textblock run one by one from its start.
    let offset = 0;
    node.forEach((child, childOffset) => {
      if (found || !child.isText) return;
      const local = at - offset;
      if (local >= 0 && local + text.length <= child.text!.length) found = { from: pos + 1 + childOffset + local, to: pos + 1 + childOffset + local + text.length };
      offset += child.text!.length;
    });
    return false;
  });
  return found;
}

/// The scene's state with its caret or selection put in place.
export function sceneSelection(state: EditorState, scene: DocumentScene): EditorState {
  const { doc } = state;
  if (scene.atEnd) return state.apply(state.tr.setSelection(TextSelection.atEnd(doc)));
  const text = scene.select ?? scene.caret;
  const place = text === undefined ? null : findText(doc, text);
  if (!place) return state;
  const from = place.from;
  const to = scene.select !== undefined ? (scene.across ? TextSelection.atEnd(doc).from : place.to) : place.to;
  const sel = scene.select !== undefined ? TextSelection.create(doc, from, to) : TextSelection.create(doc, place.to);
  return state.apply(state.tr.setSelection(sel));
}
