/// The drawn directions: every entry of the document's direction map drawn
/// as a `dir` attribute on its element (never the browser's own "auto",
/// which answers differently for letterless blocks, lists and captions);
/// the automatic direction of the line being typed in; and, in Gecko only,
/// the end marker that keeps a right-to-left line's end in place.
///
/// The blocks, lists and tables are drawn by node views of their own that
/// write `dir` themselves, and after a change only on the blocks the change
/// reached or turned. A node decoration on every block would have the view
/// compare a thousand of them with every block of a long document on each
/// key. Types drawn by another plugin's node view keep the decoration.
import { DOMSerializer, type Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Mapping } from "prosemirror-transform";
import { Decoration, DecorationSet, type EditorView, type NodeView, type NodeViewConstructor } from "prosemirror-view";
import { schema } from "../document/schema";
import { hasStrongLetter, isRtlLetter, type TextDir } from "../language/letters";
import { directionMap, ownText, type DirectionMap } from "../document/directionMap";
import { layoutGroups } from "../document/tables";
import { pageTypingDirection, type TypingDirection } from "./typingDirection";
import { changedSpan, differingRange } from "../document/changeTouches";
import { letSkipDrawing, markTextOnly } from "./skipPermits";
import { namedView } from "../document/nodeViewRegistry";

/// The plugin's key.
export const directionKey = new PluginKey<Drawn>("tessarel-direction");

/// What the plugin is given; the page's own clock and typing direction when absent.
export interface DirectionPluginOptions {
  now?: () => number;
  typing?: TypingDirection;
  /// Whether the end marker is drawn; true only in Gecko when absent.
  endMarker?: boolean;
}

/// Where the end marker goes: the end position of every right-to-left text
/// block whose last character is not right to left (a formula, a digit, a
/// Latin word at the end). An empty block has nothing to hold in place.
export function endMarkerPlaces(doc: PMNode): number[] {
  const map = directionMap(doc);
  const out: number[] = [];
  for (const [pos, dir] of map.dirs) {
    if (dir !== "rtl") continue;
    const node = doc.nodeAt(pos);
    if (!node || !node.isTextblock || node.childCount === 0) continue;
    const last = node.lastChild!;
    let rtlEnd = false;
    if (last.isText) {
      const chars = [...last.text!];
      rtlEnd = isRtlLetter(chars[chars.length - 1].codePointAt(0)!);
    }
    if (!rtlEnd) out.push(pos + node.nodeSize - 1);
  }
  return out.sort((a, b) => a - b);
}

const listLayouts: ReadonlySet<string> = new Set(layoutGroups.find((g) => g.id === "lists")?.layouts ?? []);

// Changes that are not the user typing here: they never turn a line.
function notTyping(tr: Transaction): boolean {
  const ui = tr.getMeta("uiEvent");
  return tr.getMeta("history$") !== undefined || ui === "paste" || ui === "drop" || tr.getMeta("addToHistory") === false ||
    tr.getMeta("tessarel-remote") !== undefined || tr.getMeta(directionKey) !== undefined;
}

/// The `dir` the block being typed in should take after `trs`, as a
/// transaction, or null: an empty or letterless line takes a typed direction
/// that is counting; a line that just got its first strong letter goes back
/// to "auto" so its letters decide.
export function followTyping(trs: readonly Transaction[], old: EditorState, state: EditorState, typed: TextDir | null): Transaction | null {
  if (!trs.some((tr) => tr.docChanged) || trs.some(notTyping)) return null;
  const $head = state.selection.$head;
  let depth = -1;
  for (let d = $head.depth; d >= 0; d--) {
    const n = $head.node(d);
    if (n.isTextblock && "dir" in n.attrs) {
      depth = d;
      break;
    }
  }
  if (depth < 0) return null;
  const block = $head.node(depth);
  const pos = $head.before(depth);
  const text = ownText(block);
  let want: string | null = null;
  if (!hasStrongLetter(text)) {
    const listed = block.type.name === "paragraph" &&
      ((depth > 0 && $head.node(depth - 1).type.name === "list_item") || listLayouts.has(block.attrs.layout));
    if (typed && typed !== block.attrs.dir && !listed) want = typed;
  } else if (block.attrs.dir !== "auto") {
    const back = new Mapping();
    for (const tr of trs) back.appendMapping(tr.mapping);
    const oldPos = back.invert().map(pos + 1, -1);
    const $old = old.doc.resolve(Math.min(Math.max(oldPos, 0), old.doc.content.size));
    if ($old.parent.isTextblock && !hasStrongLetter(ownText($old.parent))) want = "auto";
  }
  if (want === null) return null;
  return state.tr.setNodeAttribute(pos, "dir", want).setMeta(directionKey, "follow").setMeta("addToHistory", true);
}

