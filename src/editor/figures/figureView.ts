/// The figure as the page draws it: a frame holding the picture with a side
/// handle left and right and a bottom handle, and the caption with its
/// number label. The picture is the document's own data only (an address
/// from outside is named, never fetched); an edited picture is cut, turned
/// and mirrored through boxes, never by changing the stored picture; a
/// stretched one is drawn to its stretch. The handles size the figure; a
/// double-click asks for a new picture or for the picture editor.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, TextSelection } from "prosemirror-state";
import type { Decoration, EditorView, NodeView, ViewMutationRecord } from "prosemirror-view";
import {
  draggedStretch, draggedWidth, drawnAspect, drawnShape, fittingShare, normaliseFigureEdit, stretchForPercent, turnedAspect, widestDrawn,
  type DrawnPicture, type FigureEdit,
} from "../document/figureEdit";
import { isOwnPicture } from "../document/pictureSource";
import { tallestPicturePx } from "../document/derived";
import { readSettings } from "../document/settings";
import { captionLabel } from "../editing/numberingPlugins";
import { t, textKey } from "../language/uiLanguage";
import { tellIfProgramMissing } from "../notices/programNotices";
import { undo, redo } from "prosemirror-history";
import { drawingCode, preambleFor, type DrawingService } from "./drawing";

/// The window event that asks the interface for a new picture for the selected figure.
export const REPLACE_PICTURE_EVENT = "tessarel-replace-picture";
/// The window event that opens the picture editor for the selected figure.
export const EDIT_PICTURE_EVENT = "tessarel-edit-picture";

/// The figure's interface texts, as keys of the interface language.
export const figureTexts = Object.freeze({
  drawingHint: textKey("Describe a picture below, or write TikZ yourself"),
  pictureHint: textKey("No picture yet — double-click to choose one"),
  captionHint: textKey("Add a caption"),
  outside: textKey("This picture would come from {address}; pictures from outside the document are not fetched."),
  draw: textKey("Draw"),
  drawing: textKey("Drawing…"),
  drawTitle: textKey("Compile the picture ({keys})"),
  toDraw: textKey(" to draw"),
  texDrawing: textKey("TeX is drawing it…"),
  widthField: textKey("Width, in percent of the column"),
  widthRange: textKey("A width is from 10% to 100% of the column."),
  narrowed: textKey("Narrower than {width}%, to fit on the page."),
  height: textKey("Height"),
  ofOwnHeight: textKey("of its own height"),
  heightRange: textKey("A height is from 10% to 1000% of the picture's own."),
  keepsCut: textKey("A cropped or turned picture keeps the shape it was cut to."),
  notLoaded: textKey("The picture has not loaded yet, so its own height is not known."),
  scaledWhole: textKey("A drawing or a graph is scaled whole; only a photograph can be stretched."),
});

/// The widths the sizes menu offers, in percent of the column.
const WIDTHS = [25, 40, 60, 80, 100];

/// The keys that draw from the code panel.
const DRAW_KEYS = "Ctrl+Enter";

/// Whether the figure is a plain picture: it has a picture, and is neither a
/// drawing, nor TikZ, nor a graph. Only plain pictures are edited, cropped
/// or stretched.
export function isPlainPicture(node: PMNode): boolean {
  const a = node.attrs;
  return !!a.src && !a.drawing && !a.tikz && !a.graph;
}

/// Whether the figure draws a drawing (a drawing or TikZ).
export const isDrawing = (node: PMNode): boolean => !!node.attrs.drawing || !!node.attrs.tikz;

/// The stretch (drawn height ÷ width) the figure's `ratio` forces, or null.
function stretchOf(node: PMNode): number | null {
  const r = node.attrs.ratio;
  return typeof r === "number" && r > 0 ? r : null;
}

// The pictures that failed to load in this run, by their data: a figure
// drawn again (undo, a change of view) is marked missing at once.
const failedPictures = new Set<string>();

const numberOf = (decorations: readonly Decoration[]): string | null => {
  for (const d of decorations) {
    const n = (d as unknown as { spec?: { number?: unknown } }).spec?.number;
    if (typeof n === "string") return n;
  }
  return null;
};

