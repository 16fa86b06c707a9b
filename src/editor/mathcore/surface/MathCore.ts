// The on-screen element of one formula: it owns a formula editor, draws its
// tree with markers, measures where each atom landed, places the caret and
// the selection from those measurements, and turns keys, text and clicks
// into editor operations. Owners hear of it through callbacks and events.
import type { ParserMacros } from "../argCounts";
import { type Atom, type Cell, type Point, comparePoints, samePoint } from "../atoms";
import { executeCommand } from "../namedCommands";
import { FormulaEditor, type OpResult, type Selection } from "../editor";
import { type MarkedFormula, writeMarked } from "../markers";
import { askFirstDraw, leaveQueue } from "./drawQueue";
import { type CaretPlace, type Drawn, type Rect, clampedCaret, hitTest, nearestIndex } from "./drawnGeometry";
import { measureAtNaturalSize, measureDrawing, zoomOf } from "./measure";
import { renderFormula } from "./renderFormula";
import { makeDrawingHost, underSlot } from "./drawingRoot";
import { unwatchSize, watchSize } from "./sizeWatch";
import { RowCut } from "./rowCut";
import { emGap, readSpacing, withRowGap } from "../rowSpacing";
import { type BreakHost, deepestPass, fitDisplay, hasUserLines, rescale } from "../breaking";
import { drawInline } from "../inlineWrap";

/// How a formula's owner is told what happened.
export interface MathCoreOptions {
  /// The document's macros, in the renderer's form.
  macros?: Record<string, string>;
  /// The document's macros as the formula reader needs them (argument counts, aliases).
  parserMacros?: ParserMacros;
  /// The formula's LaTeX changed through an edit.
  onChange?(latex: string): void;
  onFocus?(): void;
  /// The first drawing was made.
  onFirstDraw?(): void;
  /// Fitting to the column changed the formula's lines (`quiet`: the user
  /// was not typing in it, so the change is no edit of theirs).
  onLines?(latex: string, quiet: boolean): void;
  /// The typing aids beside the editor: a key before the editor sees it
  /// (true when taken), the text typed (answering what to type), the
  /// formula read from pasted data (null: nothing to paste), and any
  /// change of the editor's state, drawn or not.
  onKey?(e: KeyboardEvent): boolean;
  typedText?(text: string): string;
  pasted?(data: DataTransfer): string | null;
  onUpdate?(): void;
}

// Formulas that are set across the whole column are never broken or scaled.
const fullWidthDisplay = /\\begin\{(?:multline|flalign)\*?\}/;

/// Where `focus` puts the caret.
export type FocusPlace = "start" | "end" | "slot";

/// How the caret left the formula, as `math-core-leave` tells it.
export interface LeaveDetail {
  way: Exclude<OpResult, "handled">;
  selecting: boolean;
  visual: boolean;
  bySpace: boolean;
  vertical?: "up" | "down";
  x?: number;
  pass?: string;
}

const dragOutPx = 6;
const clickSlopPx = 4;
const clickMs = 500;
const restMs = 160;

let active: MathCore | null = null;
let last: MathCore | null = null;

/// The formula that has the input focus, or null.
export function activeFormula(): MathCore | null { return active; }
/// The formula focused most recently, while its element is in the page.
export function lastFormula(): MathCore | null { return last?.element.isConnected ? last : null; }

const scopeKinds = new Set(["frac", "sqrt", "script", "delim", "array", "group", "macro"]);
const unframedMacros = new Set(["text", "textrm", "textbf", "textit", "operatorname", "mathrm"]);
const rtlChar = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/u;

const unionOf = (rects: Rect[]): Rect | null => rects.reduce<Rect | null>((u, r) => (u
  ? { left: Math.min(u.left, r.left), top: Math.min(u.top, r.top), right: Math.max(u.right, r.right), bottom: Math.max(u.bottom, r.bottom) }
  : { ...r }), null);

function span(cls: string): HTMLSpanElement {
  const s = document.createElement("span");
  s.className = cls;
  return s;
}

/// One formula on screen.
export class MathCore {
  readonly element: HTMLSpanElement;
  readonly editor: FormulaEditor;
  readonly display: boolean;
  /// The split of the drawing across a page break.
  readonly cuts: RowCut;
  #drawn: Drawn | null = null;
  #drawnRoot: Cell | null = null;
  #marked: MarkedFormula | null = null;
  #measured = false;
  #painted: string | null = null;
  #waiting = false;
  #drawingFromQueue = false;
  #hovering = false;
  #dragging = false;
  #dragAnchor: Point | null = null;
  #lastPress = { t: -Infinity, x: 0, y: 0, count: 0 };
  #restTimer: ReturnType<typeof setTimeout> | null = null;
  #restFrame = 0;
  #destroyed = false;
  readonly #opts: MathCoreOptions;
  #selectedWhole = false;
  #inSelection = false;
  #spacing: string | null = null;
  #gapFontPx = 0;
  /// The column width the automatic lines were made for (0 for none).
  plannedFor = 0;
  // The width last fitted to; whether a break waits for a command to be typed out.
  #room = 0;
  #breakWaits = false;
  #typedHere = false;
  #fitFrame = 0;
  // What the last fit that changed the lines left: its lines, its width and
  // the passes still allowed to the fits its own redraw sets off.
  #lastFit: { latex: string; width: number; left: number } | null = null;
  readonly #natural = new Map<string, number>();
  // A scaled drawing measured at the natural size (good while the drawing
  // is neither made again nor laid out at another width), and the state a
  // fit last left with nothing more to change, with the drawing it was
  // made on and that drawing's width.
  #naturalDrawn: { renders: number; width: number; drawn: Drawn | null } | null = null;
  #settledAt: string | null = null;
  #settledOn: { renders: number; width: number } | null = null;
  // An inline formula's wrapping room (0 for none) and its unwrapped width.
  #wrapRoom = 0;
  #inlineWidth = 0;
  // Drawings made so far, so that a fit that drew nothing leaves the marks alone.
  #renders = 0;
  readonly #box = span("math-core-box");
  readonly #scopes = span("math-scopes");
  readonly #cells = span("math-cells");
  readonly #bands = span("math-core-bands");
  readonly #render = span("math-core-render");
  readonly #caret = span("math-core-caret");
  readonly #input = document.createElement("textarea");
  readonly #finds = span("math-core-finds");
  // The render's laid-out size when it was last measured, and whether its
  // size is watched (see `#watch`).
  #measuredSize = "";
  #watching = false;