function isGecko(): boolean {
  return typeof navigator !== "undefined" && /gecko\/\d/i.test(navigator.userAgent) && !/like gecko/i.test(navigator.userAgent);
}

const endMarkerWidget = (at: number) =>
  Decoration.widget(at, () => {
    const mark = document.createElement("span");
    mark.className = "bidi-end";
    mark.textContent = "\u200f";
    return mark;
  }, { side: 1, key: "bidi-end", ignoreSelection: true });

// The types that take a direction; those drawn by another plugin's node
// view (the reference list, formulas, tables) are left to their own views.
const drawnElsewhere: ReadonlySet<string> = new Set(["bibliography", "math_inline", "math_display", "table"]);
const directed: ReadonlySet<string> = new Set(
  Object.values(schema.nodes)
    .filter((t) => (t.isTextblock && t.name !== "code_block") || ["bullet_list", "ordered_list", "list_item", "table", "box"].includes(t.name))
    .map((t) => t.name)
    .filter((name) => !drawnElsewhere.has(name)),
);

/// A block, list or table drawn as its schema draws it, with the direction
/// of the document's direction map on its element. Its `dir` and its style
/// (where the page skips drawing a block far from the view) are the view's
/// own business: changing them is no change of the document.
class DirectedView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement | null;
  private node: PMNode;

  constructor(node: PMNode, view: EditorView, getPos: () => number | undefined) {
    const drawn = DOMSerializer.renderSpec(view.dom.ownerDocument, node.type.spec.toDOM!(node));
    this.dom = drawn.dom as HTMLElement;
    this.contentDOM = drawn.contentDOM ?? null;
    const pos = getPos();
    const dir = pos === undefined ? undefined : directionMap(view.state.doc).dirs.get(pos);
    if (dir) this.dom.setAttribute("dir", dir);
    letSkipDrawing(this.dom);
    this.node = node;
    markTextOnly(this.dom, node);
  }

  // As a view without a node view of its own updates, keeping the class
  // that tells a block of text only (an edit may add a formula or a note).
  update(node: PMNode): boolean {
    if (!node.sameMarkup(this.node)) return false;
    this.node = node;
    markTextOnly(this.dom, node);
    return true;
  }

  ignoreMutation(m: ViewMutationRecord): boolean {
    if (m.type === "attributes" && m.target === this.dom && (m.attributeName === "dir" || m.attributeName === "style")) return true;
    // As a view without a node view of its own answers.
    return !this.contentDOM && m.type !== "selection";
  }
}

type ViewMutationRecord = MutationRecord | { type: "selection"; target: Node };

const directedView: NodeViewConstructor = namedView("direction", (node, view, getPos) => new DirectedView(node, view, getPos));
const directedViews: Record<string, NodeViewConstructor> = Object.fromEntries([...directed].map((name) => [name, directedView]));

/// The part of the new document a change between two documents covers, as
/// whole top-level blocks, and how far what follows it moved; null when
/// the documents hold the same content.
function changedBlocks(before: PMNode, doc: PMNode): { from: number; to: number; shift: number } | null {
  const differ = differingRange(before, doc);
  if (!differ) return null;
  const hi = Math.min(doc.content.size, differ.toB);
  const $from = doc.resolve(Math.min(differ.from, hi));
  const $to = doc.resolve(hi);
  return {
    from: $from.depth > 0 ? $from.before(1) : $from.pos,
    to: $to.depth > 0 ? $to.after(1) : $to.pos,
    shift: doc.content.size - before.content.size,
  };
}

/// Writes the directions of `view`'s document on the elements of the node
/// views: on every block of the changed top-level blocks, and elsewhere on
/// the blocks whose direction turned (a letterless block follows the text
/// before it). Elements that already show their direction are not touched.
/// Without `prev` every block is written: a view given a new state with the
/// same plugins (a file opened into a tab) keeps the elements of blocks of
/// the same kind, with the directions their old text had.
function writeDirections(view: EditorView, prev: EditorState | null): void {
  const doc = view.state.doc;
  if (prev && doc === prev.doc) return;
  const map = directionMap(doc);
  const before = prev ? directionMap(prev.doc) : map;
  if (prev && map === before) return;
  // A change of the document's settings alone (its faces, its margins)
  // keeps every block where it was: only the blocks whose direction it
  // turned are written, as for any change elsewhere.
  const whole = !prev || map.base !== before.base;
  const span = whole ? { from: 0, to: doc.content.size, shift: 0 } : changedBlocks(prev.doc, doc);
  const from = span ? span.from : -1;
  const to = span ? span.to : -1;
  const shift = span ? span.shift : 0;
  for (const [pos, dir] of map.dirs.turned(before.dirs, from, to, shift)) {
    const node = doc.nodeAt(pos);
    if (!node || !directed.has(node.type.name)) continue;
    const el = view.nodeDOM(pos);
    if (el instanceof HTMLElement && el.getAttribute("dir") !== dir) el.setAttribute("dir", dir);
  }
}