// The view of each figure element, so that news from outside the document
// (a compile that failed) can be drawn without a change of the document.
const views = new WeakMap<Element, FigureView>();

/// Draws the figure whose element is `dom` again; nothing for another element.
export function redrawFigure(dom: Node | null): void {
  const view = dom instanceof Element ? views.get(dom) : undefined;
  view?.redraw();
}

// The settings of a document, read once for every figure drawn with the
// same settings: reading them costs about as much as drawing a figure.
const settingsByAttrs = new WeakMap<object, ReturnType<typeof readSettings>>();
function settingsOf(view: EditorView): ReturnType<typeof readSettings> {
  const attrs = view.state.doc.attrs;
  let settings = settingsByAttrs.get(attrs);
  if (!settings) settingsByAttrs.set(attrs, (settings = readSettings(attrs)));
  return settings;
}

const px = (n: number) => `${Math.round(n * 100) / 100}px`;

/// The node view of a `figure`.
export class FigureView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly frame: HTMLElement;
  private readonly label: HTMLElement;
  private readonly caption: HTMLElement;
  private readonly hint: HTMLElement;
  private picture: HTMLImageElement | null = null;
  private pictureKey = "";
  /// The picture's own height ÷ width, once it has loaded.
  private natural: number | null = null;
  /// Whether the picture's load has been handled (an SVG without its own
  /// size loads with no `natural`).
  private loaded = false;
  private loadFailed = false;
  private dragging = false;
  private panel: CodePanel | null = null;
  private sizes: SizesPanel | null = null;

  constructor(
    private node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    private decorations: readonly Decoration[],
    private readonly drawings: DrawingService,
  ) {
    const doc = view.dom.ownerDocument;
    this.dom = doc.createElement("figure");
    this.frame = doc.createElement("div");
    this.frame.className = "figure-frame";
    this.frame.contentEditable = "false";
    this.caption = doc.createElement("div");
    this.caption.className = "doc-caption";
    this.caption.dir = "auto";
    this.label = doc.createElement("span");
    this.label.className = "figure-label";
    this.label.contentEditable = "false";
    this.hint = doc.createElement("span");
    this.hint.className = "figure-caption-hint";
    this.hint.contentEditable = "false";
    this.contentDOM = doc.createElement("div");
    this.contentDOM.className = "figure-caption-text";
    this.caption.append(this.label, this.hint, this.contentDOM);
    this.dom.append(this.frame, this.caption);
    for (const side of ["left", "right", "bottom"] as const) {
      const handle = doc.createElement("div");
      handle.className = `figure-handle ${side}`;
      handle.addEventListener("pointerdown", (e) => this.startDrag(e, side));
      this.frame.append(handle);
    }
    views.set(this.dom, this);
    this.frame.addEventListener("mousedown", (e) => this.pressFrame(e));
    this.frame.addEventListener("dblclick", (e) => this.doubleClick(e));
    this.draw();
  }

  /// Draws the figure again as it stands.
  redraw(): void {
    if (!this.dragging) this.draw();
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.decorations = decorations;
    if (!this.dragging) this.draw();
    return true;
  }

  /// Only the caption's text is the editor's; the frame is the view's own.
  ignoreMutation(m: ViewMutationRecord): boolean {
    if (m.type === "selection") return !!this.panel?.dom.contains(m.target) || !!this.sizes?.dom.contains(m.target);
    return !this.contentDOM.contains(m.target);
  }

  stopEvent(e: Event): boolean {
    const target = e.target as Node | null;
    if (!target) return false;
    if (this.panel?.dom.contains(target) || this.sizes?.dom.contains(target)) return true;
    return this.frame.contains(target) && (e.type.startsWith("pointer") || e.type === "dblclick");
  }

  selectNode(): void {
    this.dom.classList.add("ProseMirror-selectednode");
    if (!this.view.editable) return;
    if (isDrawing(this.node)) this.openPanel();
    if (!this.sizes) {
      this.sizes = new SizesPanel(this);
      this.frame.after(this.sizes.dom);
      this.sizes.show(this.node);
    }
  }

  deselectNode(): void {
    this.dom.classList.remove("ProseMirror-selectednode");
    const focused = this.dom.ownerDocument.activeElement;
    if (this.panel && !this.panel.dom.contains(focused)) this.closePanel();
    if (this.sizes && !this.sizes.dom.contains(focused)) {
      this.sizes.dom.remove();
      this.sizes = null;
    }
  }

  /// What the sizes menu says of the picture's height: its own height ÷
  /// width when it can be stretched, else why not.
  stretchable(): { own: number } | { why: string } {
    if (!isPlainPicture(this.node) || this.node.attrs.graph) return { why: figureTexts.scaledWhole };
    if (this.editOf()) return { why: figureTexts.keepsCut };
    if (!this.natural) return { why: figureTexts.notLoaded };
    return { own: this.natural };
  }

  /// The figure's stretch, or null.
  stretch(): number | null {
    return stretchOf(this.node);
  }

  destroy(): void {
    this.picture?.remove();
    this.closePanel();
    this.sizes?.dom.remove();
  }

  private openPanel(): void {
    if (this.panel) return;
    this.panel = new CodePanel(this);
    this.frame.after(this.panel.dom);
    this.panel.show(this.node);
  }

  private closePanel(): void {
    this.panel?.dom.remove();
    this.panel = null;
  }

  /// The figure's node now, and its position; null once it is gone.
  current(): { node: PMNode; pos: number } | null {
    const pos = this.getPos();
    if (pos === undefined) return null;
    const node = this.view.state.doc.nodeAt(pos);
    return node && node.type.name === "figure" ? { node, pos } : null;
  }

  /// Writes attributes of this figure; with `history` false, no undo step.
  write(attrs: Record<string, unknown>, history = true): void {
    const now = this.current();
    if (!now) return;
    const tr = this.view.state.tr.setNodeMarkup(now.pos, undefined, { ...now.node.attrs, ...attrs });
    if (this.view.state.selection instanceof NodeSelection && this.view.state.selection.from === now.pos) tr.setSelection(NodeSelection.create(tr.doc, now.pos));
    if (!history) tr.setMeta("addToHistory", false);
    this.view.dispatch(tr);
  }

  /// The editor view the figure is in. @internal
  get editor(): EditorView {
    return this.view;
  }

  /// The drawing service. @internal
  get service(): DrawingService {
    return this.drawings;
  }

  /// Leaves the code panel to the figure, selected.
  leavePanel(): void {
    const now = this.current();
    if (!now) return;
    this.view.dispatch(this.view.state.tr.setSelection(NodeSelection.create(this.view.state.doc, now.pos)));
    this.view.focus();
  }

  // ------------------------------------------------------------ drawing

  private drawn(): DrawnPicture {
    const edit = this.editOf();
    const stretch = stretchOf(this.node);
    if (edit) return { kind: "edited", edit };
    if (stretch && isPlainPicture(this.node)) return { kind: "stretched", stretch };
    return { kind: "plain", natural: this.natural };
  }

  /// The figure's edit; only a plain picture is edited.
  private editOf(): FigureEdit | null {
    return isPlainPicture(this.node) ? normaliseFigureEdit(this.node.attrs.edit) : null;
  }

  /// The tallest the picture may be drawn, in unzoomed pixels.
  highest(): number {
    return tallestPicturePx(settingsOf(this.view), 0);
  }

  private draw(): void {
    const a = this.node.attrs;
    const dom = this.dom;
    const src = String(a.src ?? "");
    const own = src !== "" && isOwnPicture(src);
    const drawing = isDrawing(this.node);
    const edit = this.editOf();
    const plain = isPlainPicture(this.node);
    const stretch = plain && !edit ? stretchOf(this.node) : null;
    if (own && src !== this.pictureKey) this.placePicture(src);
    if (!own && this.picture) {
      this.picture.remove();
      this.picture = null;
      this.pictureKey = "";
      this.natural = null;
    }
    if (own && failedPictures.has(src)) this.loadFailed = true;
    const missing = !own || this.loadFailed;
    // A picture counts as drawn only once its load has been handled here:
    // the browser reports an image complete before its load event runs,
    // and until then its own shape (and so the frame's bounds) is unknown.
    const loading = own && !this.loadFailed && !this.loaded;

    dom.classList.add("doc-figure");
    const classes: [string, boolean][] = [
      ["missing", missing],
      ["loading", loading],
      ["blank-drawing", missing && drawing],
      ["blank-picture", missing && !drawing],
      ["is-drawing", drawing],
      ["edited", !!edit],
      ["stretched", !!stretch],
      ["stretchable", plain && !edit],
      ["is-graph", !!a.graph],
      ["uncaptioned", a.captioned === false],
    ];
    for (const [name, on] of classes) dom.classList.toggle(name, on);
    dom.dataset.width = String(a.width);
    if (a.wrap === "l" || a.wrap === "r") dom.dataset.wrap = a.wrap;
    else delete dom.dataset.wrap;
    if (a.placement === "here") dom.dataset.placement = "here";
    else delete dom.dataset.placement;

    // The frame's hint for a figure without a picture, or the address of a
    // picture from outside, which is never fetched.
    let hint = this.frame.querySelector<HTMLElement>(".figure-hint");
    const hintText = src && !own ? t(figureTexts.outside, { address: src }) : !own ? t(drawing ? figureTexts.drawingHint : figureTexts.pictureHint) : "";
    if (hintText) {
      if (!hint) {
        hint = dom.ownerDocument.createElement("div");
        hint.className = "figure-hint";
        hint.dir = "auto";
        this.frame.prepend(hint);
      }
      hint.classList.toggle("doc-figure-outside", !!src && !own);
      hint.textContent = hintText;
    } else hint?.remove();

    if (this.picture) this.drawPicture(this.picture, edit, stretch);
    this.size();

    // The label: the caption word and the number, when the figure has one.
    const number = numberOf(this.decorations);
    if (number !== null && a.captioned !== false) {
      this.label.textContent = captionLabel(this.node, "figure", number, settingsOf(this.view));
      this.label.hidden = false;
    } else {
      this.label.textContent = "";
      this.label.hidden = true;
    }
    this.panel?.show(this.node);
    this.sizes?.show(this.node);
    const caption = this.node.firstChild;
    const empty = !caption || caption.content.size === 0;
    this.hint.textContent = empty ? t(figureTexts.captionHint) : "";
    this.hint.hidden = !empty;
  }

  private placePicture(src: string): void {
    const doc = this.dom.ownerDocument;
    this.picture?.remove();
    const img = doc.createElement("img");
    img.draggable = false;
    img.alt = String(this.node.attrs.alt ?? "");
    this.picture = img;
    this.pictureKey = src;
    this.natural = null;
    this.loaded = false;
    this.loadFailed = false;
    img.addEventListener("load", () => {
      if (this.picture !== img) return;
      this.loaded = true;
      this.natural = img.naturalWidth > 0 ? img.naturalHeight / img.naturalWidth : null;
      this.draw();
    });
    img.addEventListener("error", () => {
      if (this.picture !== img) return;
      failedPictures.add(src);
      this.loadFailed = true;
      this.draw();
    });
    img.src = src;
  }

  /// Puts the picture in its boxes: three for an edited picture (the
  /// drawn shape with hidden overflow; the whole turned picture, placed so
  /// the crop shows; the picture turned and mirrored in it), else the
  /// picture itself, at its stretch when stretched.
  private drawPicture(img: HTMLImageElement, edit: FigureEdit | null, stretch: number | null): void {
    img.alt = String(this.node.attrs.alt ?? "");
    const doc = this.dom.ownerDocument;
    let outer = this.frame.querySelector<HTMLElement>(":scope > .figure-crop");
    if (!edit) {
      outer?.remove();
      if (img.parentElement !== this.frame) this.frame.prepend(img);
      img.removeAttribute("style");
      if (stretch) img.style.aspectRatio = String(1 / stretch);
      return;
    }
    if (!outer) {
      outer = doc.createElement("div");
      outer.className = "figure-crop";
      const inner = doc.createElement("div");
      inner.className = "figure-crop-inner";
      outer.append(inner);
      this.frame.prepend(outer);
    }
    const inner = outer.firstElementChild as HTMLElement;
    if (img.parentElement !== inner) inner.append(img);
    const { x, y, w, h } = edit.crop;
    outer.style.aspectRatio = String(drawnAspect(edit));
    inner.style.width = `${100 / w}%`;
    inner.style.height = `${100 / h}%`;
    inner.style.left = `${(-100 * x) / w}%`;
    inner.style.top = `${(-100 * y) / h}%`;
    const a = turnedAspect(edit);
    const odd = edit.turn % 2 === 1;
    img.removeAttribute("style");
    img.style.width = odd ? `${100 / a}%` : "100%";
    img.style.height = odd ? `${100 * a}%` : "100%";
    // The mirror is taken first, then the turn: the tools' sums count so.
    img.style.transform = `translate(-50%, -50%) rotate(${edit.turn * 90}deg)${edit.mirror ? " scaleX(-1)" : ""}`;
  }

  /// The figure's widths: an unwrapped figure's frame is `width`% wide and
  /// its caption at least 55 %; a wrapped figure is `width`% wide itself.
  /// The picture is never drawn taller than the highest picture.
  private size(width = Number(this.node.attrs.width) || 60): void {
    const wrapped = this.node.attrs.wrap === "l" || this.node.attrs.wrap === "r";
    const widest = widestDrawn(this.highest(), drawnShape(this.drawn()));
    const max = widest === null ? "100%" : `min(100%, ${px(widest)})`;
    this.dom.style.width = wrapped ? `${width}%` : "";
    this.dom.style.maxWidth = wrapped ? max : "";
    this.frame.style.width = wrapped ? "100%" : `${width}%`;
    this.frame.style.maxWidth = wrapped ? "" : max;
    this.caption.style.width = wrapped ? "" : `${Math.max(width, 55)}%`;
  }

  /// Whether the picture is drawn narrower than its width to fit the page.
  narrowed(): boolean {
    const widest = widestDrawn(this.highest(), drawnShape(this.drawn()));
    if (widest === null) return false;
    const { column } = this.measure();
    const width = Number(this.node.attrs.width) || 60;
    return (column * width) / 100 > widest * this.zoom() + 0.5;
  }

  /// The drawn width as a share of the column, in percent, rounded.
  drawnShare(): number {
    const { column } = this.measure();
    const box = this.node.attrs.wrap ? this.dom : this.frame;
    return column > 0 ? Math.round((box.getBoundingClientRect().width / column) * 100) : Number(this.node.attrs.width);
  }

  private zoom(): number {
    const w = this.dom.offsetWidth;
    return w > 0 ? this.dom.getBoundingClientRect().width / w : 1;
  }

  /// The column's width on the screen (zoomed pixels).
  private measure(): { column: number } {
    const rect = this.dom.getBoundingClientRect().width;
    const wrapped = this.node.attrs.wrap === "l" || this.node.attrs.wrap === "r";
    return { column: wrapped ? (rect * 100) / (Number(this.node.attrs.width) || 60) : rect };
  }

  /// The largest share of the column the picture may take and fit the page.
  fitting(): number {
    return fittingShare(this.highest(), this.zoom(), drawnShape(this.drawn()), this.measure().column);
  }

  // ------------------------------------------------------------ pointer

  private select(extend: boolean): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    const { state } = this.view;
    const sel = extend
      ? TextSelection.between(state.selection.$anchor, state.doc.resolve(pos + this.node.nodeSize))
      : NodeSelection.create(state.doc, pos);
    this.view.dispatch(state.tr.setSelection(sel));
    this.view.focus();
  }

  private pressFrame(e: MouseEvent): void {
    if ((e.target as HTMLElement).closest(".figure-handle") || e.button !== 0) return;
    e.preventDefault();
    this.select(e.shiftKey);
  }

  private doubleClick(e: MouseEvent): void {
    if ((e.target as HTMLElement).closest(".figure-handle")) return;
    e.preventDefault();
    this.select(false);
    const win = this.dom.ownerDocument.defaultView;
    const detail = { view: this.view };
    const readable = !!this.picture && !this.loadFailed;
    if (!readable) win?.dispatchEvent(new CustomEvent(REPLACE_PICTURE_EVENT, { detail }));
    else if (isPlainPicture(this.node) && this.view.editable) win?.dispatchEvent(new CustomEvent(EDIT_PICTURE_EVENT, { detail }));
  }

  /// A drag of a side handle sizes the figure; of the bottom handle
  /// stretches a stretchable picture. Drawn live; written on release when
  /// it changed, else the drawing is restored.
  private startDrag(e: PointerEvent, side: "left" | "right" | "bottom"): void {
    if (e.button !== 0 || !this.view.editable) return;
    if (side === "bottom" && !(isPlainPicture(this.node) && !this.editOf() && this.natural)) return;
    e.preventDefault();
    e.stopPropagation();
    const handle = e.currentTarget as HTMLElement;
    handle.setPointerCapture?.(e.pointerId);
    const startX = e.clientX;
    const startY = e.clientY;
    const start = Number(this.node.attrs.width) || 60;
    const { column } = this.measure();
    const centred = !(this.node.attrs.wrap === "l" || this.node.attrs.wrap === "r");
    const fitting = this.fitting();
    const img = this.picture;
    const box = img?.getBoundingClientRect();
    const own = this.natural ?? 1;
    const was = stretchOf(this.node) ?? own;
    const narrowed = this.narrowed();
    const zoom = this.zoom();
    let width = start;
    let stretch: number | null = null;
    this.dragging = true;
    this.dom.classList.add("sizing");
    const move = (ev: PointerEvent) => {
      if (side === "bottom") {
        if (!img || !box) return;
        stretch = draggedStretch({ startHeight: box.height, moved: ev.clientY - startY, drawnWidth: box.width, own, was, highest: this.highest(), zoom });
        img.style.aspectRatio = String(1 / (stretch ?? was));
        return;
      }
      const dx = ev.clientX - startX;
      const moved = side === "right" ? dx : -dx;
      // In a right-to-left column the handles keep their sides: the right
      // handle still grows the figure when drawn to the right.
      width = draggedWidth(start, moved, column, centred, fitting);
      this.size(width);
    };
    const end = () => {
      handle.removeEventListener("pointermove", move);
      handle.removeEventListener("pointerup", end);
      handle.removeEventListener("pointercancel", end);
      this.dragging = false;
      this.dom.classList.remove("sizing");
      const pos = this.getPos();
      if (pos === undefined) return this.draw();
      const node = this.view.state.doc.nodeAt(pos);
      if (!node || node.type.name !== "figure") return this.draw();
      if (side === "bottom") {
        if (stretch === null) return this.draw();
        const attrs: Record<string, unknown> = { ...node.attrs, ratio: Math.abs(stretch - own) < 0.0005 ? null : stretch };
        if (narrowed) attrs.width = this.drawnShare();
        this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, attrs));
        return;
      }
      if (width === start) return this.draw();
      this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, width }));
    };
    handle.addEventListener("pointermove", move);
    handle.addEventListener("pointerup", end);
    handle.addEventListener("pointercancel", end);
  }
}

