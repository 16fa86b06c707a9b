/// Writing a footnote at the foot of its page: while the caret is in a
/// footnote whose note stands at the foot, the footnote's own editable text
/// is laid over the copy at the foot (same place, width and type), so that
/// what the user writes there is the document's footnote. Presses on a page
/// note put the caret at that place in its footnote; "Go to the text" goes
/// back to the mark; the keys that move past the footnote's edges leave it.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { flashPlace } from "../navigation/navFlash";
import { whenPagesSettle } from "./pagination";
import { readSetting } from "../document/settings";
import { pageZoomOf } from "./measureBlocks";

export const footWritingKey = new PluginKey("tessarel-foot-writing");

// The drawn caret listens for this to follow a caret whose text moved.
const caretMoved = "tessarel-caret-moved";

/// Whether `view`'s page sets footnotes at the foot.
export function footMode(view: EditorView): boolean {
  const page = view.dom as HTMLElement;
  // The page reads as the document before until its next layout.
  return footAtFoot(view.state) && page.dataset.footnotes === "foot" && !page.classList.contains("free-writing");
}

// Whether the document sets its footnotes at the pages' feet.
function footAtFoot(state: EditorState): boolean {
  return readSetting(state.doc.attrs, "footnotes") === "foot" && readSetting(state.doc.attrs, "columns") === 1;
}

/// The footnote holding the selection's head: its position and node.
export function footnoteAt(state: EditorState): { pos: number; node: PMNode } | null {
  const $head = state.selection.$head;
  for (let d = $head.depth; d > 0; d--) {
    if ($head.node(d).type.name === "footnote") return { pos: $head.before(d), node: $head.node(d) };
  }
  return null;
}

/// The document position inside the footnote at `pos` that lies `offset`
/// characters into its text (other inline nodes count as one character).
export function positionInNote(note: PMNode, pos: number, offset: number): number {
  let left = Math.max(0, offset);
  let at = pos + 1;
  for (let i = 0; i < note.childCount; i++) {
    const child = note.child(i);
    const size = child.isText ? child.text!.length : 1;
    if (left <= size) return at + (child.isText ? left : left === 0 ? 0 : child.nodeSize);
    left -= size;
    at += child.nodeSize;
  }
  return pos + note.nodeSize - 1;
}

// The characters of `body` before the point (node, offset) within it.
function textOffset(body: Element, node: Node, offset: number): number {
  const range = body.ownerDocument.createRange();
  range.setStart(body, 0);
  range.setEnd(node, offset);
  return range.toString().length;
}

// Where a press at (x, y) falls in the text of a copy's body, or null.
function pointInBody(body: Element, x: number, y: number): number | null {
  const doc = body.ownerDocument as Document & { caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null };
  const at = doc.caretPositionFromPoint?.(x, y);
  if (at && body.contains(at.offsetNode)) return textOffset(body, at.offsetNode, at.offset);
  const range = doc.caretRangeFromPoint?.(x, y);
  if (range && body.contains(range.startContainer)) return textOffset(body, range.startContainer, range.startOffset);
  return null;
}

class FootWritingView {
  private frame: number | null = null;
  private placed = "";
  // The footnote body last laid over a copy.
  private body: HTMLElement | null = null;
  // Whether a page note was last marked as the one written.
  private marked = false;

  // Presses on the notes are taken before the editor's own press rules,
  // which would place the caret in the text beside the gap.
  private readonly onPress = (event: MouseEvent) => {
    if (onPress(this.view, event)) event.stopImmediatePropagation();
  };

  constructor(private readonly view: EditorView) {
    view.dom.addEventListener("mousedown", this.onPress, true);
    this.schedule();
  }

  update(view: EditorView, before: EditorState): void {
    this.place();
    this.schedule();
    // Footnotes turned to the foot or back (or the columns changed) while
    // the caret is in one: the note has moved, so the caret is shown again
    // once the pages stand.
    if (before.doc.attrs !== view.state.doc.attrs && footAtFoot(before) !== footAtFoot(view.state) && footnoteAt(view.state)) {
      whenPagesSettle(view, () => {
        if (footnoteAt(view.state)) view.dispatch(view.state.tr.scrollIntoView());
      });
    }
  }

  destroy(): void {
    this.view.dom.removeEventListener("mousedown", this.onPress, true);
    if (this.frame !== null) cancelAnimationFrame(this.frame);
  }

