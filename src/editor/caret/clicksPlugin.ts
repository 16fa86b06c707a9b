/// The editor's clicks: presses beside the text land by the click rules
/// (`clickRules.ts`); double and triple clicks select a word by the
/// platform's word breaker and a text block; a press in the pane outside
/// the page goes to the nearest place of the text. Every press is counted
/// by its own `detail` (`multiClick.ts`), never by when the page got to it.
/// A drag after a double or triple click extends by words or by blocks, and
/// any selection drag scrolls the pane past its edge (`selectionDrag.ts`).
import { Plugin, PluginKey, TextSelection, type Selection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { landingOf, landingTransaction, type Landing } from "./clickRules";
import { pressCount, takenByHandler, tripleClickSelection } from "./multiClick";
import { beginUnitDrag, watchSelectionDrag } from "./selectionDrag";
import { movesPieces } from "./pointText";

/// The clicks plugin's key.
export const editorClicksKey = new PluginKey("tessarel-editor-clicks");

// A double click that lands where the first click just made a paragraph
// does nothing more: the paragraph made by the last press, forgotten when
// a new single press comes.
interface Made {
  x: number;
  y: number;
}
const made = new WeakMap<EditorView, Made>();

function carryOut(view: EditorView, landing: Landing, extend: boolean, e: MouseEvent): boolean {
  if (landing.kind === "nothing") return true;
  const tr = landingTransaction(view.state, landing, extend);
  if (!tr) return false;
  // No scroll: a press lands where the pointer is, which the user sees; a
  // caret pressed near the pane's foot stays under the pointer rather than
  // the page sliding away beneath it (the scroll margins are for the keys).
  view.dispatch(tr);
  if (landing.kind === "paragraph") made.set(view, { x: e.clientX, y: e.clientY });
  view.focus();
  return true;
}

/// The word (by the platform's word breaker) or the text block around a
/// position, for double and triple clicks; null outside a text block.
export function wordOrBlockAt(view: EditorView, pos: number, clicks: number): { from: number; to: number } | null {
  const $pos = view.state.doc.resolve(pos);
  const block = $pos.parent;
  if (!block.isTextblock) return null;
  const start = $pos.start();
  if (clicks >= 3) return { from: start, to: $pos.end() };
  const text = block.textBetween(0, block.content.size, undefined, "\ufffc");
  const offset = $pos.parentOffset;
  // The text's offsets are the block's, one character per inline object.
  const Seg = (Intl as unknown as { Segmenter?: new (l?: string, o?: { granularity: string }) => { segment(t: string): Iterable<{ segment: string; index: number; isWordLike?: boolean }> } }).Segmenter;
  if (Seg) {
    for (const s of new Seg(undefined, { granularity: "word" }).segment(text)) {
      const end = s.index + s.segment.length;
      if (offset >= s.index && offset < end || (offset === end && end === text.length)) {
        return { from: start + s.index, to: start + end };
      }
    }
    return null;
  }
  let a = offset;
  let b = offset;
  while (a > 0 && /[\p{L}\p{N}\p{M}_]/u.test(text[a - 1])) a--;
  while (b < text.length && /[\p{L}\p{N}\p{M}_]/u.test(text[b])) b++;
  return { from: start + a, to: start + b };
}

// A note's card beside the page is a small editor of its own: presses in
// it are placed by the browser in its text, not by the page's lines.
const blockControls = "button, input, select, textarea, a[href], [role='button'], [role='menu'], [role='menuitem'], [role='slider'], .ui-btn, .figure-sizes, .figure-handle, .figure-code, .note-card, .note-marker";
const controls = "button, input, select, textarea, a[href], [role='button'], [role='slider'], .ui-btn, [contenteditable='true']";

const plain = (e: MouseEvent) => e.button === 0 && !e.ctrlKey && !e.metaKey && !e.altKey;

// A press on the editor landing by the click rules, judged (`act` false)
// or carried out, as the `count`th press in a row.
function landingPress(view: EditorView, pe: MouseEvent, count: number, act: boolean): boolean {
  if (!plain(pe)) return false;
  // A press on a control inside a block (a figure's sizes, its handles) is the control's.
  if (pe.target instanceof Element && pe.target.closest(blockControls)) return false;
  const e = { clientX: pe.clientX, clientY: pe.clientY, target: pe.target, shiftKey: pe.shiftKey, detail: count };
  const last = made.get(view);
  if (count >= 2 && last && Math.hypot(e.clientX - last.x, e.clientY - last.y) < 6) return true;
  const landing = landingOf(view, e, false);
  if (!landing) return false;
  if (!act) return landingTransaction(view.state, landing, e.shiftKey) !== null || landing.kind === "nothing";
  if (!carryOut(view, landing, e.shiftKey, pe)) return false;
  // The press took the browser's own selection by characters with it: on a
  // page that moves pieces the editor drags one by the text drawn under the pointer.
  if (landing.kind === "caret" && !e.shiftKey && count === 1 && movesPieces(view, pe.target instanceof Element ? pe.target : null)) {
    const head = view.state.selection.head;
    beginUnitDrag(view, "text", { from: head, to: head }, pe);
  }
  return true;
}

// A plain double or triple press on the text: whatever a plugin's own
// double- or triple-click handler does with it, else the word (by the
// platform's word breaker) or what ProseMirror's triple click selects.
function multiPress(view: EditorView, e: MouseEvent, count: number): boolean {
  if ((count !== 2 && count !== 3) || !plain(e) || e.shiftKey) return false;
  const target = e.target instanceof Element ? e.target : null;
  if (target?.closest(blockControls)) return false;
  // Inside a formula its own double click holds.
  if (target?.closest(".math-inline, .math-block")) return false;
  const hit = view.posAtCoords({ left: e.clientX, top: e.clientY });
  if (!hit) return false;
  if (takenByHandler(view, count, hit.pos, hit.inside, e)) return true;
  // Inside another block drawn by the page, its own handling holds.
  if (target?.closest("[contenteditable='false']")) return false;
  let selection: Selection | null;
  if (count === 3) selection = tripleClickSelection(view.state, hit.inside);
  else {
    const span = wordOrBlockAt(view, hit.pos, 2);
    selection = span && span.to > span.from ? TextSelection.create(view.state.doc, span.from, span.to) : null;
  }
  if (!selection) return false;
  if (!view.hasFocus()) view.focus();
  if (!view.state.selection.eq(selection)) view.dispatch(view.state.tr.setSelection(selection).setMeta("pointer", true));
  // Dragging on from here extends by whole words or whole blocks.
  if (selection instanceof TextSelection && !selection.empty) beginUnitDrag(view, count === 2 ? "word" : "block", { from: selection.from, to: selection.to }, e);
  return true;
}

class EditorClicks {
  private readonly wrap: HTMLElement | null;
  // A press in the pane outside the page lands as the pointer goes down.
  // What is refused is the default of the mouse press that follows (the
  // browser would take the focus off the editor and start a selection of
  // its own), not the pointer press: refusing that would hold back the
  // press's mouse events from the rest of the page, so a press on the pane,
  // or on the chrome's name that lets presses through to it, would reach
  // no one else.
  private landedOutside = false;
  private readonly onPane = (target: EventTarget | null): target is Element =>
    target instanceof Element && (target === this.wrap || target === this.view.dom.parentElement);
  private readonly outside = (e: PointerEvent) => {
    this.landedOutside = false;
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    if (this.view.dom.contains(e.target) || e.target.closest(controls)) return;
    if (this.view.dom.parentElement && !this.onPane(e.target)) return;
    const landing = landingOf(this.view, { clientX: e.clientX, clientY: e.clientY, target: e.target, shiftKey: e.shiftKey, detail: pressCount(e) }, true);
    this.landedOutside = !!landing && carryOut(this.view, landing, e.shiftKey, e);
  };
  private readonly outsideMouse = (e: MouseEvent) => {
    const landed = this.landedOutside;
    this.landedOutside = false;
    if (landed && e.button === 0 && this.onPane(e.target)) e.preventDefault();
  };
  // The press is judged when the pointer goes down, before a formula's own
  // handler claims it, and carried out on the mouse press that follows,
  // whose default (the browser's own selection) is then refused. The
  // pointer press carries no count, so it is claimed when the rules would
  // take it as a single press or as one of a row; the mouse press, which
  // carries the count, decides.
  private pending = false;
  private readonly inside = (e: PointerEvent) => {
    this.pending = false;
    if (e.pointerType !== "mouse" && e.pointerType !== "pen") return;
    if (!landingPress(this.view, e, 1, false) && !landingPress(this.view, e, 2, false)) return;
    this.pending = true;
    e.stopPropagation();
  };
  private readonly insideMouse = (e: MouseEvent) => {
    const pending = this.pending;
    this.pending = false;
    const count = pressCount(e);
    if (count === 1) made.delete(this.view);
    if ((pending && landingPress(this.view, e, count, true)) || multiPress(this.view, e, count)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };

  private readonly stopDrag: () => void;

  constructor(private readonly view: EditorView) {
    this.wrap = view.dom.closest(".editor-wrap");
    this.wrap?.addEventListener("pointerdown", this.outside);
    this.wrap?.addEventListener("mousedown", this.outsideMouse);
    view.dom.addEventListener("pointerdown", this.inside, true);
    view.dom.addEventListener("mousedown", this.insideMouse, true);
    // After the presses' own handling: a press the rules took starts no drag.
    this.stopDrag = watchSelectionDrag(view, wordOrBlockAt);
  }

  destroy(): void {
    this.stopDrag();
    this.wrap?.removeEventListener("pointerdown", this.outside);
    this.wrap?.removeEventListener("mousedown", this.outsideMouse);
    this.view.dom.removeEventListener("pointerdown", this.inside, true);
    this.view.dom.removeEventListener("mousedown", this.insideMouse, true);
  }
}

/// The clicks plugin.
export function editorClicksPlugin(): Plugin {
  return new Plugin({ key: editorClicksKey, view: (view) => new EditorClicks(view) });
}