/// The code panel of a selected drawing: its TikZ in a text area (every
/// change goes into `tikz` at once), the "Draw" button and a status line
/// that says what drawing would do, is doing, or why it failed.
class CodePanel {
  readonly dom: HTMLElement;
  private readonly text: HTMLTextAreaElement;
  private readonly button: HTMLButtonElement;
  private readonly status: HTMLElement;
  private busy = false;
  private error = "";

  constructor(private readonly figure: FigureView) {
    const doc = figure.dom.ownerDocument;
    this.dom = doc.createElement("div");
    this.dom.className = "figure-code";
    this.dom.contentEditable = "false";
    this.text = doc.createElement("textarea");
    this.text.className = "figure-code-text";
    this.text.spellcheck = false;
    this.text.dir = "ltr";
    this.button = doc.createElement("button");
    this.button.type = "button";
    this.button.className = "ui-btn figure-draw";
    this.button.title = t(figureTexts.drawTitle, { keys: DRAW_KEYS });
    this.status = doc.createElement("div");
    this.status.className = "figure-code-status";
    this.status.dir = "auto";
    const row = doc.createElement("div");
    row.className = "figure-code-row";
    row.append(this.button, this.status);
    this.dom.append(this.text, row);
    this.text.addEventListener("input", () => {
      this.error = "";
      this.fitRows();
      this.figure.write({ tikz: this.text.value });
    });
    this.text.addEventListener("keydown", (e) => this.key(e));
    this.button.addEventListener("click", () => void this.draw());
  }