  /// A surface for `latex`; its first drawing is made at once, or queued
  /// when many formulas are made together.
  constructor(latex: string, display = true, opts: MathCoreOptions = {}) {
    this.display = display;
    this.#opts = opts;
    this.editor = new FormulaEditor(latex, {
      display,
      macros: opts.parserMacros,
      hooks: {
        caretY: (p) => { const c = this.#place(p); return c ? (c.top + c.bottom) / 2 : undefined; },
        nearestIndex: (cell, x) => { const d = this.#fresh(); return d ? nearestIndex(d, cell, x) : undefined; },
        keepColumn: () => this.#place(this.editor.focus)?.x,
      },
    });
    const el = (this.element = span(`math-core ${display ? "math-core-display" : "math-core-inline"} resting`));
    el.dir = "ltr";
    el.tabIndex = -1;
    this.#caret.hidden = true;
    this.#input.className = "math-core-input";
    this.#input.setAttribute("autocapitalize", "off");
    this.#input.setAttribute("autocomplete", "off");
    this.#input.spellcheck = false;
    // The drawing is held in the element's shadow root; the overlays are its
    // light children, drawn under the drawing or over it, and at rest they
    // are not in the page (see `#wake`).
    makeDrawingHost(el, this.#render);
    for (const under of [this.#box, this.#scopes, this.#cells, this.#finds, this.#bands]) under.slot = underSlot;
    this.cuts = new RowCut(el, this.#render, () => zoomOf(el));
    this.#listen();
    this.#watch();
    if (askFirstDraw(this)) this.#draw();
    else this.#waiting = true;
  }

  // ---- drawing ----

  /// Whether the first drawing still waits in the queue.
  get waiting(): boolean { return this.#waiting; }

  /// Called by the queue: the first drawing, without placing the marks.
  drawFromQueue(): void {
    this.#waiting = false;
    this.#drawingFromQueue = true;
    try { this.#draw(); } finally { this.#drawingFromQueue = false; }
  }

  // Draws the tree as it stands without placing the marks over it.
  #drawBare(): void {
    const was = this.#drawingFromQueue;
    this.#drawingFromQueue = true;
    try { this.#draw(); } finally { this.#drawingFromQueue = was; }
  }

  // Draws now when the formula is queued and is about to be used.
  #drawNow(): void {
    if (this.#waiting && leaveQueue(this)) { this.#waiting = false; this.#draw(); }
  }

  // What a drawing is made of: when it changed, the formula is drawn again.
  #paint(): { key: string; name: string | null; gap: string | null; room: number } {
    const ed = this.editor;
    const name = ed.typing();
    const gap = this.#rowGap();
    // A command being typed is drawn where the caret is, so its formula is drawn unwrapped.
    const room = this.display || name !== null ? 0 : this.#wrapRoom;
    const key = JSON.stringify([ed.latex, name, name === null ? null : ed.offsetOf(ed.focus), this.display, this.#opts.macros ?? null, gap, room]);
    return { key, name, gap, room };
  }

  #draw(): void {
    if (this.#destroyed) return;
    const ed = this.editor;
    const { key, name, gap, room } = this.#paint();
    const first = this.#painted === null;
    if ((key !== this.#painted || ed.root !== this.#drawnRoot) && room) {
      // Wrapped for drawing only: the markers stand for the stored tree's atoms.
      const zoom = zoomOf(this.element);
      const drawn = drawInline(ed, room, (m) => {
        renderFormula(this.#render, m.latex, { display: false, macros: this.#opts.macros, plain: ed.latex });
        this.#renders++;
        return this.element.isConnected ? measureDrawing(this.#render, this.element, m, zoom) : null;
      });
      this.#marked = drawn.marked;
      this.#inlineWidth = drawn.natural;
      this.#painted = key;
      this.#drawnRoot = ed.root;
      this.#measured = false;
    } else if (key !== this.#painted || ed.root !== this.#drawnRoot) {
      this.#marked = writeMarked(ed.root, { display: this.display, pending: name === null ? null : { name, at: ed.focus } });
      // The gap goes into what is drawn, never into the formula's LaTeX.
      renderFormula(this.#render, withRowGap(this.#marked.latex, gap), { display: this.display, macros: this.#opts.macros, plain: ed.latex, room: this.element });
      this.#renders++;
      this.#painted = key;
      this.#drawnRoot = ed.root;
      // Measured at the first need: a batch of drawings is laid out once,
      // not once per formula.
      this.#measured = false;
    }
    if (!this.#drawingFromQueue) this.#placeMarks();
    if (first) this.#opts.onFirstDraw?.();
  }

  // A drawing is measured at the first need once its element is in the page.
  #measure(): void {
    if (!this.#marked) return;
    this.#measured = this.element.isConnected;
    this.#measuredSize = this.#renderSize();
    this.#drawn = measureDrawing(this.#render, this.element, this.#marked, zoomOf(this.element));
  }

  #fresh(): Drawn | null {
    // Unwatched, a drawing that changed size since (a face arrived, the
    // text grew) is found out here.
    if (this.#measured && !this.#watching && this.#renderSize() !== this.#measuredSize) this.#measured = false;
    if (!this.#measured && this.#marked && this.element.isConnected) this.#measure();
    return this.#drawn;
  }

  #renderSize(): string {
    return `${this.#render.offsetWidth}x${this.#render.offsetHeight}`;
  }

  // The render's size is watched while the formula is in use, for a
  // displayed formula (refitted when its drawing widens) and for one whose
  // line gap follows its drawn size; a resting inline formula is not
  // watched (hundreds of watched elements cost every frame): its
  // measurements are checked against the render's size when they are used.
  #watch(): void {
    const on = !this.#destroyed && (this.display || this.#spacing !== null || !this.element.classList.contains("resting"));
    if (on === this.#watching) return;
    this.#watching = on;
    if (on) watchSize(this.#render, this.#resized);
    else unwatchSize(this.#render, this.#resized);
  }

  readonly #resized = () => {
    if (this.#waiting || this.#painted === null) return;
    // A gap set in points follows the size the formula is drawn at.
    if (this.#spacing !== null && Math.abs(this.#drawnFontPx() - this.#gapFontPx) > 0.05) {
      this.#measured = false;
      this.#draw();
      return;
    }
    this.#measured = false;
    this.#placeMarks();
    this.#refitIfResized();
  };

  // The em gap of the spacing set, for the size the formula is drawn at:
  // 0.75 × the drawn font size in pixels is its points per em.
  #rowGap(): string | null {
    const spacing = this.#spacing === null ? null : readSpacing(this.#spacing);
    if (!spacing) return null;
    const size = this.#drawnFontPx();
    this.#gapFontPx = size;
    return emGap(spacing, size > 0 ? 0.75 * size : 12);
  }

  // The drawn font size in pixels (else 1.21 × the element's), 0 when unknown.
  #drawnFontPx(): number {
    const drawn = this.#render.querySelector(".katex");
    const size = drawn ? parseFloat(getComputedStyle(drawn).fontSize) : 1.21 * parseFloat(getComputedStyle(this.element).fontSize);
    return Number.isFinite(size) && size > 0 ? size : 0;
  }

  /// Sets the spacing of the formula's lines (a spacing value, as the
  /// document's decoration hands it: "1.5x"), or null for the normal
  /// distance; the formula is drawn again when that changes its gap.
  setSpacing(spec: string | null): void {
    if (spec === this.#spacing) return;
    this.#spacing = spec;
    this.#watch();
    if (!this.#waiting) this.#draw();
  }

  /// Draws the formula with other macros (the document's changed, or the
  /// page switched between drawing their bodies and their names).
  setMacros(macros: Record<string, string>): void {
    if (macros === this.#opts.macros) return;
    this.#opts.macros = macros;
    this.redraw();
  }

  /// Draws the formula again (when its macros or its room changed).
  redraw(): void {
    this.#painted = null;
    this.#drawNow();
    if (!this.#waiting) this.#draw();
  }

  /// The element that holds the library's drawing (in the formula's shadow
  /// root, where the engine has one): what reaches into the drawing looks there.
  get drawing(): HTMLElement { return this.#render; }

  /// The measurements of the last drawing, or null before it.
  get drawn(): Drawn | null { return this.#fresh(); }

  // ---- marks: caret, frame, bands ----

  #place(p: Point): CaretPlace | null {
    if (!this.#fresh() || !this.#drawn) return null;
    const z = zoomOf(this.element);
    const c = clampedCaret(this.#drawn, p, Math.max(2, 1.5 * z) / z);
    const f = this.#drawn.frame;
    if (c || !f) return c;
    // Nothing of the tree was drawn (the renderer failed and shows the
    // LaTeX instead): the caret stands before that text at the formula's
    // start, after it anywhere else, so that typing can mend it.
    return { x: this.editor.offsetOf(p) === 0 ? f.left : f.right, top: f.top, bottom: f.bottom };
  }

  #placeMarks(): void {
    const ed = this.editor;
    const focused = this.hasFocus();
    this.#box.classList.toggle("on", focused);
    this.#box.classList.toggle("hover", this.#hovering && !focused && !this.#selectedWhole);
    this.#box.classList.toggle("whole", this.#selectedWhole);
    this.#scopes.replaceChildren();
    this.#cells.replaceChildren();
    // A formula nobody is using shows no marks, and is not measured for them.
    if (!focused && !this.#hovering && !this.#selectedWhole && !this.#inSelection) {
      this.#box.hidden = this.#caret.hidden = true;
      this.#bands.replaceChildren();
      return;
    }
    const sel = ed.selection();
    const frame = this.#fresh()?.frame;
    const pad = this.display ? { x: 8, y: 4 } : { x: 4, y: 2.5 };
    if (focused) this.#placeFrames();
    if (frame && (focused || this.#hovering || this.#selectedWhole || this.#inSelection)) this.#setRect(this.#box, { left: frame.left - pad.x, top: frame.top - pad.y, right: frame.right + pad.x, bottom: frame.bottom + pad.y });
    else this.#box.hidden = true;
    this.#bands.replaceChildren(...(focused ? this.#bandRects(sel).map((r) => { const b = span(sel.type === "cells" ? "math-core-band cell" : "math-core-band"); this.#setRect(b, r); return b; }) : []));
    if (focused && sel.type === "caret") {
      const c = this.#place(ed.focus);
      if (c) {
        const moved = this.#caret.hidden || this.#caret.style.left !== `${c.x}px` || this.#caret.style.top !== `${c.top}px`;
        this.#setRect(this.#caret, { left: c.x, top: c.top, right: c.x, bottom: c.bottom });
        this.#input.style.left = `${c.x}px`;
        this.#input.style.top = `${c.top}px`;
        if (moved) {
          // Restart the blink, so that a moved caret is seen at once.
          this.#caret.classList.remove("blink");
          void this.#caret.offsetWidth;
          this.#caret.classList.add("blink");
        }
        this.element.dispatchEvent(new CustomEvent("math-core-caret-moved", { bubbles: true }));
      } else this.#caret.hidden = true;
    } else this.#caret.hidden = true;
  }

  // Structure frames around the caret's surroundings, and the cells of the
  // matrix it stands in.
  #placeFrames(): void {
    const d = this.#drawn;
    if (!d) return;
    const caretCell = this.editor.focus.cell;
    const enclosing = new Set<Atom>();
    for (let a = caretCell.owner; a; a = a.parent?.owner ?? null) enclosing.add(a);
    const frames: HTMLElement[] = [];
    const frame = (r: Rect, cls: string) => {
      const f = span(cls);
      this.#setRect(f, { left: r.left - 2, top: r.top - 1, right: r.right + 2, bottom: r.bottom + 1 });
      frames.push(f);
    };
    for (const [atom, box] of d.boxes) {
      if (!scopeKinds.has(atom.kind) || (atom.kind === "macro" && unframedMacros.has(atom.name))) continue;
      const r = d.ink.get(atom) ?? box;
      frame(r, "math-core-scope" + (atom.kind === "frac" || atom.kind === "array" ? " both" : "") + (enclosing.has(atom) ? " on" : ""));
    }
    if (caretCell.atoms.length && caretCell.owner && caretCell.name !== "nuc") {
      const r = unionOf(caretCell.atoms.map((a) => d.ink.get(a) ?? d.boxes.get(a)).filter((x): x is Rect => !!x));
      if (r) frame(r, "math-core-scope on both");
    }
    this.#scopes.replaceChildren(...frames);
    const matrix = this.editor.enclosingMatrix();
    if (!matrix) return;
    const cells: HTMLElement[] = [];
    for (const row of matrix.rows) for (const c of row) {
      const r = d.holes.get(c) ?? unionOf(c.atoms.map((a) => d.boxes.get(a)).filter((x): x is Rect => !!x));
      if (!r) continue;
      const f = span("math-cell");
      this.#setRect(f, { left: r.left - 2, top: r.top - 2, right: r.right + 2, bottom: r.bottom + 2 });
      cells.push(f);
    }
    this.#cells.replaceChildren(...cells);
  }

  #setRect(el: HTMLElement, r: Rect): void {
    el.hidden = false;
    el.style.left = `${r.left}px`;
    el.style.top = `${r.top}px`;
    el.style.width = `${Math.max(0, r.right - r.left)}px`;
    el.style.height = `${Math.max(0, r.bottom - r.top)}px`;
  }

  // One band per line of a run (rectangles of the atoms, merged where they
  // overlap in height), one per selected cell.
  #bandRects(sel: Selection): Rect[] {
    const d = this.#drawn;
    if (!d || sel.type === "caret") return [];
    const rects: Rect[] = [];
    if (sel.type === "run") {
      for (const a of sel.cell.atoms.slice(sel.from, sel.to)) {
        const r = d.boxes.get(a);
        if (!r) continue;
        const line = rects.find((q) => Math.min(q.bottom, r.bottom) - Math.max(q.top, r.top) > 1);
        if (line) Object.assign(line, { left: Math.min(line.left, r.left), top: Math.min(line.top, r.top), right: Math.max(line.right, r.right), bottom: Math.max(line.bottom, r.bottom) });
        else rects.push({ ...r });
      }
    } else if (sel.type === "cells") {
      for (const c of sel.cells) {
        const r = d.holes.get(c) ?? unionOf(c.atoms.map((a) => d.boxes.get(a)).filter((x): x is Rect => !!x));
        if (r) rects.push(r);
      }
    }
    return rects;
  }

  // ---- reading and loading ----

  /// The formula's LaTeX.
  get latex(): string { return this.editor.latex; }
  /// The caret's offset in caret points.
  caretOffset(): number { return this.editor.caretOffset(); }
  /// Loads new LaTeX; with `caretOffset`, the caret is put there, else it keeps its offset.
  setLatex(latex: string, caretOffset?: number): void {
    this.editor.load(latex, caretOffset === undefined);
    this.#typedHere = false;
    if (caretOffset !== undefined) this.editor.placeAt(caretOffset);
    this.#drawNow();
    if (!this.#waiting) this.#draw();
  }
  /// The selection (one range; a caret when empty).
  selection(): Selection { return this.editor.selection(); }
  /// The selected LaTeX.
  getValue(): string { return this.editor.selectedLatex(); }
  /// The text field that takes the formula's keys.
  get inputField(): HTMLTextAreaElement { return this.#input; }
  /// Where the caret stands: its cell and its index there, equal between
  /// two readings only when the caret did not move.
  caretPlace(): { cell: Cell; index: number } {
    const { cell, index } = this.editor.focus;
    return { cell, index };
  }
  hole(): { prefix: string; suffix: string } | null { return this.editor.hole(); }
  inArray(): boolean { return this.editor.inArray(); }
  caretLine(): number { return this.editor.caretLine(); }

  /// The caret's rectangle in the page (the drawing's when the caret is
  /// hidden); null without focus.
  caretBox(): DOMRect | null {
    if (!this.hasFocus()) return null;
    return (this.#caret.hidden ? this.#render : this.#caret).getBoundingClientRect();
  }

  // ---- focus ----

  hasFocus(): boolean { return document.activeElement === this.#input; }

  /// Focuses the formula with the caret at its start, its end, or its first empty cell.
  focus(where: FocusPlace = "end"): void {
    this.#drawNow();
    if (where === "start") this.editor.toStart();
    else if (where === "end" || !this.editor.toFirstSlot()) this.editor.toEnd();
    // The input is not displayed at rest: wake first, or it cannot take the focus.
    this.#wake();
    this.#input.focus({ preventScroll: true });
    this.#changed(false);
  }

  /// Takes the focus back with the caret where it stands (after an undo
  /// that put the caret in place).
  focusBack(): void {
    this.#drawNow();
    // The input is not displayed at rest: wake first, or it cannot take the focus.
    this.#wake();
    this.#input.focus({ preventScroll: true });
    this.#changed(false);
  }

  blur(): void { this.#input.blur(); }

  // ---- operations ----

  /// Runs a named command of the formula editor; false when it is unknown or did not apply.
  executeCommand(command: string | [string, string]): boolean | OpResult {
    const before = this.editor.latex;
    const r = executeCommand(this.editor, command);
    this.#afterOp(before, typeof r === "string" ? r : "handled", {});
    return r;
  }

  /// Applies `f` to every command name (null removes the command) and draws again.
  renameCommands(f: (name: string) => string | null | undefined): void {
    const before = this.editor.latex;
    this.editor.renameCommands(f);
    this.#afterOp(before, "handled", {});
  }

  /// Control+Enter: a new row after the caret's.
  addRow(): void {
    const before = this.editor.latex;
    this.editor.addRow(true);
    this.#afterOp(before, "handled", {});
  }

  /// The document selects the formula as a whole (or no longer does).
  setSelectedWhole(on: boolean): void {
    if (this.#selectedWhole === on) return;
    this.#selectedWhole = on;
    this.#holdOverlays();
    this.#drawNow();
    this.#placeMarks();
  }

  /// The formula lies inside a document selection (or no longer does).
  setInSelection(on: boolean): void {
    if (this.#inSelection === on) return;
    this.#inSelection = on;
    this.#holdOverlays();
    this.#drawNow();
    this.#placeMarks();
  }

  /// Places the marks again over the drawing as it stands.
  redrawPlaced(): void { this.#measured = false; this.#placeMarks(); }

  /// The vertical centre of each row of the outermost table, relative to
  /// the element's top at zoom 1 (empty without rows).
  rowCentres(): number[] {
    const top = this.element.getBoundingClientRect().top;
    const z = zoomOf(this.element);
    return this.cuts.rows().map((cells) => {
      const rs = cells.map((c) => c.lastElementChild!.getBoundingClientRect());
      return ((Math.min(...rs.map((r) => r.top)) + Math.max(...rs.map((r) => r.bottom))) / 2 - top) / z;
    });
  }

  /// Runs an edit of the typing aids on the editor, then draws and tells
  /// the owner as after any other edit.
  edit(f: (editor: FormulaEditor) => void): void {
    const before = this.editor.latex;
    f(this.editor);
    this.#afterOp(before, "handled", {});
  }

  /// Types text at the caret.
  typeText(text: string): void {
    const before = this.editor.latex;
    this.editor.type(text);
    this.#afterOp(before, "handled", {});
  }

  #afterOp(before: string, r: OpResult, how: Partial<LeaveDetail>): void {
    this.#changed(this.editor.latex !== before);
    if (r !== "handled") this.#leave({ way: r, selecting: false, visual: false, bySpace: false, ...how });
  }

  #changed(edited: boolean): void {
    this.#wake();
    this.#draw();
    if (edited) {
      this.#typedHere = true;
      this.#opts.onChange?.(this.editor.latex);
    }
    this.#opts.onUpdate?.();
  }

  #leave(detail: LeaveDetail): void {
    this.element.dispatchEvent(new CustomEvent<LeaveDetail>("math-core-leave", { bubbles: true, detail }));
  }

  // ---- input ----

  #listen(): void {
    const input = this.#input;
    input.addEventListener("keydown", (e) => this.#onKey(e));
    input.addEventListener("input", (e) => {
      if ((e as InputEvent).isComposing) return;
      this.#takeInput();
    });
    input.addEventListener("compositionend", () => this.#takeInput());
    input.addEventListener("focus", () => { active = last = this; this.#drawNow(); this.#changed(false); this.#opts.onFocus?.(); });
    input.addEventListener("blur", () => { if (active === this) active = null; this.#placeMarks(); this.#rest(); this.#fitWhenResting(); });
    input.addEventListener("keyup", () => this.#fitWhenResting());
    input.addEventListener("paste", (e) => {
      const data = e.clipboardData;
      const text = data ? (this.#opts.pasted ? this.#opts.pasted(data) : data.getData("text/plain")) : null;
      if (!text) return;
      e.preventDefault();
      const before = this.editor.latex;
      this.editor.insertLatex(text, false);
      this.#afterOp(before, "handled", {});
    });
    const el = this.element;
    el.addEventListener("pointerdown", (e) => this.#onPress(e));
    el.addEventListener("pointermove", (e) => this.#onMove(e));
    el.addEventListener("pointerup", (e) => { this.#endDrag(e); this.#fitWhenResting(); });
    el.addEventListener("pointerenter", () => { this.#hovering = true; this.#drawNow(); this.#wake(); this.#placeMarks(); });
    el.addEventListener("pointerleave", () => { this.#hovering = false; this.#placeMarks(); this.#rest(); });
  }

  #takeInput(): void {
    const raw = this.#input.value;
    this.#input.value = "";
    const text = raw && this.#opts.typedText ? this.#opts.typedText(raw) : raw;
    if (text) this.typeText(text);
  }

  #onKey(e: KeyboardEvent): void {
    if (e.isComposing) return;
    const latexBefore = this.editor.latex;
    if (this.#opts.onKey?.(e)) {
      e.preventDefault();
      this.#changed(this.editor.latex !== latexBefore);
      return;
    }
    const mod = e.ctrlKey || e.metaKey;
    const printable = [...e.key].length === 1;
    // Ordinary characters come through text input, so that input methods work.
    if (printable && !mod && !e.altKey && e.key !== " ") return;
    if (mod && !e.altKey && (e.key.toLowerCase() === "z" || e.key.toLowerCase() === "y")) {
      e.preventDefault();
      const redo = e.key.toLowerCase() === "y" || e.shiftKey;
      this.element.dispatchEvent(new CustomEvent("math-core-history", { bubbles: true, detail: redo ? "redo" : "undo" }));
      return;
    }
    // Keys the document owns.
    if ((e.altKey && !e.key.startsWith("Arrow")) || /^F\d+$/.test(e.key) || e.key === "ContextMenu" || (mod && printable && e.key.toLowerCase() !== "a")) return;
    if (e.key === "Escape" && this.editor.typing() !== null) {
      e.preventDefault();
      this.editor.abandonCommand();
      this.#changed(false);
      return;
    }
    if ((mod && (e.key === "Home" || e.key === "End")) || e.key === "PageUp" || e.key === "PageDown") {
      e.preventDefault();
      const forward = e.key === "End" || e.key === "PageDown";
      this.#leave({ way: forward ? "out-forward" : "out-backward", selecting: e.shiftKey, visual: false, bySpace: false, pass: e.key });
      return;
    }
    if (e.key === "Enter" && mod && !e.shiftKey && !e.altKey) {
      e.preventDefault();
      this.addRow();
      return;
    }
    // Next to a Hebrew or Arabic letter the arrows go the way the letters are read.
    let key = e.key;
    if (key === "ArrowLeft" || key === "ArrowRight") {
      const { cell, index } = this.editor.focus;
      const near = [cell.atoms[index - 1], cell.atoms[index]];
      if (near.some((a) => a?.kind === "char" && rtlChar.test(a.text))) key = key === "ArrowLeft" ? "ArrowRight" : "ArrowLeft";
    }
    const parts = [e.ctrlKey && "Control", e.altKey && "Alt", e.metaKey && "Meta", e.shiftKey && e.key.length > 1 && "Shift"].filter(Boolean);
    const keys = [...parts, key].join("+");
    e.preventDefault();
    const before = this.editor.latex;
    // Deleting across an automatic line's edge acts on the joined text.
    if (this.editor.madeLines && ((key === "Backspace" && this.editor.atLineStart()) || (key === "Delete" && this.editor.atLineEnd()))) this.editor.joinMadeLines();
    const x = this.#place(this.editor.focus)?.x;
    const r = this.editor.press(keys);
    const vertical = e.key === "ArrowUp" ? "up" : e.key === "ArrowDown" ? "down" : undefined;
    this.#afterOp(before, r, { selecting: e.shiftKey, visual: e.key === "ArrowLeft" || e.key === "ArrowRight", bySpace: e.key === " ", vertical, x: vertical ? x : undefined });
  }

  // Turns a pointer event into a point of the element at zoom 1.
  #local(e: PointerEvent): { x: number; y: number } {
    const r = this.element.getBoundingClientRect();
    const z = zoomOf(this.element);
    return { x: (e.clientX - r.left) / z, y: (e.clientY - r.top) / z };
  }

  #onPress(e: PointerEvent): void {
    if (e.button !== 0) return;
    this.#drawNow();
    e.preventDefault();
    const { x, y } = this.#local(e);
    const last = this.#lastPress;
    const near = e.timeStamp - last.t < clickMs && Math.hypot(e.clientX - last.x, e.clientY - last.y) <= clickSlopPx;
    const count = e.detail > 0 ? e.detail : near ? last.count + 1 : 1;
    this.#lastPress = { t: e.timeStamp, x: e.clientX, y: e.clientY, count };
    const d = this.#fresh();
    const hit = d ? hitTest(d, x, y) : null;
    const focused = this.hasFocus();
    if (hit) {
      const p = this.editor.snap(hit);
      if (e.shiftKey && focused) this.editor.extendTo(p);
      else this.editor.collapse(p);
      if (count === 2) this.editor.selectCell();
      else if (count >= 3) this.editor.selectAllCells();
    }
    this.#dragAnchor = count === 1 && !e.shiftKey ? this.editor.anchor : null;
    this.#dragging = count === 1;
    if (this.element.setPointerCapture && e.pointerId !== undefined) {
      try { this.element.setPointerCapture(e.pointerId); } catch { /* a synthetic pointer cannot be captured */ }
    }
    // The input is not displayed at rest: wake first, or it cannot take the focus.
    this.#wake();
    this.#input.focus({ preventScroll: true });
    this.#changed(false);
  }

  #onMove(e: PointerEvent): void {
    // A move that arrives once the button is up (moves are delivered late, by
    // frames) is no drag.
    if ((e.buttons & 1) === 0) this.#dragging = false;
    if (!this.#dragging || !this.#fresh()) return;
    const r = this.element.getBoundingClientRect();
    const out = Math.max(r.left - e.clientX, e.clientX - r.right, r.top - e.clientY, e.clientY - r.bottom);
    if (out > dragOutPx) {
      const back = e.clientY < r.top || (e.clientY <= r.bottom && e.clientX < r.left);
      this.#endDrag(e);
      this.element.dispatchEvent(new CustomEvent("math-core-drag-out", {
        bubbles: true,
        detail: { way: back ? "back" : "forward", x: e.clientX, y: e.clientY, sideways: e.clientY >= r.top && e.clientY <= r.bottom },
      }));
      return;
    }
    const { x, y } = this.#local(e);
    const hit = hitTest(this.#drawn!, x, y);
    if (!hit || !this.#dragAnchor) return;
    const p = this.editor.snap(hit);
    if (samePoint(p, this.editor.focus)) return;
    this.editor.collapse(this.#dragAnchor);
    if (comparePoints(p, this.#dragAnchor) !== 0) this.editor.extendTo(p);
    this.#changed(false);
  }

  #endDrag(e: PointerEvent): void {
    this.#dragging = false;
    if (this.element.hasPointerCapture?.(e.pointerId)) this.element.releasePointerCapture(e.pointerId);
  }

  // ---- fitting to the column ----

  /// Fits the formula to a column `width` pixels wide: a displayed formula
  /// joins automatic lines it no longer needs and breaks where it is too
  /// wide; what still does not fit is scaled down. Returns whether the lines changed.
  fitToColumn(width: number): boolean {
    if (this.#destroyed || this.#painted === null) return false;
    const was = this.#room;
    this.#room = width;
    if (this.display && fullWidthDisplay.test(this.editor.latex)) {
      // Set across the column: drawn again for a new width, never broken or scaled.
      if (width !== was) this.redraw();
      return false;
    }
    const renders = this.#renders;
    const font = this.#render.style.fontSize;
    // A scaled displayed formula keeps its size while it is fitted: where
    // its atoms would stand unscaled is measured on a copy, so that a fit
    // that ends at the same scale lays the drawing out no second time.
    // (A gap set in points follows the drawn size, so such a formula is
    // drawn again unscaled.)
    const keepScale = this.display && font !== "" && this.#spacing === null;
    // The drawing as measured at its scale, good again if the fit draws
    // nothing new and sets the same scale.
    const scaled = font !== "" && !keepScale ? { font, drawn: this.#drawn, measured: this.#measured } : null;
    if (!keepScale) this.#unscale();
    if (!width || !this.element.isConnected) {
      this.#unscale();
      return false;
    }
    const ed = this.editor;
    // Fitted again in the state the last fit left settled, it would come to the same.
    const state = this.display ? this.#fitState(width) : null;
    if (state !== null && state === this.#settledAt) return false;
    const before = ed.latex, planned = this.plannedFor;
    const pad = this.#padding();
    let scale = 1;
    if (this.display) {
      // Committing new lines redraws the node and fits it again: that fit
      // continues this one's count, so lines that breaking and joining
      // disagree on stop changing once 40 passes in all have run.
      const last = this.#lastFit;
      const left = last && last.latex === before && last.width === width ? last.left : deepestPass;
      const out = fitDisplay(this.#breakHost(pad), width, left);
      this.#lastFit = out.passes > 0 || left < deepestPass ? { latex: ed.latex, width, left: left - out.passes } : null;
      this.#breakWaits = out.waiting;
      scale = out.scale;
      if (scale < 1) this.#scale(width, scale, pad);
      else this.#unscale();
      const settled = out.settled && !out.waiting;
      this.#settledAt = settled ? this.#fitState(width) : null;
      this.#settledOn = settled ? { renders: this.#renders, width: this.#drawnWidth() } : null;
    } else {
      // Wrapped when its unwrapped drawing is wider than the line; what
      // still does not fit is scaled.
      const frameWidth = () => { const f = this.#fresh()?.frame; return f ? f.right - f.left : 0; };
      const natural = this.#wrapRoom ? this.#inlineWidth : frameWidth();
      const room = natural > width + 0.5 ? width : 0;
      if (room !== this.#wrapRoom) {
        this.#wrapRoom = room;
        this.redraw();
      }
      const w = frameWidth();
      if (w > width) scale = Math.max(0.55, width / w);
      if (scale >= 0.995) scale = 1;
      if (scale < 1) this.#scale(width, scale, pad);
    }
    // The marks are placed again only over a drawing that changed: placing
    // them costs a layout of the whole formula, on every key of a long one.
    const sameAsBefore = this.#renders === renders && this.#render.style.fontSize === font;
    if (sameAsBefore && scaled) {
      this.#drawn = scaled.drawn;
      this.#measured = scaled.measured;
    } else if (!sameAsBefore) this.#draw();
    if (ed.latex === before && (this.plannedFor === planned || !ed.madeLines)) return false;
    this.#opts.onLines?.(ed.latex, !(this.hasFocus() && this.#typedHere));
    return true;
  }

  // Everything a displayed formula's fit depends on: its drawing (counted
  // by the drawings made) and the width it is laid out at, its lines and
  // their plan, the caret, the focus, the page's zoom and the scale it
  // stands at. The same drawing widens with nothing drawn again when a
  // typeface it uses arrives after it was laid out, or the page's text
  // grows: lines that fitted the narrower drawing are fitted again.
  #fitState(width: number): string {
    const ed = this.editor;
    return JSON.stringify([this.#renders, this.#drawnWidth(), ed.latex, width, this.plannedFor, ed.madeLines, this.hasFocus(), this.#typedHere,
      this.#selectedWhole, ed.halfTyped(), ed.caretOffset(), ed.atLineLevel(), zoomOf(this.element), this.#render.style.fontSize]);
  }

  // The drawing's width as laid out now, to a hundredth of a pixel.
  #drawnWidth(): number {
    return Math.round(this.#render.getBoundingClientRect().width * 100) / 100;
  }

  // A displayed formula whose last fit settled, and whose drawing since
  // came out at another width with nothing drawn again, is fitted again in
  // the next frame: no change of the column would ask for it. The natural
  // widths remembered were measured with what the drawing then looked like.
  #refitIfResized(): void {
    const on = this.#settledOn;
    if (!this.display || !on || on.renders !== this.#renders || !this.#room || this.#fitFrame) return;
    if (this.#drawnWidth() === on.width) return;
    this.#settledOn = null;
    this.#natural.clear();
    this.#fitFrame = requestAnimationFrame(() => {
      this.#fitFrame = 0;
      if (this.#room) this.fitToColumn(this.#room);
    });
  }

  // Draws at the natural size from now on.
  #unscale(): void {
    if (this.#render.style.fontSize === "") return;
    this.#render.style.fontSize = "";
    this.#measured = false;
    // A wrapped drawing was wrapped at that size: wrap it again at the full one.
    if (!this.display && this.#wrapRoom && this.element.isConnected) this.redraw();
  }

  // Sets the drawing's size; a formula of user lines or an array is scaled
  // exactly, measuring again up to three times.
  #scale(width: number, factor: number, pad: number): void {
    const exact = hasUserLines(this.editor) || (this.editor.root.atoms.length === 1 && this.editor.root.atoms[0].kind === "array");
    let f = factor;
    this.#setFont(f);
    // Only the drawing's width is needed here, not where each atom went.
    const z = zoomOf(this.element);
    for (let i = 0; exact && i < 3; i++) {
      const w = this.#render.getBoundingClientRect().width / z + pad;
      if (w <= width || w <= pad) break;
      f = rescale(f, width, w, pad);
      this.#setFont(f);
    }
  }

  // A size the drawing already has is not set again: setting it lays the
  // whole drawing out anew.
  #setFont(f: number): void {
    const size = `${f.toFixed(3)}em`;
    if (this.#render.style.fontSize === size) return;
    this.#render.style.fontSize = size;
    this.#measured = false;
  }

  // Where the atoms of the scaled drawing would stand at the natural size:
  // a hidden copy of it, unscaled, is laid out beside it and measured. Its
  // boxes are the drawing's own moved by one distance, as the breaker only
  // compares distances.
  #measureUnscaled(): Drawn | null {
    const width = this.#drawnWidth();
    const known = this.#naturalDrawn;
    if (known && known.renders === this.#renders && known.width === width) return known.drawn;
    const drawn = this.#marked ? measureAtNaturalSize(this.#render, this.element, this.#marked, zoomOf(this.element)) : null;
    this.#naturalDrawn = { renders: this.#renders, width, drawn };
    return drawn;
  }

  #padding(): number {
    const cs = getComputedStyle(this.element);
    const p = (parseFloat(cs.paddingLeft) || 0) + (parseFloat(cs.paddingRight) || 0);
    return Number.isFinite(p) ? p : 0;
  }

  #breakHost(padding: number): BreakHost {
    const core = this;
    return {
      editor: this.editor,
      // Trials draw without placing the marks: they are placed once, on the
      // lines kept. A scaled drawing is measured unscaled on a copy until
      // the tree changes; it is then drawn again at the natural size.
      measure: () => {
        if (this.#render.style.fontSize !== "") {
          if (this.#paint().key === this.#painted && this.editor.root === this.#drawnRoot) return this.#measureUnscaled();
          this.#unscale();
        }
        this.#drawBare();
        return this.#fresh();
      },
      naturalWidth: (latex) => this.#naturalWidth(latex),
      padding,
      // Read only when asked: reading a style costs a layout after a drawing.
      get fontPx() { return core.#drawnFontPx(); },
      focused: this.hasFocus(),
      typedHere: this.#typedHere,
      selectedWhole: this.#selectedWhole,
      get plannedFor() { return core.plannedFor; },
      set plannedFor(w: number) { core.plannedFor = w; },
    };
  }

  // The width of `latex` drawn on one line without a limit, in a hidden
  // element beside the drawing; remembered per LaTeX.
  #naturalWidth(latex: string): number {
    const known = this.#natural.get(latex);
    if (known !== undefined) return known;
    const probe = span("math-core-natural");
    probe.style.cssText = "position:absolute;left:0;top:0;visibility:hidden;white-space:nowrap;width:max-content;pointer-events:none";
    (this.element.shadowRoot ?? this.element).append(probe);
    renderFormula(probe, latex, { display: this.display, macros: this.#opts.macros, plain: latex });
    const inner = probe.querySelector(".katex-html") ?? probe;
    const w = inner.getBoundingClientRect().width / zoomOf(this.element);
    probe.remove();
    if (this.#natural.size > 16) this.#natural.clear();
    this.#natural.set(latex, w);
    return w;
  }

  // A break that waited for a command to be typed out is made once the key
  // or the pointer is released with the caret at a line's level, or the focus left.
  #fitWhenResting(): void {
    if (!this.#breakWaits || this.#fitFrame) return;
    const ed = this.editor;
    const owner = ed.focus.cell.owner;
    const lineLevel = ed.atLineLevel() || (owner?.kind === "delim" && !!owner.parent && (owner.parent === ed.root || owner.parent.owner?.parent === ed.root));
    if (this.hasFocus() && !lineLevel) return;
    this.#fitFrame = requestAnimationFrame(() => {
      this.#fitFrame = 0;
      if (this.#room) this.fitToColumn(this.#room);
    });
  }

  // ---- resting ----

  // A formula in use has its overlays in the page; at rest they are taken
  // out (they are not displayed then): the engine searches every element
  // under the window's root when a rule hung from it changes, and a
  // resting formula keeps only its element there.
  #wake(): void {
    this.element.classList.remove("resting");
    this.#holdOverlays();
    this.#watch();
    if (this.#restTimer !== null) { clearTimeout(this.#restTimer); this.#restTimer = null; }
    if (this.#restFrame) { cancelAnimationFrame(this.#restFrame); this.#restFrame = 0; }
  }

  // The overlays are in the page while the formula is awake, selected or
  // inside a selection (at rest they are still not displayed).
  #holdOverlays(): void {
    // A removed formula keeps them; its input is never taken from under the focus.
    if (this.#destroyed) return;
    const held = !this.element.classList.contains("resting") || this.#selectedWhole || this.#inSelection || this.hasFocus();
    if (held === (this.#input.parentNode === this.element)) return;
    if (held) {
      // Before the equation numbers, which are drawn after the caret; an
      // element that holds its drawing as a light child has them round it.
      if (this.#render.parentNode === this.element) {
        this.#render.before(this.#box, this.#scopes, this.#cells, this.#finds, this.#bands);
        this.#render.after(this.#caret, this.#input);
      } else this.element.prepend(this.#box, this.#scopes, this.#cells, this.#finds, this.#bands, this.#caret, this.#input);
    } else for (const el of [this.#box, this.#scopes, this.#cells, this.#finds, this.#bands, this.#caret, this.#input]) el.remove();
  }

  // Rests 160 ms after the next frame once nothing is happening to it.
  #rest(): void {
    this.#wake();
    this.#restFrame = requestAnimationFrame(() => {
      this.#restFrame = 0;
      this.#restTimer = setTimeout(() => {
        this.#restTimer = null;
        if (!this.hasFocus() && !this.#hovering) {
          this.element.classList.add("resting");
          this.#holdOverlays();
          this.#watch();
        }
      }, restMs);
    });
  }

  /// Clears the timers, leaves the queue, stops the observer, blurs the input and removes the element.
  destroy(): void {
    this.#destroyed = true;
    if (this.#fitFrame) cancelAnimationFrame(this.#fitFrame);
    if (active === this) active = null;
    if (last === this) last = null;
    this.#wake();
    leaveQueue(this);
    this.#watch();
    this.#input.blur();
    this.element.remove();
  }
}
