/// The editor's clicks: presses beside the text land by the click rules
/// (`clickRules.ts`); double and triple clicks select a word by the
/// platform's word breaker and a text block; a press in the pane outside
/// the page goes to the nearest place of the text.
import { Plugin, PluginKey, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { landingOf, landingTransaction, type Landing } from "./clickRules";

/// The clicks plugin's key.
export const editorClicksKey = new PluginKey("tessarel-editor-clicks");

// A double click that lands where the first click just made a paragraph
// does nothing more: the first click's paragraph, remembered this long.
const doubleClickMs = 600;

interface Made {
  at: number;
  time: number;
  x: number;
  y: number;
}
const made = new WeakMap<EditorView, Made>();

function carryOut(view: EditorView, landing: Landing, extend: boolean, e: MouseEvent): boolean {
  if (landing.kind === "nothing") return true;
  const tr = landingTransaction(view.state, landing, extend);
  if (!tr) return false;
  view.dispatch(tr.scrollIntoView());
  if (landing.kind === "paragraph") made.set(view, { at: landing.at + 1, time: performance.now(), x: e.clientX, y: e.clientY });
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

const blockControls = "button, input, select, textarea, a[href], [role='button'], [role='menu'], [role='menuitem'], [role='slider'], .ui-btn, .figure-sizes, .figure-handle, .figure-code";
const controls = "button, input, select, textarea, a[href], [role='button'], [role='slider'], .ui-btn, [contenteditable='true']";

// Presses in a row, counted here: a pointer event's own count is not
// given by every engine.
interface Presses {
  count: number;
  time: number;
  x: number;
  y: number;
}
const presses = new WeakMap<EditorView, Presses>();
const multiClickMs = 500;

function pressCount(view: EditorView, e: MouseEvent): number {
  const now = performance.now();
  const last = presses.get(view);
  const count = last && now - last.time < multiClickMs && Math.hypot(e.clientX - last.x, e.clientY - last.y) < 5 ? last.count + 1 : 1;
  presses.set(view, { count, time: now, x: e.clientX, y: e.clientY });
  return 1 + ((count - 1) % 3);
}

// A press on the editor, before its node views and the editor's own
// handling see it: formulas and figures take their presses for themselves,
// and a press beside them must land by the rules first.
function claimsPress(view: EditorView, pe: MouseEvent): boolean {
  return pressOnEditor(view, pe, false);
}

function pressOnEditor(view: EditorView, pe: MouseEvent, act: boolean): boolean {
  if (pe.button !== 0 || pe.ctrlKey || pe.metaKey || pe.altKey) return false;
  // A press on a control inside a block (a figure's sizes, its handles) is the control's.
  if (pe.target instanceof Element && pe.target.closest(blockControls)) return false;
  const detail = act ? (presses.get(view)?.count ?? 1) : pressCount(view, pe);
  const e = { clientX: pe.clientX, clientY: pe.clientY, target: pe.target, shiftKey: pe.shiftKey, detail };
  const last = made.get(view);
  if (e.detail >= 2 && last && performance.now() - last.time < doubleClickMs && Math.hypot(e.clientX - last.x, e.clientY - last.y) < 6) return true;
  const landing = landingOf(view, e, false);
  if (landing) {
    if (!act) return landingTransaction(view.state, landing, e.shiftKey) !== null || landing.kind === "nothing";
    if (carryOut(view, landing, e.shiftKey, pe)) return true;
  }
  if (e.detail === 2 || e.detail === 3) {
    const target = e.target instanceof Element ? e.target : null;
    // Inside a formula or a control its own double click holds.
    if (target?.closest(".math-inline, .math-block, [contenteditable='false']")) return false;
    const hit = view.posAtCoords({ left: e.clientX, top: e.clientY });
    const span = hit ? wordOrBlockAt(view, hit.pos, e.detail) : null;
    if (span && span.to > span.from) {
      if (!act) return true;
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, span.from, span.to)));
      view.focus();
      return true;
    }
  }
  return false;
}

class EditorClicks {
  private readonly wrap: HTMLElement | null;
  private readonly outside = (e: PointerEvent) => {
    if (e.button !== 0 || !(e.target instanceof Element)) return;
    if (this.view.dom.contains(e.target) || e.target.closest(controls)) return;
    const frame = this.view.dom.parentElement;
    if (frame && e.target !== this.wrap && e.target !== frame) return;
    const landing = landingOf(this.view, e, true);
    if (landing && carryOut(this.view, landing, e.shiftKey, e)) e.preventDefault();
  };
  // The press is judged when the pointer goes down, before a formula's own
  // handler claims it, and carried out on the mouse press that follows,
  // whose default (the browser's own selection) is then refused.
  private pending: MouseEvent | null = null;
  private readonly inside = (e: PointerEvent) => {
    this.pending = null;
    if (e.pointerType !== "mouse" && e.pointerType !== "pen") return;
    if (!claimsPress(this.view, e)) return;
    this.pending = e;
    e.stopPropagation();
  };
  private readonly insideMouse = (e: MouseEvent) => {
    const pending = this.pending;
    this.pending = null;
    if (!pending) return;
    e.preventDefault();
    e.stopPropagation();
    pressOnEditor(this.view, pending, true);
  };

  constructor(private readonly view: EditorView) {
    this.wrap = view.dom.closest(".editor-wrap");
    this.wrap?.addEventListener("pointerdown", this.outside);
    view.dom.addEventListener("pointerdown", this.inside, true);
    view.dom.addEventListener("mousedown", this.insideMouse, true);
  }

  destroy(): void {
    this.wrap?.removeEventListener("pointerdown", this.outside);
    this.view.dom.removeEventListener("pointerdown", this.inside, true);
    this.view.dom.removeEventListener("mousedown", this.insideMouse, true);
  }
}

/// The clicks plugin.
export function editorClicksPlugin(): Plugin {
  return new Plugin({ key: editorClicksKey, view: (view) => new EditorClicks(view) });
}