  /// Shows the figure's code and state.
  show(node: PMNode): void {
    const code = String(node.attrs.tikz ?? "");
    if (this.text.value !== code) this.text.value = code;
    this.fitRows();
    this.button.textContent = t(this.busy ? figureTexts.drawing : figureTexts.draw);
    this.button.disabled = this.busy;
    const failed = this.error || this.figure.service.failure(drawingCode(node)) || "";
    const differs = code !== (node.attrs.drawnTikz ?? (node.attrs.src ? code : ""));
    this.status.classList.toggle("failed", !this.busy && failed !== "");
    this.status.textContent = this.busy ? t(figureTexts.texDrawing) : failed || (differs && code.trim() ? DRAW_KEYS + t(figureTexts.toDraw) : "");
  }

  private fitRows(): void {
    this.text.rows = Math.max(4, Math.min(14, this.text.value.split("\n").length));
  }

  private key(e: KeyboardEvent): void {
    const view = this.figure.editor;
    const ctrl = e.ctrlKey || e.metaKey;
    if (ctrl && e.key === "Enter") {
      e.preventDefault();
      void this.draw();
    } else if (e.key === "Escape") {
      e.preventDefault();
      this.figure.leavePanel();
    } else if (ctrl && !e.shiftKey && e.key.toLowerCase() === "z") {
      e.preventDefault();
      undo(view.state, view.dispatch);
    } else if (ctrl && (e.key.toLowerCase() === "y" || (e.shiftKey && e.key.toLowerCase() === "z"))) {
      e.preventDefault();
      redo(view.state, view.dispatch);
    } else if (e.key === "Tab") {
      e.preventDefault();
      this.indent(e.shiftKey);
    }
  }