  // The pages are laid out again in the frames after a change: the overlay
  // follows the copy there, and once they settle.
  private schedule(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = requestAnimationFrame(() => {
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        this.place();
      });
    });
    whenPagesSettle(this.view, () => this.place());
  }

  /// Lays the footnote being written over its copy at the foot.
  place(): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const at = footnoteAt(view.state);
    // Outside a footnote, with nothing laid over a copy before, there is
    // nothing to undo: a key in the text does not search the whole page.
    if (!at && !this.body && !this.marked) {
      this.placed = "";
      return;
    }
    this.marked = false;
    page.querySelectorAll(".page-note.edited").forEach((n) => n.classList.remove("edited"));
    const el = at ? page.querySelector<HTMLElement>(".inset-footnote.at-foot") : null;
    const body = el?.querySelector<HTMLElement>(":scope > .inset-body");
    const note = at && body && footMode(view) ? page.querySelector<HTMLElement>(`.page-note[data-pos="${at.pos}"]`) : null;
    const copy = note?.querySelector<HTMLElement>(".page-note-body") ?? null;
    // A body no longer written at the foot is drawn as the page draws it.
    if (this.body && (this.body !== body || !copy)) {
      this.body.removeAttribute("style");
      this.body.dir = "auto";
      this.body = null;
    }
    if (!at || !body || !note || !copy) {
      this.placed = "";
      return;
    }
    note.classList.add("edited");
    this.marked = true;
    const zoom = pageZoomOf(page);
    const origin = page.getBoundingClientRect();
    const box = note.getBoundingClientRect();
    const rtl = getComputedStyle(note).direction === "rtl";
    // Where the copy's text begins on its first line: after the mark.
    const lines = copy.getClientRects();
    const first = lines.length > 0 ? lines[0] : copy.getBoundingClientRect();
    const indent = rtl ? box.right - first.right : first.left - box.left;
    const cs = getComputedStyle(copy);
    // Written only when changed: every write is a change the editor sees.
    const style = body.style as unknown as Record<string, string>;
    const put = (name: string, value: string) => {
      if (style[name] !== value) style[name] = value;
    };
    put("left", `${(box.left - origin.left) / zoom}px`);
    put("width", `${box.width / zoom}px`);
    put("fontFamily", cs.fontFamily);
    put("fontSize", cs.fontSize);
    put("fontWeight", cs.fontWeight);
    put("fontStyle", cs.fontStyle);
    put("lineHeight", cs.lineHeight);
    put("letterSpacing", cs.letterSpacing);
    put("wordSpacing", cs.wordSpacing);
    put("color", cs.color);
    put("textAlign", getComputedStyle(note).textAlign);
    const empty = at.node.content.size === 0;
    put("textIndent", empty ? "" : `${indent / zoom}px`);
    put("paddingInlineStart", empty ? `${indent / zoom}px` : "");
    const dir = empty ? (rtl ? "rtl" : "ltr") : "auto";
    if (body.dir !== dir) body.dir = dir;
    // The first line's top as the copy's: a last correction of where the
    // body's own line box puts its text.
    const base = (box.top - origin.top) / zoom;
    if (!style.top) put("top", `${base}px`);
    const drawn = body.getClientRects()[0];
    const current = parseFloat(style.top);
    const top = drawn && lines.length > 0 ? current + (lines[0].top - drawn.top) / zoom : base;
    if (Math.abs(top - current) > 0.5) put("top", `${top}px`);
    this.body = body;
    const now = [style.left, style.top, style.width, style.textIndent].join("|");
    if (now !== this.placed) {
      this.placed = now;
      window.dispatchEvent(new CustomEvent(caretMoved));
    }
  }
}

// Puts the caret at the footnote at `pos`, `offset` characters into its
// text (its end when null).
function enterNote(view: EditorView, pos: number, offset: number | null): boolean {
  const note = view.state.doc.nodeAt(pos);
  if (note?.type.name !== "footnote") return false;
  const at = offset === null ? pos + note.nodeSize - 1 : positionInNote(note, pos, offset);
  view.focus();
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)));
  return true;
}

/// "Go to the text": the caret right after the footnote's mark, the scroll
/// kept, the block flashed.
export function goToMark(view: EditorView, pos: number): boolean {
  const note = view.state.doc.nodeAt(pos);
  if (note?.type.name !== "footnote") return false;
  const pane = view.dom.closest(".editor-wrap");
  const kept = pane?.scrollTop ?? 0;
  const after = pos + note.nodeSize;
  const $after = view.state.doc.resolve(after);
  const block = $after.depth > 0 ? { from: $after.before(1), to: $after.after(1) } : { from: pos, to: after };
  const tr = view.state.tr.setSelection(TextSelection.create(view.state.doc, after));
  view.focus();
  view.dispatch(flashPlace(tr, block.from, block.to));
  if (pane) pane.scrollTop = kept;
  return true;
}

