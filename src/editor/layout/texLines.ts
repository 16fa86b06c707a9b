/// The LaTeX text look's own line breaking: in a document whose `textLook`
/// is "latex", every top-level paragraph of text, inline formulas and line
/// breaks is broken by the total-fit breaker with TeX's hyphenation, and the
/// chosen lines are drawn by decorations alone: the paragraph's class
/// `tex-set`, a `word-spacing` per line, and a `tex-break` widget where
/// each line ends. The document is never changed; whatever cannot be set
/// (another inline node, a formula not drawn yet, no solution) is left to
/// the browser's own breaking.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { readSettings, type DocSettings } from "../document/settings";
import { breakParagraph } from "./breakParagraph";
import { pageStyle } from "./pageStyle";
import { remeasurePages } from "./pagination";
import { paragraphItems, setLines, type ParagraphRun } from "./paragraphItems";

export const texLinesKey = new PluginKey<DecorationSet>("texLines");

/// TeX measures in points of 72.27 to the inch, the page in 72.
const texPoints = 72.27 / 72;
/// The measure cache is emptied when it grows past this many entries.
const cacheLimit = 20000;
/// How many times one change may set the wrapping paragraphs again.
const floatRounds = 3;
/// How many times one change may re-measure lines that came out the wrong width.
const widthRounds = 2;
/// How far a set line may miss its width before the measures are distrusted.
const widthSlack = 4;

const floatBlocks = new Set(["figure", "table_float"]);