  /// Tab puts two spaces at the caret; Shift+Tab takes up to two spaces
  /// from the start of the caret's line.
  private indent(back: boolean): void {
    const area = this.text;
    const { value, selectionStart: from, selectionEnd: to } = area;
    if (!back) {
      area.setRangeText("  ", from, to, "end");
    } else {
      const start = value.lastIndexOf("\n", from - 1) + 1;
      const n = value.startsWith("  ", start) ? 2 : value.startsWith(" ", start) ? 1 : 0;
      if (n === 0) return;
      area.setRangeText("", start, start + n, "preserve");
      area.setSelectionRange(Math.max(start, from - n), Math.max(start, to - n));
    }
    area.dispatchEvent(new Event("input"));
  }

  /// Compiles the code; success writes `tikz`, `drawnTikz` and `src`, a
  /// failure shows the compiler's message and keeps the old picture.
  private async draw(): Promise<void> {
    const code = this.text.value;
    if (this.busy || !code.trim()) return;
    this.busy = true;
    this.error = "";
    const now = this.figure.current();
    if (now) this.show(now.node);
    try {
      const drawn = await this.figure.service.draw(code.trim(), preambleFor(this.figure.editor, code.trim()));
      this.busy = false;
      this.figure.write({ tikz: code, drawnTikz: code, src: drawn.svg });
    } catch (e) {
      this.busy = false;
      this.error = e instanceof Error ? e.message : String(e);
      tellIfProgramMissing(e);
      const after = this.figure.current();
      if (after) this.show(after.node);
    }
  }
}