function onPress(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0 && event.button !== 2) return false;
  const target = event.target instanceof Element ? event.target : null;
  const note = target?.closest<HTMLElement>(".page-note");
  if (!note || !footMode(view)) return false;
  const pos = Number(note.dataset.pos);
  if (!Number.isFinite(pos)) return false;
  event.preventDefault();
  if (target!.closest(".page-note-go")) return goToMark(view, pos);
  let offset: number | null = null;
  if (target!.closest(".page-note-mark")) offset = 0;
  else {
    const body = note.querySelector(".page-note-body");
    if (body) {
      const box = body.getBoundingClientRect();
      if (event.clientY >= box.top && event.clientY <= box.bottom) offset = pointInBody(body, event.clientX, event.clientY);
    }
  }
  if (!enterNote(view, pos, offset)) return false;
  if (event.button === 0) dragInNote(view, pos, view.state.selection.head);
  return true;
}

// A press held and dragged on a note selects within that footnote: its text
// is laid over the copy once the caret is in it, so the pointer reads the
// footnote's own positions; the selection never leaves the footnote.
function dragInNote(view: EditorView, pos: number, anchor: number): void {
  const doc = view.dom.ownerDocument;
  const move = (e: MouseEvent) => {
    const note = view.state.doc.nodeAt(pos);
    if (note?.type.name !== "footnote") return;
    // The written text over the copy, else the copy itself; below or past
    // the note's text, its end.
    const bodies = [view.dom.querySelector(".inset-footnote.at-foot > .inset-body"), view.dom.querySelector(`.page-note[data-pos="${pos}"] .page-note-body`)];
    let offset: number | null = null;
    for (const body of bodies) if (offset === null && body) offset = pointInBody(body, e.clientX, e.clientY);
    const head = offset === null ? pos + note.nodeSize - 1 : positionInNote(note, pos, offset);
    const sel = view.state.selection;
    if (sel.anchor === anchor && sel.head === head) return;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, anchor, head)));
  };
  const up = () => {
    doc.removeEventListener("mousemove", move, true);
    doc.removeEventListener("mouseup", up, true);
  };
  doc.addEventListener("mousemove", move, true);
  doc.addEventListener("mouseup", up, true);
}

// At the start of a block whose previous block ends with a footnote, the
// key that moves back lands at that block's end, after the footnote: its
// text is set at the foot, and the browser would put the caret in it.
function backOverFootnote(view: EditorView, key: string): boolean {
  const $head = view.state.selection.$head;
  if ($head.depth === 0 || !$head.parent.isTextblock || $head.parentOffset !== 0) return false;
  const block = view.nodeDOM($head.before());
  const dir = block instanceof HTMLElement ? getComputedStyle(block).direction : "ltr";
  if (key !== (dir === "rtl" ? "ArrowRight" : "ArrowLeft")) return false;
  const before = Selection.findFrom(view.state.doc.resolve($head.before()), -1, true);
  if (!(before instanceof TextSelection) || before.$head.nodeBefore?.type.name !== "footnote" || before.$head.parentOffset !== before.$head.parent.content.size) return false;
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, before.head)));
  return true;
}

function onKey(view: EditorView, event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey || !footMode(view)) return false;
  const at = footnoteAt(view.state);
  const sel = view.state.selection;
  if (!sel.empty) return false;
  if (!at) return event.shiftKey ? false : backOverFootnote(view, event.key);
  const start = at.pos + 1;
  const end = at.pos + at.node.nodeSize - 1;
  const dir = at.node.textContent ? (getComputedStyle(view.dom.querySelector(".inset-footnote.at-foot > .inset-body") ?? view.dom).direction) : (view.dom.querySelector<HTMLElement>(`.page-note[data-pos="${at.pos}"]`)?.dir ?? "ltr");
  const forward = event.key === (dir === "rtl" ? "ArrowLeft" : "ArrowRight");
  const back = event.key === (dir === "rtl" ? "ArrowRight" : "ArrowLeft");
  const set = (pos: number) => {
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)));
    return true;
  };
  if (event.shiftKey) return false;
  if (forward && sel.head === end) return set(at.pos + at.node.nodeSize);
  if (back && sel.head === start) {
    const pane = view.dom.closest(".editor-wrap");
    const kept = pane?.scrollTop ?? 0;
    set(at.pos);
    if (pane) pane.scrollTop = kept;
    return true;
  }
  if (back && sel.head === end && end > start) {
    const before = view.state.doc.resolve(end).nodeBefore;
    return set(before && !before.isText ? end - before.nodeSize : end - 1);
  }
  if (event.key === "Delete" && sel.head === end) return true;
  return false;
}

/// The plugin of writing footnotes at the foot.
export function footWritingPlugin(): Plugin {
  return new Plugin({
    key: footWritingKey,
    props: {
      decorations(state) {
        const at = footnoteAt(state);
        return at ? DecorationSet.create(state.doc, [Decoration.node(at.pos, at.pos + at.node.nodeSize, { class: "at-foot" })]) : null;
      },
      handleKeyDown: (view, event) => onKey(view, event),
    },
    view: (view) => new FootWritingView(view),
  });
}