/// The key of a drawn element's font: style, weight, size and family, and
/// after a NUL the font features when set.
function fontKey(cs: CSSStyleDeclaration): string {
  const base = `${cs.fontStyle} ${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
  const features = cs.fontFeatureSettings;
  return features && features !== "normal" ? `${base}\0${features}` : base;
}

/// Widths of text as the browser draws it, per font key, cached.
class TextMeasure {
  private cache = new Map<string, number>();
  private canvas: CanvasRenderingContext2D | null = null;
  private span: HTMLSpanElement | null = null;
  private asked = new Set<string>();

  constructor(private readonly doc: Document, private readonly onFontLoaded: () => void) {}

  clear(): void {
    this.cache.clear();
  }

  width(key: string, text: string): number {
    const id = key + "\u0001" + text;
    const known = this.cache.get(id);
    if (known !== undefined) return known;
    if (this.cache.size > cacheLimit) this.cache.clear();
    const [font, features] = key.split("\0");
    this.startLoading(font);
    let w: number;
    if (features) {
      const span = this.hiddenSpan();
      span.style.font = font;
      span.style.fontFeatureSettings = features;
      span.textContent = text;
      w = span.getBoundingClientRect().width;
    } else {
      this.canvas ??= this.doc.createElement("canvas").getContext("2d");
      if (!this.canvas) return 0;
      this.canvas.font = font;
      w = this.canvas.measureText(text).width;
    }
    this.cache.set(id, w);
    return w;
  }

  // A font not loaded yet is measured with its fallback; its loading is
  // started once, and everything is set again when it arrives.
  private startLoading(font: string): void {
    const fonts = this.doc.fonts;
    if (!fonts || this.asked.has(font)) return;
    this.asked.add(font);
    try {
      if (fonts.check(font)) return;
      fonts.load(font).then(
        () => this.onFontLoaded(),
        () => undefined,
      );
    } catch {
      // An unparsable font string leaves the fallback's measures.
    }
  }

  private hiddenSpan(): HTMLSpanElement {
    if (this.span?.isConnected) return this.span;
    const span = this.doc.createElement("span");
    span.setAttribute("aria-hidden", "true");
    Object.assign(span.style, { position: "fixed", left: "-9999px", top: "0", whiteSpace: "pre", visibility: "hidden" });
    this.doc.body.appendChild(span);
    return (this.span = span);
  }

  destroy(): void {
    this.span?.remove();
  }
}

/// Whether the page already shows the document's look and type size. The
/// pages write them in a pass of their own, which can come many frames after
/// the change (it waits while a zoom settles); lines measured before that
/// would be set in the previous look's type and drawn past the margin once
/// the new one arrives. A page the pages never styled is taken as it is.
function pageShowsLook(page: HTMLElement, settings: DocSettings): boolean {
  const want = pageStyle(settings);
  const look = page.getAttribute("data-text-look");
  if (look !== null && look !== want.attrs["data-text-look"]) return false;
  const scale = page.style.getPropertyValue("--doc-scale");
  return scale === "" || scale === want.vars["--doc-scale"];
}

function zoomOf(view: EditorView): number {
  const page = view.dom as HTMLElement;
  return page.offsetWidth > 0 ? page.getBoundingClientRect().width / page.offsetWidth || 1 : 1;
}

/// The wrapped floats that text may run beside: among the top-level blocks
/// or one level down.
function wrappedFloats(view: EditorView): HTMLElement[] {
  const out: HTMLElement[] = [];
  for (const el of view.dom.querySelectorAll<HTMLElement>(":scope > [data-wrap], :scope > * > [data-wrap]")) {
    const wrap = el.getAttribute("data-wrap");
    if ((wrap === "l" || wrap === "r") && !el.classList.contains("wrap-alone")) out.push(el);
  }
  return out;
}

interface FloatBox {
  top: number;
  bottom: number;
  width: number;
}

function floatBoxes(view: EditorView, floats: HTMLElement[], para: HTMLElement, zoom: number): FloatBox[] {
  return floats
    .filter((f) => !para.contains(f))
    .map((f) => {
      const r = f.getBoundingClientRect();
      const cs = getComputedStyle(f);
      const m = (v: string) => parseFloat(v) || 0;
      return {
        top: r.top - m(cs.marginTop) * zoom,
        bottom: r.bottom + m(cs.marginBottom) * zoom,
        width: r.width / zoom + m(cs.marginLeft) + m(cs.marginRight),
      };
    });
}

/// What setting one paragraph gave: its decorations, and whether floats
/// narrowed any of its lines.
interface SetParagraph {
  decorations: Decoration[];
  wrapping: boolean;
}

function breakWidget(pos: number, hyphen: boolean): Decoration {
  return Decoration.widget(
    pos,
    (view) => {
      const doc = view.dom.ownerDocument;
      const span = doc.createElement("span");
      span.className = "tex-break";
      span.contentEditable = "false";
      span.dataset.pos = String(pos);
      if (hyphen) span.appendChild(doc.createTextNode("-"));
      span.appendChild(doc.createElement("br"));
      return span;
    },
    { side: -1, ignoreSelection: true, key: `tb${pos}${hyphen ? "h" : ""}` },
  );
}

/// The paragraph's inline content as runs of the breaker, or null when it
/// holds something the breaker does not set.
function paragraphRuns(view: EditorView, node: PMNode, offset: number, zoom: number): ParagraphRun[] | null {
  const runs: ParagraphRun[] = [];
  let ok = true;
  node.forEach((child, at) => {
    if (!ok) return;
    const pos = offset + 1 + at;
    if (child.isText) {
      const { node: dom } = view.domAtPos(pos + 1);
      const el = dom.nodeType === 3 ? dom.parentElement : (dom as HTMLElement);
      if (!el) {
        ok = false;
        return;
      }
      runs.push({ kind: "text", pos, text: child.text ?? "", font: fontKey(getComputedStyle(el)) });
    } else if (child.type.name === "hard_break") runs.push({ kind: "break", pos });
    else if (child.type.name === "math_inline") {
      const el = view.nodeDOM(pos) as HTMLElement | null;
      const r = el?.getBoundingClientRect();
      if (!el || !r || r.width <= 0) {
        ok = false;
        return;
      }
      const cs = getComputedStyle(el);
      runs.push({ kind: "formula", pos, width: r.width / zoom + (parseFloat(cs.marginLeft) || 0) + (parseFloat(cs.marginRight) || 0) });
    } else ok = false;
  });
  return ok ? runs : null;
}

/// Sets one paragraph, or answers null to leave it to the browser.
function setParagraph(view: EditorView, node: PMNode, offset: number, measure: TextMeasure, floats: HTMLElement[], zoom: number): SetParagraph | null {
  const el = view.nodeDOM(offset) as HTMLElement | null;
  if (!el || !(el instanceof HTMLElement) || el.getClientRects().length === 0) return null;
  const runs = paragraphRuns(view, node, offset, zoom);
  if (!runs) return null;
  const cs = getComputedStyle(el);
  const key = fontKey(cs);
  const fontSize = parseFloat(cs.fontSize) || 16;
  const space = measure.width(key, " ") || fontSize / 3;
  const items = paragraphItems(runs, space, (font, text) => measure.width(font, text), offset + node.nodeSize - 1);
  const inner = el.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
  const indent = parseFloat(cs.textIndent) || 0;
  const lineHeight = parseFloat(cs.lineHeight) || 1.2 * fontSize;
  const top = el.getBoundingClientRect().top + (parseFloat(cs.paddingTop) || 0) * zoom;
  const boxes = floatBoxes(view, floats, el, zoom);
  let wrapping = false;
  const narrowed = new Map<number, number>();
  const available = (n: number): number => {
    let w = inner - (n === 0 ? indent : 0);
    const from = top + n * lineHeight * zoom;
    const to = from + lineHeight * zoom;
    let taken = 0;
    for (const b of boxes) if (Math.min(to, b.bottom) - Math.max(from, b.top) > 0.5) taken += b.width;
    if (taken > 0) narrowed.set(n, taken);
    return w - taken;
  };
  const ends = breakParagraph(items, (n) => available(n) * texPoints);
  if (!ends) return null;
  for (let n = 0; n < ends.length; n++) if (narrowed.has(n)) wrapping = true;
  const lines = setLines(items, ends, available, offset + 1);
  const decorations: Decoration[] = [Decoration.node(offset, offset + node.nodeSize, { class: "tex-set" })];
  for (const line of lines) {
    if (line.wordSpacing !== null && line.to > line.from) {
      decorations.push(Decoration.inline(line.from, line.to, { style: `word-spacing: ${line.wordSpacing.toFixed(3)}px` }));
    }
    if (line.breakAt) decorations.push(breakWidget(line.breakAt.pos, line.breakAt.hyphen));
  }
  return { decorations, wrapping };
}

class TexLinesView {
  private frame = 0;
  private full = true;
  private width = -1;
  private readonly redo = new Set<PMNode>();
  private readonly wrapping = new Set<PMNode>();
  private floatRound = 0;
  private widthRound = 0;
  private lastTops = "";
  private readonly measure: TextMeasure;
  private readonly resize: ResizeObserver | null;
  private readonly floatResize: ResizeObserver | null;
  private readonly attributes: MutationObserver;
  private readonly observedFloats = new Set<Element>();
  private lastKey = "";
  /// A run found the page still in the look before: it is made again when
  /// the page's look arrives.
  private awaitingLook = false;
  private destroyed = false;
  private readonly onFonts = () => {
    this.measure.clear();
    this.request(true);
  };

  constructor(private readonly view: EditorView) {
    const doc = view.dom.ownerDocument;
    this.measure = new TextMeasure(doc, this.onFonts);
    const Resize = doc.defaultView?.ResizeObserver;
    this.resize = Resize
      ? new Resize(() => {
          // The text's width, inside the page's margins: the page keeps its
          // width when its margins are set, and the lines must be set again.
          const page = view.dom as HTMLElement;
          const cs = getComputedStyle(page);
          const w = page.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
          if (w !== this.width) {
            this.width = w;
            this.request(true);
          }
        })
      : null;
    this.resize?.observe(view.dom);
    this.floatResize = Resize ? new Resize(() => this.request(true)) : null;
    this.attributes = new MutationObserver(() => {
      if (this.firstKey() !== this.lastKey) this.request(true);
      else if (this.awaitingLook) this.request(false);
    });
    this.attributes.observe(view.dom, { attributes: true, attributeFilter: ["data-text-look", "style"] });
    doc.fonts?.addEventListener("loadingdone", this.onFonts);
    doc.fonts?.ready.then(() => {
      if (!this.destroyed) this.onFonts();
    });
    this.request(true);
  }

  private firstKey(): string {
    const first = this.view.dom.querySelector(":scope > p");
    return first ? fontKey(getComputedStyle(first)) : "";
  }

  /// Asks for a run in the next animation frame; `all` sets every paragraph.
  request(all: boolean): void {
    if (all) this.full = true;
    if (this.frame || this.destroyed) return;
    const win = this.view.dom.ownerDocument.defaultView;
    if (!win?.requestAnimationFrame) return;
    this.frame = win.requestAnimationFrame(() => {
      this.frame = 0;
      this.run();
    });
  }

  update(view: EditorView, prev: EditorState): void {
    const { state } = view;
    if (state.doc === prev.doc) return;
    const before = readSettings(prev.doc.attrs);
    const now = readSettings(state.doc.attrs);
    this.floatRound = 0;
    this.widthRound = 0;
    if (before.textLook !== now.textLook || before.fontSize !== now.fontSize) {
      this.request(true);
      return;
    }
    const old = new Set<PMNode>();
    prev.doc.forEach((n) => old.add(n));
    let all = false;
    state.doc.forEach((n) => {
      if (old.has(n)) return;
      if (floatBlocks.has(n.type.name)) all = true;
      this.redo.add(n);
    });
    // A float that went away changes the lines beside it too.
    prev.doc.forEach((n) => {
      if (floatBlocks.has(n.type.name) && n.attrs.wrap && !state.doc.content.content.includes(n)) all = true;
    });
    for (const n of this.wrapping) this.redo.add(n);
    this.request(all);
  }

  private run(): void {
    const view = this.view;
    if (this.destroyed) return;
    const state = view.state;
    const current = texLinesKey.getState(state) ?? DecorationSet.empty;
    const settings = readSettings(state.doc.attrs);
    this.awaitingLook = false;
    if (settings.textLook !== "latex") {
      this.full = true;
      this.redo.clear();
      this.wrapping.clear();
      if (current !== DecorationSet.empty && current.find().length) this.send(DecorationSet.empty);
      return;
    }
    // What was asked for (all paragraphs, the changed ones) is kept for the
    // run the page's look brings.
    if (!pageShowsLook(view.dom as HTMLElement, settings)) {
      this.awaitingLook = true;
      return;
    }
    this.lastKey = this.firstKey();
    const zoom = zoomOf(view);
    const floats = wrappedFloats(view);
    for (const f of floats) {
      if (!this.observedFloats.has(f)) {
        this.observedFloats.add(f);
        this.floatResize?.observe(f);
      }
    }
    const all = this.full;
    const todo: { node: PMNode; offset: number }[] = [];
    state.doc.forEach((node, offset) => {
      if (node.type.name !== "paragraph") return;
      if (all || this.redo.has(node) || this.overlapsFloat(node, offset, floats)) todo.push({ node, offset });
    });
    this.full = false;
    this.redo.clear();
    if (all) this.wrapping.clear();
    let set = current;
    for (const { node, offset } of todo) {
      // Only this paragraph's own: `find` also gives what touches its edges,
      // such as the node decoration of the paragraph before.
      const end = offset + node.nodeSize;
      set = set.remove(set.find(offset, end).filter((d) => d.from >= offset && d.to <= end));
      this.wrapping.delete(node);
      if (node.content.size === 0) continue;
      const done = setParagraph(view, node, offset, this.measure, floats, zoom);
      if (!done) continue;
      if (done.wrapping) this.wrapping.add(node);
      set = set.add(state.doc, done.decorations);
    }
    if (set !== current) this.send(set);
    this.afterRun(floats);
  }

  // Paragraphs that overlap a wrapped float are set again in later rounds:
  // setting them moves what follows, and with it the floats.
  private overlapsFloat(node: PMNode, offset: number, floats: HTMLElement[]): boolean {
    if (!floats.length || this.floatRound === 0) return false;
    const el = this.view.nodeDOM(offset) as HTMLElement | null;
    if (!el?.getBoundingClientRect) return false;
    const r = el.getBoundingClientRect();
    return floats.some((f) => {
      const b = f.getBoundingClientRect();
      return Math.min(r.bottom, b.bottom) - Math.max(r.top, b.top) > 1;
    });
  }

  private afterRun(floats: HTMLElement[]): void {
    const win = this.view.dom.ownerDocument.defaultView;
    if (!win?.requestAnimationFrame) return;
    win.requestAnimationFrame(() => {
      if (this.destroyed || this.frame) return;
      // Float round: set the wrapping paragraphs again while their places move.
      if (floats.length && this.floatRound < floatRounds) {
        const tops: number[] = [];
        this.view.state.doc.forEach((node, offset) => {
          if (!this.wrapping.has(node)) return;
          const el = this.view.nodeDOM(offset) as HTMLElement | null;
          if (el?.getBoundingClientRect) tops.push(Math.round(el.getBoundingClientRect().top));
        });
        const key = tops.join(",");
        if (tops.length && key !== this.lastTops) {
          this.lastTops = key;
          this.floatRound++;
          for (const n of this.wrapping) this.redo.add(n);
          this.request(false);
          return;
        }
      }
      // Width round: a set line that misses its width means the measures
      // (fonts loading, features) were wrong.
      if (this.widthRound < widthRounds) {
        const wrong = this.wrongWidths();
        if (wrong.length) {
          this.widthRound++;
          this.measure.clear();
          for (const n of wrong) this.redo.add(n);
          this.request(false);
        }
      }
    });
  }

  private wrongWidths(): PMNode[] {
    const view = this.view;
    const zoom = zoomOf(view);
    const out: PMNode[] = [];
    const range = view.dom.ownerDocument.createRange();
    view.state.doc.forEach((node, offset) => {
      if (this.wrapping.has(node)) return;
      const el = view.nodeDOM(offset) as HTMLElement | null;
      if (!el?.classList?.contains("tex-set")) return;
      const breaks = [...el.querySelectorAll<HTMLElement>(".tex-break")];
      if (!breaks.length || !el.firstChild) return;
      const cs = getComputedStyle(el);
      const inner = el.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
      // Every full line is looked at: a word measured before its face
      // arrived can sit in any of them, not only the first.
      for (let i = 0; i < breaks.length; i++) {
        const brk = breaks[i];
        if (i === 0) range.setStart(el, 0);
        else range.setStartAfter(breaks[i - 1]);
        range.setEndBefore(brk);
        const rects = [...range.getClientRects()].filter((r) => r.width > 0);
        if (!rects.length) continue;
        const left = Math.min(...rects.map((r) => r.left));
        const right = Math.max(...rects.map((r) => r.right));
        // A hyphen drawn in the widget belongs to the line too.
        const hyphen = brk.firstChild?.nodeType === 3 ? (brk.getBoundingClientRect().width > 0 ? hyphenWidth(brk) : 0) : 0;
        const width = (right - left) / zoom + hyphen / zoom;
        const available = inner - (i === 0 ? parseFloat(cs.textIndent) || 0 : 0);
        if (Math.abs(width - available) > widthSlack) {
          out.push(node);
          break;
        }
      }
    });
    return out;
  }

  private send(set: DecorationSet): void {
    const tr: Transaction = this.view.state.tr.setMeta(texLinesKey, set).setMeta("addToHistory", false);
    this.view.dispatch(tr);
    // The lines moved inside their paragraphs: the pages must look at them
    // even where no paragraph changed its height.
    remeasurePages(this.view);
  }

  destroy(): void {
    this.destroyed = true;
    const doc = this.view.dom.ownerDocument;
    if (this.frame) doc.defaultView?.cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.resize?.disconnect();
    this.floatResize?.disconnect();
    this.attributes.disconnect();
    doc.fonts?.removeEventListener("loadingdone", this.onFonts);
    this.measure.destroy();
  }
}

function hyphenWidth(brk: Element): number {
  const range = brk.ownerDocument.createRange();
  range.selectNodeContents(brk.firstChild!);
  return range.getBoundingClientRect().width;
}

/// The plugin that sets paragraphs' lines in the LaTeX text look; its state
/// is the decoration set, replaced by its own transactions (which stay out
/// of the undo history) and mapped through every other.
export function texLinesPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: texLinesKey,
    state: {
      init: () => DecorationSet.empty,
      apply: (tr, set) => {
        const given = tr.getMeta(texLinesKey) as DecorationSet | undefined;
        if (given) return given;
        return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
      },
    },
    props: {
      decorations: (state) => texLinesKey.getState(state),
    },
    view: (view) => new TexLinesView(view),
  });
}