/// What the plugin keeps: the direction map it drew and its decorations
/// (the end markers, and the directions of types drawn by other views).
interface Drawn {
  map: DirectionMap;
  set: DecorationSet;
}

/// Every node the direction map gives a direction, with its place and
/// direction, in document order: found in one walk down the blocks (the map
/// looks inside no text block and no program), where looking each up by its
/// place would walk the blocks before it, the square of a long document's
/// blocks for a change of its settings.
function directedNodes(doc: PMNode, map: DirectionMap): { pos: number; node: PMNode; dir: TextDir }[] {
  const out: { pos: number; node: PMNode; dir: TextDir }[] = [];
  doc.descendants((node, pos) => {
    const dir = map.dirs.get(pos);
    if (dir) out.push({ pos, node, dir });
    return !node.isTextblock && node.type.name !== "code_block";
  });
  return out;
}

function drawAll(doc: PMNode, endMarker: boolean): Drawn {
  const map = directionMap(doc);
  const decos: Decoration[] = [];
  for (const { pos, node, dir } of directedNodes(doc, map)) {
    if (!directed.has(node.type.name)) decos.push(Decoration.node(pos, pos + node.nodeSize, { dir }));
  }
  if (endMarker) for (const at of endMarkerPlaces(doc)) decos.push(endMarkerWidget(at));
  return { map, set: DecorationSet.create(doc, decos) };
}

/// The decorations after a change, from those before: the blocks the change
/// replaced are drawn anew, and elsewhere only the blocks whose direction
/// turned (a letterless block follows the text before it).
function drawChange(before: Drawn, tr: Transaction, endMarker: boolean): Drawn {
  const doc = tr.doc;
  // The end marker follows every right-to-left block's last letter, and the
  // document's attributes may name its language: both are drawn whole.
  if (endMarker || tr.before.attrs !== doc.attrs) return drawAll(doc, endMarker);
  const span = changedSpan(tr);
  if (!span) return { map: directionMap(doc), set: before.set.map(tr.mapping, doc) };
  const lo = span.from;
  const hi = span.to;
  // The top-level blocks the change replaced, in the new document.
  const $from = doc.resolve(lo);
  const $to = doc.resolve(hi);
  const from = $from.depth > 0 ? $from.before(1) : lo;
  const to = $to.depth > 0 ? $to.after(1) : hi;
  const shift = doc.content.size - tr.before.content.size;
  const map = directionMap(doc);
  let set = before.set.map(tr.mapping, doc);
  const stale: Decoration[] = set.find(from, to).filter((d) => d.from < to && d.to > from);
  const fresh: Decoration[] = [];
  for (const [pos, dir, inside] of map.dirs.turned(before.map.dirs, from, to, shift)) {
    const node = doc.nodeAt(pos);
    if (!node || directed.has(node.type.name)) continue;
    if (!inside) stale.push(...set.find(pos, pos + node.nodeSize).filter((d) => d.from === pos && d.to === pos + node.nodeSize));
    fresh.push(Decoration.node(pos, pos + node.nodeSize, { dir }));
  }
  if (stale.length > 0) set = set.remove(stale);
  if (fresh.length > 0) set = set.add(doc, fresh);
  return { map, set };
}

/// The direction plugin: the drawn directions, the automatic direction of the typed
/// line, and the page-wide key listener that notes the typed direction.
export function directionPlugin(options: DirectionPluginOptions = {}): Plugin {
  const now = options.now ?? (() => Date.now());
  const typing = options.typing ?? pageTypingDirection;
  const endMarker = options.endMarker ?? isGecko();
  return new Plugin<Drawn>({
    key: directionKey,
    state: {
      init: (_, state) => drawAll(state.doc, endMarker),
      apply: (tr, drawn) => (tr.docChanged ? drawChange(drawn, tr, endMarker) : drawn),
    },
    props: {
      decorations(state) {
        return directionKey.getState(state)?.set;
      },
      nodeViews: directedViews,
    },
    appendTransaction: (trs, old, state) => followTyping(trs, old, state, typing.current(now())),
    view: (view) => {
      const win = view.dom.ownerDocument.defaultView;
      // Before the editor sees the key, so the line turns with this very key.
      const onKey = (e: KeyboardEvent) => {
        const target = e.target instanceof Element ? e.target : null;
        if (target?.closest(".math-inline, .math-display, .math-editor")) {
          typing.forget();
          return;
        }
        typing.note(e, now());
      };
      win?.addEventListener("keydown", onKey, true);
      writeDirections(view, null);
      return {
        update: (v: EditorView, prev: EditorState) => writeDirections(v, prev),
        destroy: () => win?.removeEventListener("keydown", onKey, true),
      };
    },
  });
}
