/// The document's formulas on the page: the node view of `math_inline` and
/// `math_display`. It puts a formula surface where the node stands, writes
/// each edit back into the node's `tex` (typing runs undo as one step),
/// moves the document's caret in and out of the formula, and puts the
/// caret back in place when an undo or redo changes the formula from
/// outside. Equation numbers are drawn by others beside it; the view offers
/// the rows' centres for them.
import "katex/dist/katex.min.css";
import "../mathcore/surface/mathCore.css";
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Transaction } from "prosemirror-state";
import { closeHistory, redo, undo } from "prosemirror-history";
import type { Decoration, EditorView, NodeView } from "prosemirror-view";
import { schema } from "../document/schema";
import { blockDirAt, effectiveDirAt } from "../document/directionMap";
import { FormulaEditLog } from "../mathcore/editLog";
import { MathCore, type LeaveDetail } from "../mathcore/surface/MathCore";
import { unwatchSize, watchSize } from "../mathcore/surface/sizeWatch";
import { entryRequest, formulaChosenKey, formulaLeftKey, withEntry } from "./formulaEntry";
import { registerFormulaCut, unregisterFormulaCut } from "./formulaCuts";
import { FormulaNumbers, formulaDecorationSpecs } from "./formulaNumbers";
import { formulaLinesMeta } from "../document/formulaSource";
import { macrosKey, parserMacrosOfState, rendererMacrosOf } from "../macros/macrosPlugin";
import { FormulaAids } from "../formulaAids/formulaAids";

/// The edits of every formula of the page, for the caret after undo and redo.
const editLog = new FormulaEditLog();
// History runs are numbered for the page, from 1.
let runs = 0;
/// Two edits further apart than this start a new undo step.
export const editJoinMs = 500;

const viewOfCore = new WeakMap<MathCore, MathNodeView>();

/// The node view showing a formula surface, or undefined.
export function formulaViewOf(core: MathCore): MathNodeView | undefined {
  return viewOfCore.get(core);
}

const viewOfElement = new WeakMap<Element, MathNodeView>();

/// The node view whose element is `el`, or undefined.
export function formulaViewOfElement(el: Element): MathNodeView | undefined {
  return viewOfElement.get(el);
}

/// What the view does once a formula was left by Space.
export interface LeftBySpace {
  view: MathNodeView;
  /// The document caret the leaving put after the formula.
  caret: number;
}

/// Told when a formula is left forward by Space, so that a key continuing
/// the formula can take the caret back into it.
export type SpaceLeaveListener = (left: LeftBySpace) => void;

// Keys the document owns even while a formula has the focus.
function documentOwns(e: KeyboardEvent): boolean {
  const mod = e.ctrlKey || e.metaKey;
  return (e.altKey && !e.key.startsWith("Arrow")) || /^F\d+$/.test(e.key) || e.key === "ContextMenu"
    || (mod && [...e.key].length === 1 && e.key.toLowerCase() !== "a" && e.key.toLowerCase() !== "z" && e.key.toLowerCase() !== "y");
}

/// One formula node on the page.
export class MathNodeView implements NodeView {
  readonly dom: HTMLElement;
  readonly core: MathCore;
  readonly display: boolean;
  #node: PMNode;
  readonly #view: EditorView;
  readonly #getPos: () => number | undefined;
  readonly #onSpaceLeave: SpaceLeaveListener;
  // The LaTeX the surface wrote on loading, and the `tex` it loaded.
  #readAs: string;
  #readFrom: string;
  #caretBefore = 0;
  #lastEditTo: number | null = null;
  #lastEditDeleted = false;
  #lastEditAt = -Infinity;
  #run = 0;
  #typedHere = false;
  // Set while the view itself selects its node, so that selecting does not move the caret.
  #selecting = false;
  #restored = false;
  // A displayed formula's numbers and line spacing, from its decorations.
  readonly #numbers: FormulaNumbers | null;
  // The completion list, the hint, Latin keys and the clipboard formats.
  readonly #aids: FormulaAids;