/// The sizes menu of a selected figure: the widths offered and a field for
/// any width, what keeps the picture narrower than its width, and for a
/// photograph its height in percent of its own (else why it has none).
class SizesPanel {
  readonly dom: HTMLElement;
  private readonly width: HTMLInputElement;
  private readonly height: HTMLInputElement;
  private readonly heightRow: HTMLElement;
  private readonly note: HTMLElement;
  private error = "";

  constructor(private readonly figure: FigureView) {
    const doc = figure.dom.ownerDocument;
    const el = <K extends keyof HTMLElementTagNameMap>(tag: K, cls: string, text?: string) => {
      const e = doc.createElement(tag);
      e.className = cls;
      if (text !== undefined) e.textContent = text;
      return e;
    };
    this.dom = el("div", "figure-sizes");
    this.dom.contentEditable = "false";
    const row = el("div", "figure-sizes-row");
    for (const w of WIDTHS) {
      const b = el("button", "ui-btn figure-size", `${w}%`);
      b.type = "button";
      b.dataset.width = String(w);
      b.addEventListener("click", () => this.setWidth(w));
      row.append(b);
    }
    this.width = el("input", "figure-size-field");
    this.width.type = "number";
    this.width.min = "10";
    this.width.max = "100";
    this.width.title = t(figureTexts.widthField);
    this.width.setAttribute("aria-label", t(figureTexts.widthField));
    this.width.addEventListener("change", () => this.setWidth(Number(this.width.value)));
    row.append(this.width);
    this.heightRow = el("label", "figure-sizes-height");
    this.height = el("input", "figure-height-field");
    this.height.type = "number";
    this.height.min = "10";
    this.height.max = "1000";
    this.height.addEventListener("change", () => this.setHeight(Number(this.height.value)));
    this.note = el("div", "figure-sizes-note");
    this.note.dir = "auto";
    this.dom.append(row, this.heightRow, this.note);
    for (const input of [this.width, this.height])
      input.addEventListener("keydown", (e) => {
        if (e.key === "Enter") input.dispatchEvent(new Event("change"));
        if (e.key === "Escape") {
          // Without this, WebKitGTK sends the editor a keypress of the
          // escape character once the figure is selected again, which
          // typed over the figure and lost it.
          e.preventDefault();
          this.figure.leavePanel();
        }
      });
  }