  constructor(node: PMNode, view: EditorView, getPos: () => number | undefined, onSpaceLeave: SpaceLeaveListener, decorations: readonly Decoration[] = []) {
    this.#node = node;
    this.#view = view;
    this.#getPos = getPos;
    this.#onSpaceLeave = onSpaceLeave;
    this.display = node.type === schema.nodes.math_display;
    const tex = node.attrs.tex as string;
    this.#aids = new FormulaAids({
      yours: () => (macrosKey.getState(this.#view.state)?.effective.definitions ?? []).map((d) => `\\${d.name}`),
      area: () => this.#view.dom.getBoundingClientRect(),
    });
    this.core = new MathCore(tex, this.display, {
      ...this.#aids.hooks,
      macros: rendererMacrosOf(view.state),
      parserMacros: parserMacrosOfState(view.state),
      onChange: (latex) => this.commit(latex),
      onFocus: () => this.#focused(),
      onFirstDraw: () => this.#fitSoon(),
      onLines: (latex, quiet) => this.commit(latex, quiet, true),
    });
    this.#aids.attach(this.core);
    this.#takeBreaking(node);
    this.#readAs = this.core.latex;
    this.#readFrom = tex;
    viewOfCore.set(this.core, this);
    const el = (this.dom = this.core.element);
    viewOfElement.set(el, this);
    el.classList.add(this.display ? "math-block" : "math-inline");
    el.setAttribute("role", "math");
    el.setAttribute("aria-label", tex);
    // An empty formula is drawn as a slot to fill.
    el.classList.toggle("empty", tex.trim() === "");
    this.core.drawing.classList.add("math-render");
    // The caret before an edit is read before the surface handles the event.
    const before = () => { this.#caretBefore = this.core.caretOffset(); };
    for (const type of ["keydown", "input", "compositionend", "paste", "cut", "pointerdown"]) el.addEventListener(type, before, true);
    // Presses the document claims before the surface sees them.
    el.addEventListener("pointerdown", (e) => { if (this.#claimPress(e)) { e.preventDefault(); e.stopImmediatePropagation(); } }, true);
    el.addEventListener("math-core-leave", (e) => this.#onLeave((e as CustomEvent<LeaveDetail>).detail));
    el.addEventListener("math-core-history", (e) => this.#onHistory((e as CustomEvent<string>).detail));
    el.addEventListener("math-core-drag-out", () => this.#view.focus());
    if (this.display) registerFormulaCut(el, { ends: () => this.core.cuts.ends(), set: (line, px) => { this.core.cuts.set(line, px); this.core.redrawPlaced(); } });
    this.#numbers = this.display ? new FormulaNumbers(this.core) : null;
    this.#numbers?.update(decorations);
    this.#forFit = MathNodeView.#fitInputs(node, decorations);
    // The column's width is the formula's room: a change refits it. A
    // display fills its column, so its own size tells that width; an inline
    // formula hears of a new measure from the page's geometry, and of a
    // block's own from the decorations handed to it with every change.
    if (this.display) watchSize(el, this.#columnWatch);
    window.addEventListener("tessarel-page-geometry", this.#onGeometry);
    this.#fitSoon();
  }

  // ---- fitting to the column ----

  readonly #columnWatch = () => { if (Math.abs(this.columnWidth() - this.#fittedTo) > 0.25) this.#fitSoon(); };
  #fittedTo = 0;
  #fitFrame = 0;
  // What the last fit was made for besides the width (the formula, its
  // made lines, its numbers and spacing), and whether the frame waiting
  // must fit whatever it reads or only when the width or these moved.
  #fittedFor = "";
  #forFit = "";
  #mustFit = false;
  readonly #onGeometry = (e: Event) => {
    const page = (e as CustomEvent<unknown>).detail;
    if (!(page instanceof Node) || page.contains(this.dom)) this.#fitSoon();
  };

  // The lines the program made, and the width they were made for, as the node holds them.
  #takeBreaking(node: PMNode): void {
    if (!this.display) return;
    this.core.editor.setMadeLines(node.attrs.autoBroken === true);
    const w = Number(node.attrs.brokenFor);
    this.core.plannedFor = Number.isFinite(w) && w > 0 ? w : 0;
  }

  /// The width of the column the formula stands in: the inner width of its
  /// paragraph, else of its parent element.
  columnWidth(): number {
    const box = this.dom.closest(".doc-p") ?? this.dom.parentElement;
    if (!(box instanceof HTMLElement)) return 0;
    const cs = getComputedStyle(box);
    return box.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
  }

  /// Fits the formula to its column now (breaking or joining its lines,
  /// scaling what still does not fit).
  fit(): void {
    const w = this.columnWidth();
    this.#fittedTo = w;
    this.#fittedFor = this.#forFit;
    if (w > 0) this.core.fitToColumn(w);
  }

  // Layout work waits for the next frame, so that a batch of changes fits
  // once. `ifMoved`: the view was only drawn again (the page's passes and
  // the numbering hand every formula its decorations anew after any key):
  // the formula is fitted again only when its width or what it was fitted
  // for changed, since fitting measures and may draw it again, and a long
  // document's formulas doing that after every key cost the key most of
  // its time. An inline formula's width is only read then, which costs one
  // layout for all of them together. A displayed formula fills its column,
  // so its own size watch tells a new width, and it is not even read:
  // reading a box inside a block whose drawing is skipped lays that block
  // out again.
  #fitSoon(ifMoved = false): void {
    if (!ifMoved) this.#mustFit = true;
    if (this.#fitFrame) return;
    this.#fitFrame = requestAnimationFrame(() => {
      this.#fitFrame = 0;
      const must = this.#mustFit;
      this.#mustFit = false;
      if (this.#getPos() === undefined || !this.dom.isConnected) return;
      if (!must && this.#forFit === this.#fittedFor && (this.display || Math.abs(this.columnWidth() - this.#fittedTo) <= 0.25)) return;
      this.fit();
    });
  }

  // What a fit depends on besides the width.
  static #fitInputs(node: PMNode, decorations: readonly Decoration[]): string {
    const { numbers, spacing } = formulaDecorationSpecs(decorations);
    return JSON.stringify([node.attrs.tex, node.attrs.autoBroken ?? null, node.attrs.brokenFor ?? null, numbers, spacing]);
  }

  /// Draws the equation numbers again beside the rows as they stand.
  drawNumbers(): void { this.#numbers?.draw(); }

  /// The formula's node as the view last saw it.
  get node(): PMNode { return this.#node; }

  /// The vertical centre of each row of the formula, for numbers beside them.
  rowCentres(): number[] { return this.core.rowCentres(); }

  /// Runs an operation on the surface as an edit of the user's (the caret
  /// before it is remembered for undo).
  edit(op: (core: MathCore) => void): void {
    this.#caretBefore = this.core.caretOffset();
    op(this.core);
  }

  /// Takes the caret back into the formula at its end and types `text`
  /// there (a key that continues a formula just left by Space).
  resumeWith(text: string): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    this.#view.dispatch(withEntry(this.#view.state.tr.setSelection(NodeSelection.create(this.#view.state.doc, pos)), { at: "end", logical: true }));
    if (!this.core.hasFocus()) this.core.focus("end");
    this.edit((core) => core.typeText(text));
  }

  // ---- writing back ----

  /// Writes `latex` into the node. Nothing happens when the node is gone,
  /// when it already holds `latex`, or when `latex` is only the surface's
  /// reading of an untouched `tex`. A quiet change, or one back to the
  /// first reading, stays out of the undo history; any other joins the
  /// current undo step unless it turns from adding to deleting (or back),
  /// comes more than 500 ms after the last, or follows a caret move.
  /// `lines`: the change only makes or joins the lines that fit the
  /// formula to its column; made while the user types, it joins the
  /// current undo step, else it stays out of the history and does not make
  /// a saved document unsaved.
  commit(latex: string, quiet = false, lines = false): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    const state = this.#view.state;
    const node = state.doc.nodeAt(pos);
    if (!node || node.type !== this.#node.type) return;
    const tex = node.attrs.tex as string;
    const made = this.display && this.core.editor.madeLines;
    const breaking = this.display ? { autoBroken: made, brokenFor: made ? this.core.plannedFor : 0 } : {};
    const same = !this.display || (node.attrs.autoBroken === made && (node.attrs.brokenFor ?? 0) === breaking.brokenFor);
    if (latex === tex && same) return;
    if (latex === this.#readAs && tex === this.#readFrom && same) return;
    const tr = state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, tex: latex, ...breaking });
    if (lines && quiet) {
      tr.setMeta("addToHistory", false).setMeta(formulaLinesMeta, true);
      // The formula's own reading follows, so that a later edit compares with it.
      if (tex === this.#readFrom) { this.#readAs = latex; this.#readFrom = latex; }
      const sel = state.selection;
      if (sel instanceof NodeSelection && sel.from === pos) tr.setSelection(NodeSelection.create(tr.doc, pos));
      this.#view.dispatch(tr);
      return;
    }
    if (lines) {
      // Lines made while typing belong to the key that made them.
      editLog.add({ before: tex, after: latex, from: this.core.caretOffset(), to: this.core.caretOffset() });
      tr.setMeta("composition", this.#run);
      // The lines moved the caret's offset in the text, not the caret, and
      // the time they took is no pause of the user's: the next key goes on
      // with the same undo step.
      this.#lastEditTo = this.core.caretOffset();
      this.#lastEditAt = Date.now();
    } else if (quiet || latex === this.#readAs) tr.setMeta("addToHistory", false);
    else {
      const from = this.#caretBefore;
      const to = this.core.caretOffset();
      editLog.add({ before: tex, after: latex, from, to });
      const now = Date.now();
      const moved = this.#lastEditTo !== null && from !== this.#lastEditTo;
      const deleted = latex.length < tex.length;
      if (this.#run === 0 || moved || deleted !== this.#lastEditDeleted || now - this.#lastEditAt > editJoinMs) {
        this.#run = ++runs;
        closeHistory(tr);
      }
      tr.setMeta("composition", this.#run);
      this.#lastEditDeleted = deleted;
      this.#lastEditAt = now;
      this.#lastEditTo = to;
    }
    this.#typedHere = true;
    tr.setSelection(NodeSelection.create(tr.doc, pos));
    this.#selecting = true;
    try { this.#view.dispatch(tr); } finally { this.#selecting = false; }
  }

  // ---- the node-view protocol ----

  update(node: PMNode, decorations: readonly Decoration[] = []): boolean {
    if (node.type !== this.#node.type) return false;
    this.#takeBreaking(node);
    this.core.setInSelection(decorations.some((d) => (d.spec as { inSelection?: boolean }).inSelection === true));
    this.#numbers?.update(decorations);
    this.#forFit = MathNodeView.#fitInputs(node, decorations);
    const old = this.#node.attrs.tex as string;
    this.#node = node;
    const tex = node.attrs.tex as string;
    this.dom.setAttribute("aria-label", tex);
    this.dom.classList.toggle("empty", tex.trim() === "");
    if (tex !== old && tex !== this.core.latex) {
      // Changed from outside: an undo or redo finds its caret in the log.
      const caret = editLog.caretFor(this.core.latex, tex);
      this.core.setLatex(tex, caret);
      this.#readAs = this.core.latex;
      this.#readFrom = tex;
      this.#typedHere = false;
      this.#lastEditTo = caret ?? null;
      // Only the view the user works in takes the focus (a second view of
      // the same document only shows the change).
      const active = this.dom.ownerDocument.activeElement;
      if (caret !== undefined && active && this.#view.dom.contains(active)) this.#restoreFocus();
    }
    this.#fitSoon(true);
    return true;
  }

  selectNode(): void {
    this.dom.classList.add("ProseMirror-selectednode");
    const active = this.dom.ownerDocument.activeElement;
    const editor = active?.closest?.(".ProseMirror");
    if (editor && editor !== this.#view.dom) return;
    this.dom.classList.add("editing");
    const state = this.#view.state;
    if (formulaChosenKey.getState(state)) {
      this.core.setSelectedWhole(true);
      return;
    }
    if (this.core.hasFocus() || this.#selecting) return;
    if (this.#restored) {
      this.#restored = false;
      this.core.focusBack();
      return;
    }
    const request = entryRequest(state);
    let at = request?.at ?? "slot";
    if (at === "point") at = "slot";
    if ((at === "start" || at === "end") && !request?.logical && this.#readsRtl()) at = at === "start" ? "end" : "start";
    if (at === "slot" && request?.orStart && !this.core.editor.toFirstSlot()) at = "start";
    this.core.focus(at);
  }

  deselectNode(): void {
    this.dom.classList.remove("ProseMirror-selectednode", "editing");
    this.core.setSelectedWhole(false);
    if (this.core.hasFocus()) this.core.blur();
    if (this.core.editor.madeLines) this.#fitSoon();
  }

  stopEvent(event: Event): boolean {
    if (!(event.target instanceof Node) || !this.dom.contains(event.target)) return false;
    if (event.type === "keydown" && documentOwns(event as KeyboardEvent)) return false;
    return true;
  }

  ignoreMutation(): boolean { return true; }

  destroy(): void {
    const had = this.core.hasFocus();
    if (this.display) unregisterFormulaCut(this.dom);
    if (this.#fitFrame) cancelAnimationFrame(this.#fitFrame);
    if (this.display) unwatchSize(this.dom, this.#columnWatch);
    window.removeEventListener("tessarel-page-geometry", this.#onGeometry);
    this.#numbers?.destroy();
    this.#aids.destroy();
    viewOfCore.delete(this.core);
    this.core.destroy();
    if (had && !this.#view.isDestroyed) this.#view.focus();
  }

  // ---- moving in and out ----

  // Shift and a click on a formula not being edited extends the document's
  // selection over it; a press well beside a displayed formula's drawing
  // (more than 24 pixels left or right of it) puts the document's caret
  // beside the formula instead of entering it.
  #claimPress(e: PointerEvent): boolean {
    if (e.button !== 0 || this.core.hasFocus()) return false;
    const pos = this.#getPos();
    if (pos === undefined) return false;
    const state = this.#view.state;
    const end = pos + this.#node.nodeSize;
    if (e.shiftKey && !e.ctrlKey && !e.metaKey && !e.altKey && e.detail <= 1) {
      const anchor = state.selection.anchor;
      // The selection ends at the nearest text position beyond the formula.
      const forward = anchor <= pos;
      const beyond = Selection.findFrom(state.doc.resolve(forward ? end : pos), forward ? 1 : -1, true);
      this.#view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, anchor, beyond?.head ?? (forward ? end : pos))));
      this.#view.focus();
      return true;
    }
    if (!this.display) return false;
    const frame = this.core.drawn?.frame;
    if (!frame) return false;
    const box = this.dom.getBoundingClientRect();
    const zoom = this.dom.offsetWidth > 0 ? box.width / this.dom.offsetWidth : 1;
    const x = (e.clientX - box.left) / zoom;
    if (x >= frame.left - 24 && x <= frame.right + 24) return false;
    // Beside its left side is before it, unless the formula reads right to left.
    const before = (x < frame.left) !== this.#readsRtl();
    const found = Selection.findFrom(state.doc.resolve(before ? pos : end), before ? -1 : 1, true);
    const tr = state.tr;
    if (found) tr.setSelection(found);
    else this.#newParagraph(tr, before ? pos : end, false);
    this.#view.dispatch(tr.scrollIntoView());
    this.#view.focus();
    return true;
  }

  // The surface took the focus (a click, or its own focusing): the document
  // selects the formula, keeping the caret where it is.
  #focused(): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    const sel = this.#view.state.selection;
    if (sel instanceof NodeSelection && sel.from === pos) return;
    this.#selecting = true;
    try {
      this.#view.dispatch(withEntry(this.#view.state.tr.setSelection(NodeSelection.create(this.#view.state.doc, pos)), { at: "point" }));
    } finally { this.#selecting = false; }
  }

  // After an undo or redo put the caret in place, the formula takes the
  // focus back without moving it, selected again if the selection went.
  #restoreFocus(): void {
    this.#restored = true;
    queueMicrotask(() => {
      const pos = this.#getPos();
      if (pos === undefined || this.#view.isDestroyed) return;
      const sel = this.#view.state.selection;
      if (!(sel instanceof NodeSelection && sel.from === pos)) {
        this.#view.dispatch(this.#view.state.tr.setSelection(NodeSelection.create(this.#view.state.doc, pos)).setMeta("addToHistory", false));
      } else if (!this.core.hasFocus()) this.core.focusBack();
      this.#restored = false;
    });
  }

  // A displayed formula in a right-to-left paragraph, or an inline one in
  // a right-to-left block, reads right to left.
  #readsRtl(): boolean {
    const pos = this.#getPos();
    if (pos === undefined) return false;
    const doc = this.#view.state.doc;
    return (this.display ? blockDirAt(doc, pos) : effectiveDirAt(doc, pos)) === "rtl";
  }

  #onLeave(d: LeaveDetail): void {
    if (d.way === "out-select") return this.selectWholeFormula();
    if (d.way === "delete-formula") return this.removeFormula();
    const backward = d.vertical ? d.vertical === "up" : d.way === "out-backward";
    if (d.vertical && !d.selecting && this.#leaveVertically(d.vertical, d.x)) return;
    this.leave(backward, d.selecting, d.visual);
    if (d.bySpace && !backward) this.#onSpaceLeave({ view: this, caret: this.#view.state.selection.head });
    if (d.pass) {
      this.#view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: d.pass, ctrlKey: true, shiftKey: d.selecting, bubbles: true, cancelable: true }));
    }
  }

  /// Moves the document's caret out of the formula, before it (`backward`)
  /// or after it; a visual move is mirrored in a formula that reads right to
  /// left; with `selecting` the selection is extended over the formula.
  /// Leaving the last displayed formula of its container forward makes a
  /// paragraph after it, outside the undo history.
  leave(backward: boolean, selecting: boolean, visual: boolean): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    const back = visual && this.#readsRtl() ? !backward : backward;
    const state = this.#view.state;
    const node = state.doc.nodeAt(pos);
    if (!node) return;
    const end = pos + node.nodeSize;
    const tr = state.tr;
    const $end = state.doc.resolve(end);
    if (selecting) {
      const sel = state.selection;
      const anchor = sel instanceof NodeSelection && sel.from === pos ? (back ? end : pos) : sel.anchor;
      tr.setSelection(TextSelection.between(state.doc.resolve(anchor), state.doc.resolve(back ? pos : end)));
    } else if (!this.display) {
      tr.setSelection(TextSelection.create(state.doc, back ? pos : end));
    } else if (!back && $end.index() === $end.parent.childCount && $end.parent.canReplaceWith($end.index(), $end.index(), schema.nodes.paragraph)) {
      this.#newParagraph(tr, end, true);
    } else {
      const found = Selection.findFrom(state.doc.resolve(back ? pos : end), back ? -1 : 1, true);
      if (found) {
        tr.setSelection(found);
        if (!back && found.$head.parentOffset === 0 && found.$head.before() === end) tr.setMeta(formulaLeftKey, found.head);
      } else if ($end.parent.canReplaceWith(back ? $end.index() - 1 : $end.index(), back ? $end.index() - 1 : $end.index(), schema.nodes.paragraph)) {
        this.#newParagraph(tr, back ? pos : end, !back);
      }
    }
    this.#view.dispatch(tr.scrollIntoView());
    this.#view.focus();
  }

  #newParagraph(tr: Transaction, at: number, forward: boolean): void {
    tr.insert(at, schema.nodes.paragraph.create());
    tr.setSelection(TextSelection.create(tr.doc, at + 1)).setMeta("addToHistory", false);
    if (forward) tr.setMeta(formulaLeftKey, at + 1);
  }

  // Up or down out of an inline formula: the caret goes to the line above
  // or below at the same place across; false when there is no such line.
  #leaveVertically(way: "up" | "down", x: number | undefined): boolean {
    if (this.display) return false;
    const box = this.dom.getBoundingClientRect();
    const zoom = this.dom.offsetWidth > 0 ? box.width / this.dom.offsetWidth : 1;
    const left = box.left + (x ?? 0) * zoom;
    const lineHeight = parseFloat(getComputedStyle(this.dom.parentElement ?? this.dom).lineHeight) || box.height;
    const top = way === "up" ? box.top - lineHeight / 2 : box.bottom + lineHeight / 2;
    const found = this.#view.posAtCoords({ left, top });
    if (!found) return false;
    const $p = this.#view.state.doc.resolve(found.pos);
    const here = this.#getPos();
    if (!$p.parent.isTextblock || here === undefined || found.pos === here || found.pos === here + 1) return false;
    this.#view.dispatch(this.#view.state.tr.setSelection(TextSelection.create(this.#view.state.doc, found.pos)).scrollIntoView());
    this.#view.focus();
    return true;
  }

  /// Selects the formula as a whole: the document has the focus, a typed
  /// key replaces the formula.
  selectWholeFormula(): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    const tr = this.#view.state.tr.setSelection(NodeSelection.create(this.#view.state.doc, pos)).setMeta(formulaChosenKey, true);
    this.core.blur();
    this.#view.dispatch(tr);
    this.#view.focus();
    this.core.setSelectedWhole(true);
  }

  /// Removes the formula; the caret stands where it was, on a text position.
  removeFormula(): void {
    const pos = this.#getPos();
    if (pos === undefined) return;
    const state = this.#view.state;
    const node = state.doc.nodeAt(pos);
    if (!node) return;
    const tr = state.tr.delete(pos, pos + node.nodeSize);
    const $at = tr.doc.resolve(Math.min(pos, tr.doc.content.size));
    const found = $at.parent.inlineContent ? TextSelection.create(tr.doc, $at.pos) : Selection.findFrom($at, -1, true) ?? Selection.findFrom($at, 1, true);
    if (found) tr.setSelection(found);
    else {
      tr.insert(pos, schema.nodes.paragraph.create());
      tr.setSelection(TextSelection.create(tr.doc, pos + 1));
    }
    this.#view.dispatch(tr.scrollIntoView());
    this.#view.focus();
  }

  // Control+Z and Control+Y in the formula run the document's history; the
  // document takes the focus back two frames later when nothing in it has it.
  #onHistory(which: string): void {
    const view = this.#view;
    (which === "redo" ? redo : undo)(view.state, view.dispatch);
    requestAnimationFrame(() => requestAnimationFrame(() => {
      if (view.isDestroyed) return;
      const active = view.dom.ownerDocument.activeElement;
      if (!active || !view.dom.contains(active)) view.focus();
    }));
  }
}