  private setWidth(w: number): void {
    if (!Number.isFinite(w) || w < 10 || w > 100) {
      this.error = t(figureTexts.widthRange);
      return this.showNow();
    }
    this.error = "";
    this.figure.write({ width: Math.round(w) });
  }

  private setHeight(percent: number): void {
    const can = this.figure.stretchable();
    if (!("own" in can)) return;
    if (!Number.isFinite(percent) || percent < 10 || percent > 1000) {
      this.error = t(figureTexts.heightRange);
      return this.showNow();
    }
    this.error = "";
    this.figure.write({ ratio: stretchForPercent(can.own, percent) });
  }

  private showNow(): void {
    const now = this.figure.current();
    if (now) this.show(now.node);
  }

  /// Shows the figure's sizes as they stand.
  show(node: PMNode): void {
    const width = Number(node.attrs.width) || 60;
    if (this.width !== this.dom.ownerDocument.activeElement) this.width.value = String(width);
    for (const b of this.dom.querySelectorAll<HTMLButtonElement>(".figure-size")) b.setAttribute("aria-pressed", String(Number(b.dataset.width) === width));
    const can = this.figure.stretchable();
    this.heightRow.replaceChildren();
    if ("own" in can) {
      const stretch = this.figure.stretch();
      if (this.height !== this.dom.ownerDocument.activeElement) this.height.value = String(Math.round(((stretch ?? can.own) / can.own) * 100));
      this.heightRow.append(t(figureTexts.height), " ", this.height, " % ", t(figureTexts.ofOwnHeight));
    } else this.heightRow.append(t(can.why));
    const lines = [this.error];
    if (this.figure.narrowed()) lines.push(t(figureTexts.narrowed, { width }));
    this.note.textContent = lines.filter(Boolean).join("\n");
  }
}
