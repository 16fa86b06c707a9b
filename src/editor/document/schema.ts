/// The document schema: every node and mark type with its attributes, and
/// how each is read from and written to the page's markup (the editor's own
/// HTML, the clipboard's, and whatever a reader of a foreign format emits).
/// Readers normalise on the way in, so a document never holds a value the
/// rest of the editor has to guard against.
import {
  Schema,
  type DOMOutputSpec,
  type Mark,
  type MarkSpec,
  type Node as PMNode,
  type NodeSpec,
  type TagParseRule,
} from "prosemirror-model";
import { firstStrongDir } from "./direction";
import { lengthToCss } from "./length";
import { settingDefaults, settingNames } from "./settings";
import { headingLevelNames, masterLayouts, paragraphLayouts, sizeNames, type SizeName } from "./tables";
import { normaliseFigureEdit } from "./figureEdit";
import { isOwnPicture } from "./pictureSource";
import { t } from "../language/uiLanguage";
import { cleanHref, isSafeColor, isSafeFace } from "./markupValues";
import { contentsEntryHover } from "./referenceTexts";

type Attrs = Record<string, unknown>;
type DomAttrs = Record<string, string>;

// ---------------------------------------------------------------- helpers

const attr = (dom: HTMLElement, name: string) => dom.getAttribute(name);
const has = (dom: HTMLElement, name: string) => dom.hasAttribute(name);
const isTrue = (dom: HTMLElement, name: string) => attr(dom, name) === "true";

function optNumber(dom: HTMLElement, name: string): number | null {
  const v = attr(dom, name);
  if (v === null || v.trim() === "") return null;
  const n = Number(v);
  return Number.isFinite(n) ? n : null;
}

function jsonAttr<T>(dom: HTMLElement, name: string, ok: (v: unknown) => v is T, fallback: T): T {
  const v = attr(dom, name);
  if (v === null) return fallback;
  try {
    const parsed: unknown = JSON.parse(v);
    return ok(parsed) ? parsed : fallback;
  } catch {
    return fallback;
  }
}

const isStringArray = (v: unknown): v is string[] => Array.isArray(v) && v.every((x) => typeof x === "string");
const isIndexArray = (v: unknown): v is number[] => Array.isArray(v) && v.every((x) => Number.isInteger(x) && x >= 0);
const isRowLabels = (v: unknown): v is (string | null)[] => Array.isArray(v) && v.every((x) => x === null || typeof x === "string");

/// A displayed formula's place in a group of subequations: formulas next to
/// each other with the same `group` share one equation number, each of their
/// numbered rows taking it with a letter (1a, 1b …); `label` names the
/// shared number.
export interface SubequationsGroup {
  group: string;
  label: string | null;
}

/// Whether a stored value is a group of subequations (anything else is none).
export const isSubequations = (v: unknown): v is SubequationsGroup =>
  typeof v === "object" && v !== null && typeof (v as SubequationsGroup).group === "string" && (v as SubequationsGroup).group !== "" &&
  ((v as SubequationsGroup).label === null || typeof (v as SubequationsGroup).label === "string");

/// Sets an attribute only when the value is present, the way every
/// optional `data-*` attribute is written.
function put(out: DomAttrs, name: string, value: unknown) {
  if (value === null || value === undefined || value === false || value === "") return;
  out[name] = value === true ? "true" : String(value);
}

function readDir(dom: HTMLElement): string {
  const d = attr(dom, "dir");
  return d === "ltr" || d === "rtl" ? d : "auto";
}

const alignments = new Set(["left", "right", "center", "justify"]);
function readAlign(dom: HTMLElement): string {
  const a = attr(dom, "data-align");
  return a !== null && alignments.has(a) ? a : "default";
}

/// Writes `dir` and `align` of a text block; returns extra classes.
function dirAlign(node: PMNode, out: DomAttrs): string[] {
  out.dir = node.attrs.dir === "ltr" || node.attrs.dir === "rtl" ? node.attrs.dir : "auto";
  if (node.attrs.align !== "default" && alignments.has(node.attrs.align)) {
    out["data-align"] = node.attrs.align;
    return ["align-" + node.attrs.align];
  }
  return [];
}

const textBlockAttrs = { dir: { default: "auto" }, align: { default: "default" } };

function readIndent(dom: HTMLElement): number {
  const n = parseInt(attr(dom, "data-indent") ?? "", 10);
  return Number.isFinite(n) ? Math.max(0, Math.min(8, n)) : 0;
}

/// Gives a block type its `indent` attribute: read from `data-indent` on any
/// tag the type parses and written on the outer element when non-zero.
function block(spec: NodeSpec): NodeSpec {
  const toDOM = spec.toDOM;
  return {
    ...spec,
    group: spec.group ? spec.group : "block",
    attrs: { ...(spec.attrs ?? {}), indent: { default: 0 } },
    parseDOM: spec.parseDOM?.map((rule) => {
      if (!("tag" in rule)) return rule;
      const r = rule as TagParseRule;
      const getAttrs = r.getAttrs;
      return {
        ...r,
        getAttrs: (dom: HTMLElement) => {
          const base = getAttrs ? getAttrs(dom) : r.attrs ?? {};
          if (base === false) return false;
          return { ...(r.attrs ?? {}), ...(base ?? {}), indent: readIndent(dom) };
        },
      };
    }),
    toDOM: toDOM
      ? (node: PMNode) => {
          const out = toDOM(node) as unknown as unknown[];
          if (!node.attrs.indent) return out as unknown as DOMOutputSpec;
          const first = out[1];
          if (first && typeof first === "object" && !Array.isArray(first) && !(first as { nodeType?: number }).nodeType) {
            return [out[0], { ...(first as DomAttrs), "data-indent": String(node.attrs.indent) }, ...out.slice(2)] as unknown as DOMOutputSpec;
          }
          return [out[0], { "data-indent": String(node.attrs.indent) }, ...out.slice(1)] as unknown as DOMOutputSpec;
        }
      : undefined,
  };
}

/// An inset: an outer element of class `inset inset-<name>` holding one
/// `inset-body` element that receives the content.
function insetDOM(tag: "span" | "div", name: string, node: PMNode, extra: DomAttrs = {}): DOMOutputSpec {
  const open = node.attrs.open === true;
  const out: DomAttrs = { class: `inset inset-${name}${open ? " open" : ""}`, ...extra };
  if (open) out["data-open"] = "true";
  return [tag, out, [tag, { class: "inset-body" }, 0]];
}

function insetRule(tag: "span" | "div", name: string, getAttrs?: (dom: HTMLElement) => Attrs, code = false): TagParseRule {
  return {
    tag: `${tag}.inset-${name}`,
    contentElement: (dom: Node) => (dom as HTMLElement).querySelector(":scope > .inset-body") ?? (dom as HTMLElement),
    getAttrs: (dom: HTMLElement) => ({ open: isTrue(dom, "data-open"), ...(getAttrs ? getAttrs(dom) : {}) }),
    ...(code ? { preserveWhitespace: "full" as const } : {}),
  };
}

/// LaTeX source in a KaTeX rendering (its TeX annotation), trimmed.
function katexSource(dom: HTMLElement): string | null {
  const a = dom.querySelector('annotation[encoding="application/x-tex"]');
  return a ? (a.textContent ?? "").trim() : null;
}

/// Direction of a list or table: the first text block with a forced
/// direction, else the first whose text has a strong letter; else "ltr".
export function containerDir(node: PMNode): "ltr" | "rtl" {
  let forced: "ltr" | "rtl" | null = null;
  let strong: "ltr" | "rtl" | null = null;
  node.descendants((child) => {
    if (forced) return false;
    if (child.type.name === "caption") return false;
    if (child.isTextblock) {
      if (child.attrs.dir === "ltr" || child.attrs.dir === "rtl") forced = child.attrs.dir;
      else if (!strong) strong = firstStrongDir(child.textContent);
      return false;
    }
    return true;
  });
  return forced ?? strong ?? "ltr";
}

// ---------------------------------------------------------------- labels

export const boxKindLabels: Readonly<Record<string, string>> = Object.freeze({
  rect: "Box", oval: "Oval box", ovalthick: "Thick oval box", shadow: "Box with a shadow",
  double: "Double-lined box", shaded: "Shaded box", frameless: "Box with no frame",
});
export const boxPlaces = Object.freeze(["start", "center", "end"]);

export const pagebreakLabels: Readonly<Record<string, string>> = Object.freeze({
  newpage: "Page break", clearpage: "Page break, floats flushed", cleardoublepage: "Break to a right-hand page",
});

/// The logos a `logo` node draws, each as its letters: plain, or raised
/// or lowered as the logo sets them.
export const logoLetters: Readonly<Record<string, readonly (readonly [text: string, place: "" | "raised" | "lowered" | "script"])[]>> = Object.freeze({
  TeX: [["T", ""], ["E", "lowered"], ["X", ""]],
  LaTeX: [["L", ""], ["A", "raised"], ["T", ""], ["E", "lowered"], ["X", ""]],
  LaTeXe: [["L", ""], ["A", "raised"], ["T", ""], ["E", "lowered"], ["X", ""], ["\u00a02", ""], ["\u03b5", "lowered"]],
  LyX: [["L", ""], ["Y", "lowered"], ["X", ""]],
  BibTeX: [["B", ""], ["ib", "script"], ["T", ""], ["E", "lowered"], ["X", ""]],
  AmS: [["A", "script"], ["M", "lowered"], ["S", "script"]],
});

/// Each logo's name as it reads.
export const logoText: Readonly<Record<string, string>> = Object.freeze({
  TeX: "TeX", LaTeX: "LaTeX", LaTeXe: "LaTeX2e", LyX: "LyX", BibTeX: "BibTeX", AmS: "AMS",
});

export const counterLabels: Readonly<Record<string, string>> = Object.freeze({
  part: "Part", chapter: "Chapter", section: "Section", subsection: "Subsection", subsubsection: "Subsubsection",
  paragraph: "Paragraph", subparagraph: "Subparagraph", equation: "Equation", figure: "Figure", table: "Table",
  footnote: "Footnote", theorem: "Theorem and the rest", lstlisting: "Program", algorithm: "Algorithm",
});

export const fieldLabels: Readonly<Record<string, string>> = Object.freeze({
  date: "Today's date", time: "The time now", fixdate: "The date, fixed", fixtime: "The time, fixed", filename: "The file's name",
});

export const hspaceLabels: Readonly<Record<string, string>> = Object.freeze({
  enskip: "En skip", enspace: "En space", quad: "Quad space", qquad: "Double quad space", visible: "Visible space",
  negthin: "Negative thin space", negmed: "Negative medium space", negthick: "Negative thick space",
  hfill: "Fill", dotfill: "Dots to fill", hrulefill: "Line to fill", hfillstar: "Fill that stays at a line start",
  leftarrowfill: "Left arrow to fill", rightarrowfill: "Right arrow to fill", upbracefill: "Upward brace to fill",
  downbracefill: "Downward brace to fill", custom: "Space of your own",
});
/// The horizontal spaces that take the room left in their line.
export const fillKinds: ReadonlySet<string> = new Set(["hfill", "dotfill", "hrulefill", "hfillstar", "leftarrowfill", "rightarrowfill", "upbracefill", "downbracefill"]);

export const vspaceLabels: Readonly<Record<string, string>> = Object.freeze({
  smallskip: "Small skip", medskip: "Medium skip", bigskip: "Big skip", halfline: "Half a line",
  line: "A whole line", vfill: "Fill the page", custom: "Space of your own",
});

/// The sides text may run beside a figure or a captioned table on ("" is neither).
export const wrapSides = Object.freeze(["l", "r"] as const);

/// List style type written for each known ordered-list label.
export const listLabelStyles: Readonly<Record<string, string>> = Object.freeze({
  decimal: "decimal", alpha: "lower-alpha", Alpha: "upper-alpha", hebrew: "hebrew", roman: "lower-roman", Roman: "upper-roman",
});

// ---------------------------------------------------------------- headings

/// Level of a sectioning layout name (a trailing "*" ignored), or null.
export function headingLayoutLevel(layout: string): number | null {
  const i = (headingLevelNames as readonly string[]).indexOf(layout.replace(/\*$/, ""));
  return i < 0 ? null : i;
}

/// The layout name of a heading: its own, or derived from level and starring.
export function headingLayout(attrs: Attrs): string {
  if (typeof attrs.layout === "string" && attrs.layout) return attrs.layout;
  const level = Math.max(0, Math.min(6, Number(attrs.level) || 0));
  return headingLevelNames[level] + (attrs.starred ? "*" : "");
}

function headingAttrs(dom: HTMLElement, tagLevel: number): Attrs {
  const given = attr(dom, "data-layout");
  const starredMark = has(dom, "data-starred");
  const layout = given !== null && masterLayouts.includes(given) ? given : headingLevelNames[tagLevel] + (starredMark ? "*" : "");
  return {
    level: headingLayoutLevel(layout) ?? tagLevel,
    starred: layout.endsWith("*") || starredMark,
    layout,
    label: attr(dom, "data-label"),
    short: attr(dom, "data-short"),
    contents: isTrue(dom, "data-contents") ? true : null,
    dir: readDir(dom),
    align: readAlign(dom),
  };
}

// ---------------------------------------------------------------- values of blocks

function readBoxWidth(v: string | null): number {
  if (v === null || !/^\s*\d+\s*$/.test(v)) return 100;
  const n = Number(v);
  return n >= 10 && n <= 100 ? n : 100;
}

/// `rowGap`: a digits-and-dots number with "x" or "pt" stays text; another
/// finite number becomes a number; anything else is null.
export function readRowGap(v: string | null): string | number | null {
  if (v === null) return null;
  const t = v.trim();
  if (/^[\d.]+(x|pt)$/i.test(t)) return t;
  if (t === "") return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

export interface CodeHead {
  title?: string;
  color?: string;
  note?: string;
}

/// A program's head {title, color, note}: texts trimmed and non-empty, the
/// colour "#" and six hex digits; a head with neither title nor note is null.
export function normaliseCodeHead(v: unknown): CodeHead | null {
  if (!v || typeof v !== "object") return null;
  const h = v as Record<string, unknown>;
  const out: CodeHead = {};
  if (typeof h.title === "string" && h.title.trim()) out.title = h.title.trim();
  if (typeof h.note === "string" && h.note.trim()) out.note = h.note.trim();
  if (!out.title && !out.note) return null;
  if (typeof h.color === "string" && /^#[0-9a-fA-F]{6}$/.test(h.color)) out.color = h.color;
  return out;
}

/// A program's share of the line: an integer 10..99, else null.
export function readCodeWidth(v: unknown): number | null {
  const n = typeof v === "number" ? v : typeof v === "string" && /^\s*\d+\s*$/.test(v) ? Number(v) : NaN;
  return Number.isInteger(n) && n >= 10 && n <= 99 ? n : null;
}

const shareOf = (w: number) => (w === 33 ? "33.3333" : w === 67 ? "66.6667" : String(w));

const cellAligns = new Set(["left", "right", "center", "justify", "start", "end"]);
const cellVAligns = new Set(["top", "middle", "bottom", "baseline"]);

function cellAttrs(dom: HTMLElement): Attrs {
  const widths = attr(dom, "data-colwidth");
  const colwidth = widths && /^\d+(,\d+)*$/.test(widths) ? widths.split(",").map(Number) : null;
  const colspan = Number(attr(dom, "colspan") ?? 1);
  const rowspan = Number(attr(dom, "rowspan") ?? 1);
  const align = dom.style.textAlign;
  const valign = dom.style.verticalAlign;
  const edges = attr(dom, "data-edges");
  const shade = attr(dom, "data-shade");
  return {
    colspan: Number.isInteger(colspan) && colspan > 0 ? colspan : 1,
    rowspan: Number.isInteger(rowspan) && rowspan > 0 ? rowspan : 1,
    colwidth: colwidth && colwidth.length === (Number.isInteger(colspan) && colspan > 0 ? colspan : 1) ? colwidth : null,
    align: cellAligns.has(align) ? align : null,
    valign: cellVAligns.has(valign) ? valign : null,
    edges: edges !== null && /^[trbl]*$/.test(edges) ? edges : null,
    shade: shade !== null && /^[a-z]+$/.test(shade) ? shade : null,
  };
}

function cellDOM(tag: "td" | "th", node: PMNode): DOMOutputSpec {
  const a = node.attrs;
  const out: DomAttrs = {};
  if (a.colspan !== 1) out.colspan = String(a.colspan);
  if (a.rowspan !== 1) out.rowspan = String(a.rowspan);
  if (Array.isArray(a.colwidth) && a.colwidth.length) out["data-colwidth"] = a.colwidth.join(",");
  const style: string[] = [];
  if (typeof a.align === "string" && cellAligns.has(a.align)) style.push(`text-align: ${a.align}`);
  if (typeof a.valign === "string" && cellVAligns.has(a.valign)) style.push(`vertical-align: ${a.valign}`);
  if (typeof a.edges === "string" && /^[trbl]*$/.test(a.edges)) out["data-edges"] = a.edges;
  if (typeof a.shade === "string" && /^[a-z]+$/.test(a.shade)) {
    out["data-shade"] = a.shade;
    style.push(`--cell-shade: ${a.shade}`);
  }
  if (style.length) out.style = style.join("; ");
  return [tag, out, 0];
}

const cellSpecAttrs = {
  colspan: { default: 1 }, rowspan: { default: 1 }, colwidth: { default: null },
  align: { default: null }, valign: { default: null }, edges: { default: null }, shade: { default: null },
};

function captionFloatAttrs(dom: HTMLElement): Attrs {
  return {
    label: attr(dom, "data-label"),
    numbered: !has(dom, "data-unnumbered"),
    captionLang: attr(dom, "data-caption-lang") || "auto",
    captionName: attr(dom, "data-caption-name"),
  };
}

function captionFloatDOM(node: PMNode, out: DomAttrs) {
  put(out, "data-label", node.attrs.label);
  if (!node.attrs.numbered) out["data-unnumbered"] = "true";
  if (node.attrs.captionLang !== "auto") put(out, "data-caption-lang", node.attrs.captionLang);
  put(out, "data-caption-name", node.attrs.captionName);
}

/// Wrap width of a table float: 1..100 percent, 40 when not a number.
export function clampWrapWidth(v: unknown): number {
  const n = typeof v === "number" ? v : Number(v);
  if (v === null || v === "" || !Number.isFinite(n)) return 40;
  return Math.max(1, Math.min(100, n));
}

// ---------------------------------------------------------------- nodes

/// A printed list (nomenclature, index) with an optional heading of its own.
function printedList(cls: string): NodeSpec {
  return block({
    atom: true,
    defining: true,
    attrs: { title: { default: "" } },
    parseDOM: [{ tag: `div.${cls}`, getAttrs: (dom) => ({ title: attr(dom, "data-title") ?? "" }) }],
    toDOM: (node) => {
      const out: DomAttrs = { class: cls };
      put(out, "data-title", node.attrs.title);
      return ["div", out];
    },
  });
}

const docAttrs: Record<string, { default: unknown }> = {};
for (const name of settingNames) docAttrs[name] = { default: (settingDefaults as unknown as Attrs)[name] };

const nodes: Record<string, NodeSpec> = {
  doc: { content: "block+", marks: "highlight", attrs: docAttrs },

  paragraph: block({
    content: "inline*",
    attrs: { ...textBlockAttrs, layout: { default: "Standard" }, label: { default: null }, opens: { default: false }, title: { default: null } },
    parseDOM: [{
      tag: "p",
      getAttrs: (dom) => {
        const layout = attr(dom, "data-layout");
        return {
          dir: readDir(dom),
          align: readAlign(dom),
          layout: layout !== null && paragraphLayouts.has(layout) ? layout : "Standard",
          label: attr(dom, "data-label"),
          title: attr(dom, "data-title"),
          opens: isTrue(dom, "data-opens"),
        };
      },
    }],
    toDOM: (node) => {
      const out: DomAttrs = {};
      const classes = ["doc-p", ...dirAlign(node, out)];
      const layout = node.attrs.layout as string;
      if (layout !== "Standard") {
        out["data-layout"] = layout;
        classes.push("doc-" + layout.replace(/\*$/, "").toLowerCase());
        if (layout.endsWith("*")) classes.push("doc-starred");
      }
      put(out, "data-label", node.attrs.label);
      put(out, "data-title", node.attrs.title);
      put(out, "data-opens", node.attrs.opens);
      out.class = classes.join(" ");
      return ["p", out, 0];
    },
  }),

  heading: block({
    content: "inline*",
    defining: true,
    attrs: {
      level: { default: 2 }, starred: { default: false }, layout: { default: null }, label: { default: null },
      short: { default: null }, contents: { default: null }, ...textBlockAttrs,
    },
    parseDOM: [
      ...[1, 2, 3, 4, 5, 6].map((n) => ({ tag: "h" + n, getAttrs: (dom: HTMLElement) => headingAttrs(dom, Math.min(6, n + 1)) })),
      { tag: "div.doc-part", getAttrs: (dom: HTMLElement) => headingAttrs(dom, 0) },
    ],
    toDOM: (node) => {
      const out: DomAttrs = {};
      const extra = dirAlign(node, out);
      out["data-layout"] = headingLayout(node.attrs);
      if (node.attrs.starred) out["data-starred"] = "true";
      put(out, "data-label", node.attrs.label);
      put(out, "data-short", node.attrs.short);
      put(out, "data-contents", node.attrs.contents);
      const level = Number(node.attrs.level);
      if (level === 0) return ["div", { ...out, class: ["doc-part", "doc-h", ...extra].join(" ") }, 0];
      return ["h" + Math.max(1, Math.min(6, level)), { ...out, class: ["doc-h", ...extra].join(" ") }, 0];
    },
  }),

  description_list: block({
    content: "description_item+",
    defining: true,
    parseDOM: [{ tag: "dl" }],
    toDOM: () => ["dl", { class: "doc-description" }, 0],
  }),
  description_item: {
    content: "description_term description_body",
    defining: true,
    parseDOM: [{ tag: "div.doc-description-item" }],
    toDOM: () => ["div", { class: "doc-description-item" }, 0],
  },
  description_term: {
    content: "inline*",
    defining: true,
    parseDOM: [{ tag: "dt" }],
    toDOM: () => ["dt", { class: "doc-term", dir: "auto" }, 0],
  },
  description_body: {
    content: "block+",
    parseDOM: [{ tag: "dd" }],
    toDOM: () => ["dd", { class: "doc-def", dir: "auto" }, 0],
  },

  box: block({
    content: "block+",
    defining: true,
    attrs: { kind: { default: "rect" }, width: { default: 100 }, place: { default: "start" }, align: { default: "" }, legend: { default: false } },
    parseDOM: [{
      tag: "div.doc-box",
      getAttrs: (dom) => {
        const kind = attr(dom, "data-kind") ?? "";
        const place = attr(dom, "data-place") ?? "";
        const align = attr(dom, "data-align") ?? "";
        return {
          kind: kind in boxKindLabels ? kind : "rect",
          width: readBoxWidth(attr(dom, "data-width")),
          place: boxPlaces.includes(place) ? place : "start",
          align: boxPlaces.includes(align) ? align : "",
          legend: isTrue(dom, "data-legend"),
        };
      },
    }],
    toDOM: (node) => {
      const { kind, width, place, align, legend } = node.attrs;
      const out: DomAttrs = {
        class: `doc-box kind-${kind}`, "data-kind": kind, "data-width": String(width), "data-place": place,
        title: boxKindLabels[kind] ?? boxKindLabels.rect,
      };
      put(out, "data-align", align);
      put(out, "data-legend", legend);
      if (width < 100) out.style = `width: ${width}%; --box-share: ${width}`;
      return ["div", out, 0];
    },
  }),

  blockquote: block({
    content: "block+",
    defining: true,
    parseDOM: [{ tag: "blockquote" }],
    toDOM: () => ["blockquote", { class: "doc-quote" }, 0],
  }),

  math_display: block({
    atom: true,
    selectable: true,
    marks: "highlight",
    attrs: {
      tex: { default: "" }, numbered: { default: false }, label: { default: null }, unnumbered: { default: [] },
      rowLabels: { default: [] }, subequations: { default: null },
      rowGap: { default: null }, autoBroken: { default: false }, brokenFor: { default: 0 },
    },
    parseDOM: [
      {
        tag: ".katex-display",
        priority: 60,
        getAttrs: (dom) => {
          const tex = katexSource(dom);
          return tex === null ? false : { tex };
        },
      },
      {
        tag: "div.math-block",
        getAttrs: (dom) => {
          const tex = attr(dom, "data-tex") ?? (has(dom, "data-math") ? attr(dom, "data-math")!.trim() : katexSource(dom));
          if (tex === null) return false;
          return {
            tex,
            numbered: isTrue(dom, "data-numbered"),
            label: attr(dom, "data-label"),
            unnumbered: jsonAttr(dom, "data-unnumbered", isIndexArray, []),
            rowLabels: jsonAttr(dom, "data-row-labels", isRowLabels, []),
            subequations: jsonAttr(dom, "data-subequations", isSubequations, null),
            rowGap: readRowGap(attr(dom, "data-row-gap")),
            autoBroken: isTrue(dom, "data-auto-broken"),
            brokenFor: optNumber(dom, "data-broken-for") ?? 0,
          };
        },
      },
    ],
    toDOM: (node) => {
      const a = node.attrs;
      const out: DomAttrs = { class: "math-block", "data-tex": a.tex };
      put(out, "data-numbered", a.numbered);
      put(out, "data-label", a.label);
      if (Array.isArray(a.unnumbered) && a.unnumbered.length) out["data-unnumbered"] = JSON.stringify(a.unnumbered);
      if (Array.isArray(a.rowLabels) && a.rowLabels.some((l) => l)) out["data-row-labels"] = JSON.stringify(a.rowLabels);
      if (isSubequations(a.subequations)) out["data-subequations"] = JSON.stringify(a.subequations);
      put(out, "data-row-gap", a.rowGap);
      put(out, "data-auto-broken", a.autoBroken);
      if (a.brokenFor) out["data-broken-for"] = String(a.brokenFor);
      return ["div", out];
    },
  }),

  text: { group: "inline" },

  footnote: {
    group: "inline",
    inline: true,
    content: "inline*",
    defining: true,
    attrs: { open: { default: false } },
    parseDOM: [insetRule("span", "footnote")],
    toDOM: (node) => insetDOM("span", "footnote", node),
  },

  child: block({
    content: "block*",
    defining: true,
    isolating: true,
    attrs: { path: { default: "" }, title: { default: "" }, state: { default: "unread" } },
    // A pasted chapter is read again from its file, so its state is not taken over.
    parseDOM: [{ tag: "div.doc-child", getAttrs: (dom) => ({ path: attr(dom, "data-path") ?? "", title: attr(dom, "data-title") ?? "" }) }],
    toDOM: (node) => {
      const out: DomAttrs = { class: "doc-child", "data-path": node.attrs.path, "data-state": node.attrs.state };
      put(out, "data-title", node.attrs.title);
      return ["div", out, 0];
    },
  }),

  contents: block({
    atom: true,
    defining: true,
    attrs: { of: { default: "sections" }, title: { default: "" } },
    parseDOM: [{
      tag: "div.doc-contents",
      getAttrs: (dom) => {
        const of = attr(dom, "data-of") ?? "";
        return { of: ["sections", "figures", "tables", "listings"].includes(of) ? of : "sections", title: attr(dom, "data-title") ?? "" };
      },
    }],
    toDOM: (node) => {
      const out: DomAttrs = { class: "doc-contents", "data-of": node.attrs.of };
      put(out, "data-title", node.attrs.title);
      return ["div", out];
    },
  }),

  note_point: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { note: { default: "" } },
    parseDOM: [{ tag: "span.note-point", getAttrs: (dom) => ({ note: attr(dom, "data-note") ?? "" }) }],
    toDOM: (node) => ["span", { class: "note-point", "data-note": node.attrs.note, contenteditable: "false" }],
  },

  marginal: {
    group: "inline",
    inline: true,
    content: "inline*",
    defining: true,
    attrs: { open: { default: false } },
    parseDOM: [insetRule("span", "marginal")],
    toDOM: (node) => insetDOM("span", "marginal", node),
  },

  nomenclature: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { symbol: { default: "" }, description: { default: "" } },
    parseDOM: [{ tag: "span.doc-nomen", getAttrs: (dom) => ({ symbol: attr(dom, "data-symbol") ?? "", description: attr(dom, "data-description") ?? "" }) }],
    toDOM: (node) => ["span", { class: "doc-nomen", "data-symbol": node.attrs.symbol, "data-description": node.attrs.description }],
  },

  nomenclist: printedList("doc-nomenclist"),

  phantom: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { text: { default: "" }, kind: { default: "full" } },
    parseDOM: [{ tag: "span.doc-phantom", getAttrs: (dom) => ({ text: attr(dom, "data-text") ?? "", kind: attr(dom, "data-kind") || "full" }) }],
    toDOM: (node) => [
      "span",
      { class: `doc-phantom kind-${node.attrs.kind}`, "data-text": node.attrs.text, "data-kind": node.attrs.kind },
      ["span", { class: "doc-phantom-body" }, node.attrs.text],
    ],
  },

  indexentry: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { term: { default: "" }, sub: { default: "" }, see: { default: null }, seeKind: { default: "see" } },
    parseDOM: [{
      tag: "span.doc-index",
      getAttrs: (dom) => ({
        term: attr(dom, "data-term") ?? "",
        sub: attr(dom, "data-sub") ?? "",
        see: attr(dom, "data-see"),
        seeKind: attr(dom, "data-see-kind") === "seealso" ? "seealso" : "see",
      }),
    }],
    toDOM: (node) => {
      // A small mark in its sentence, the entry on hover: its words are the
      // index's, not the sentence's.
      const shown = [node.attrs.term, node.attrs.sub].filter((x) => x).join(" › ");
      const out: DomAttrs = { class: "doc-index", "data-term": node.attrs.term, "data-sub": node.attrs.sub, contenteditable: "false", title: shown };
      if (node.attrs.see !== null) {
        out["data-see"] = node.attrs.see;
        out["data-see-kind"] = node.attrs.seeKind;
      }
      return ["span", out];
    },
  },

  contentsentry: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { text: { default: "" }, layout: { default: "Subsection" } },
    parseDOM: [{ tag: "span.doc-tocentry", getAttrs: (dom) => ({ text: attr(dom, "data-text") ?? "", layout: attr(dom, "data-layout") || "Subsection" }) }],
    // Drawn as its text, which is not edited in place (a double click opens its field).
    toDOM: (node) => [
      "span",
      { class: "doc-tocentry", "data-text": node.attrs.text, "data-layout": node.attrs.layout, contenteditable: "false", title: contentsEntryHover(String(node.attrs.text ?? ""), String(node.attrs.layout)) },
      String(node.attrs.text ?? ""),
    ],
  },

  indexlist: printedList("doc-indexlist"),

  note: block({
    content: "block+",
    defining: true,
    attrs: {
      open: { default: true }, kind: { default: "note" }, side: { default: null }, dy: { default: null },
      dx: { default: null }, w: { default: null }, id: { default: null },
    },
    parseDOM: [insetRule("div", "note", (dom) => {
      const side = attr(dom, "data-side");
      const w = optNumber(dom, "data-w");
      return {
        kind: attr(dom, "data-kind") || "note",
        side: side === "left" || side === "right" || side === "over" ? side : null,
        dy: optNumber(dom, "data-dy"),
        dx: optNumber(dom, "data-dx"),
        w: w !== null && w > 0 ? w : null,
        id: attr(dom, "data-note-id"),
      };
    })],
    toDOM: (node) => {
      const a = node.attrs;
      const out: DomAttrs = { "data-kind": a.kind };
      put(out, "data-side", a.side);
      if (a.dy !== null) out["data-dy"] = String(a.dy);
      if (a.dx !== null) out["data-dx"] = String(a.dx);
      put(out, "data-w", a.w);
      put(out, "data-note-id", a.id);
      return insetDOM("div", "note", node, out);
    },
  }),

  branch: block({
    content: "block+",
    defining: true,
    attrs: { open: { default: true }, name: { default: "Draft" } },
    parseDOM: [insetRule("div", "branch", (dom) => ({ name: attr(dom, "data-name") || "Draft" }))],
    toDOM: (node) => insetDOM("div", "branch", node, { "data-name": node.attrs.name }),
  }),

  macros: block({
    content: "text*",
    code: true,
    marks: "",
    defining: true,
    attrs: { open: { default: true }, from: { default: "" } },
    parseDOM: [insetRule("div", "macros", (dom) => ({ from: attr(dom, "data-from") ?? "" }), true)],
    toDOM: (node) => {
      const out: DomAttrs = {};
      put(out, "data-from", node.attrs.from);
      return insetDOM("div", "macros", node, out);
    },
  }),

  code_block: block({
    content: "(text | math_inline)*",
    code: true,
    marks: "",
    defining: true,
    isolating: true,
    attrs: {
      lang: { default: "text" }, caption: { default: null }, numbered: { default: false }, size: { default: null },
      head: { default: null }, width: { default: null }, pad: { default: null }, beforeRow: { default: null },
    },
    parseDOM: [{
      tag: "pre",
      preserveWhitespace: "full",
      contentElement: (dom: Node) => (dom as HTMLElement).querySelector("code") ?? (dom as HTMLElement),
      getAttrs: (dom) => {
        const pad = attr(dom, "data-pad");
        const before = attr(dom, "data-before-row");
        return {
          lang: attr(dom, "data-lang") || "text",
          caption: attr(dom, "data-caption"),
          numbered: isTrue(dom, "data-numbered"),
          size: attr(dom, "data-size"),
          head: normaliseCodeHead(jsonAttr(dom, "data-head", (v): v is object => typeof v === "object", null)),
          width: readCodeWidth(attr(dom, "data-width")),
          pad: pad === "more" || pad === "most" ? pad : null,
          beforeRow: before === "full" ? "full" : readCodeWidth(before),
        };
      },
    }],
    toDOM: (node) => {
      const a = node.attrs;
      const out: DomAttrs = {
        class: "doc-code", dir: "ltr", spellcheck: "false", writingsuggestions: "false",
        autocorrect: "off", autocapitalize: "off", "data-lang": a.lang,
      };
      const style: string[] = [];
      put(out, "data-caption", a.caption);
      put(out, "data-numbered", a.numbered);
      put(out, "data-pad", a.pad);
      if (a.size) {
        out["data-size"] = a.size;
        style.push(`--program-size: ${programSize(a.size)}`);
      }
      const width = readCodeWidth(a.width);
      if (width !== null) {
        out["data-width"] = String(width);
        if (width < 30) out["data-narrow"] = "true";
        style.push(`--share: ${shareOf(width)}`);
      }
      put(out, "data-before-row", a.beforeRow);
      const head = normaliseCodeHead(a.head);
      const children: DOMOutputSpec[] = [];
      if (head) {
        out["data-head"] = JSON.stringify(head);
        out.class += " with-head";
        style.push(`--lang-len: ${String(a.lang).length}`);
        const titleAttrs: DomAttrs = { class: head.color ? "doc-code-title banded" : "doc-code-title" };
        if (head.color) titleAttrs.style = `--band: ${head.color}`;
        children.push(["div", titleAttrs, head.title ?? ""], ["div", { class: "doc-code-note" }, head.note ?? ""]);
      }
      if (style.length) out.style = style.join("; ");
      return ["pre", out, ...children, ["code", 0]] as DOMOutputSpec;
    },
  }),

  ert: block({
    content: "text*",
    code: true,
    marks: "",
    defining: true,
    attrs: { open: { default: true }, preview: { default: false }, shot: { default: "" } },
    parseDOM: [insetRule("div", "ert", (dom) => ({ preview: isTrue(dom, "data-preview"), shot: attr(dom, "data-shot") ?? "" }), true)],
    toDOM: (node) => {
      const out: DomAttrs = {};
      put(out, "data-preview", node.attrs.preview);
      put(out, "data-shot", node.attrs.shot);
      return insetDOM("div", "ert", node, out);
    },
  }),

  ref: {
    group: "inline",
    inline: true,
    atom: true,
    selectable: true,
    attrs: { target: { default: "" }, kind: { default: "ref" } },
    parseDOM: [{
      tag: "span.doc-ref",
      getAttrs: (dom) => {
        const kind = attr(dom, "data-kind") ?? "";
        return { target: attr(dom, "data-target") ?? "", kind: refKinds.includes(kind) ? kind : "ref" };
      },
    }],
    toDOM: (node) => ["span", { class: "doc-ref", "data-target": node.attrs.target, "data-kind": node.attrs.kind, dir: "ltr" }],
  },

  figure: block({
    content: "caption",
    defining: true,
    isolating: true,
    marks: "highlight",
    attrs: {
      src: { default: "" }, alt: { default: "" }, width: { default: 60 }, label: { default: null }, wrap: { default: "" },
      placement: { default: "" }, name: { default: "" }, tikz: { default: "" }, drawnTikz: { default: null },
      drawing: { default: false }, graph: { default: "" }, captioned: { default: true }, numbered: { default: true },
      captionLang: { default: "auto" }, captionName: { default: null }, edit: { default: null }, ratio: { default: null },
    },
    parseDOM: [{
      tag: "figure.doc-figure",
      getAttrs: (dom) => {
        const img = dom.querySelector("img");
        const tikz = attr(dom, "data-tikz") ?? "";
        const width = Number(attr(dom, "data-width"));
        const ratio = optNumber(dom, "data-ratio");
        const wrap = attr(dom, "data-wrap");
        let edit: unknown = null;
        try {
          edit = attr(dom, "data-edit") === null ? null : JSON.parse(attr(dom, "data-edit")!);
        } catch {
          edit = null;
        }
        const outside = dom.querySelector(".doc-figure-outside");
        return {
          src: img?.getAttribute("src") ?? outside?.getAttribute("data-outside-src") ?? "",
          alt: img?.getAttribute("alt") ?? "",
          width: Number.isFinite(width) && width !== 0 ? width : 60,
          label: attr(dom, "data-label"),
          wrap: (wrapSides as readonly (string | null)[]).includes(wrap) ? wrap : "",
          placement: attr(dom, "data-placement") === "here" ? "here" : "",
          name: attr(dom, "data-name") ?? "",
          tikz,
          drawnTikz: attr(dom, "data-drawn-tikz") ?? null,
          drawing: has(dom, "data-drawing") || tikz !== "",
          graph: attr(dom, "data-graph") ?? "",
          captioned: !has(dom, "data-uncaptioned"),
          numbered: !has(dom, "data-unnumbered"),
          captionLang: attr(dom, "data-caption-lang") || "auto",
          captionName: attr(dom, "data-caption-name"),
          edit: normaliseFigureEdit(edit),
          ratio: ratio !== null && ratio > 0 ? ratio : null,
        };
      },
    }, { tag: "div.doc-figure-outside", ignore: true }],
    toDOM: (node) => {
      const a = node.attrs;
      const out: DomAttrs = { class: "doc-figure", "data-width": String(a.width) };
      put(out, "data-label", a.label);
      put(out, "data-wrap", a.wrap);
      put(out, "data-placement", a.placement);
      put(out, "data-name", a.name);
      put(out, "data-tikz", a.tikz);
      if (a.drawnTikz !== null && a.drawnTikz !== a.tikz) out["data-drawn-tikz"] = a.drawnTikz;
      put(out, "data-drawing", a.drawing);
      put(out, "data-graph", a.graph);
      if (!a.captioned) out["data-uncaptioned"] = "true";
      if (!a.numbered) out["data-unnumbered"] = "true";
      if (a.captionLang !== "auto") put(out, "data-caption-lang", a.captionLang);
      put(out, "data-caption-name", a.captionName);
      const edit = normaliseFigureEdit(a.edit);
      if (edit) out["data-edit"] = JSON.stringify(edit);
      if (typeof a.ratio === "number" && a.ratio > 0) out["data-ratio"] = String(a.ratio);
      // A picture from outside the document is never fetched: a plain frame
      // says where it would come from, and keeps the address.
      const img: DOMOutputSpec[] = !a.src
        ? []
        : isOwnPicture(a.src)
          ? [["img", { src: a.src, alt: a.alt }]]
          : [["div", { class: "doc-figure-outside", "data-outside-src": a.src, contenteditable: "false", dir: "auto" },
              t("This picture would come from {address}; pictures from outside the document are not fetched.", { address: a.src })]];
      return ["figure", out, ...img, ["figcaption", 0]] as DOMOutputSpec;
    },
  }),

  caption: {
    content: "inline*",
    isolating: true,
    parseDOM: [
      { tag: "span.doc-caption-body", contentElement: innermostCaptionBody },
      { tag: "figcaption", contentElement: innermostCaptionBody },
    ],
    toDOM: () => ["span", { class: "doc-caption-body", dir: "auto" }, 0],
  },

  pagebreak: block({
    atom: true,
    selectable: true,
    attrs: { kind: { default: "newpage" } },
    parseDOM: [{ tag: "div.doc-pagebreak", getAttrs: (dom) => {
      const kind = attr(dom, "data-kind") ?? "";
      return { kind: kind in pagebreakLabels ? kind : "newpage" };
    } }],
    // Drawn as a quiet rule where the sheet ends, its kind named on hover
    // and to a screen reader: its name is no text of the document, so it
    // never prints nor reads as a line of it.
    toDOM: (node) => {
      const label = pagebreakLabels[node.attrs.kind] ?? pagebreakLabels.newpage;
      return ["div", { class: "doc-pagebreak", "data-kind": node.attrs.kind, contenteditable: "false", title: label, role: "separator", "aria-label": label }];
    },
  }),

  setcounter: block({
    atom: true,
    selectable: true,
    attrs: { counter: { default: "section" }, value: { default: 0 } },
    parseDOM: [{ tag: "div.doc-setcounter", getAttrs: (dom) => {
      const counter = attr(dom, "data-counter") ?? "";
      return { counter: counter in counterLabels ? counter : "section", value: optNumber(dom, "data-value") ?? 0 };
    } }],
    toDOM: (node) => [
      "div", { class: "doc-setcounter", "data-counter": node.attrs.counter, "data-value": String(node.attrs.value), contenteditable: "false" },
      ["span", { class: "doc-setcounter-label" }, `${counterLabels[node.attrs.counter] ?? node.attrs.counter} counts on from ${node.attrs.value}`],
    ],
  }),

  appendix: block({
    atom: true,
    selectable: true,
    parseDOM: [{ tag: "div.doc-appendix" }],
    toDOM: () => ["div", { class: "doc-appendix", contenteditable: "false" }, ["span", { class: "doc-appendix-label" }, "Appendix"]],
  }),

  bibliography: block({
    content: "text*",
    code: true,
    marks: "",
    defining: true,
    atom: true,
    selectable: true,
    isolating: true,
    attrs: { open: { default: false }, files: { default: [] } },
    parseDOM: [insetRule("div", "bibliography", (dom) => ({ files: jsonAttr(dom, "data-files", isStringArray, []) }), true)],
    toDOM: (node) => {
      const out: DomAttrs = {};
      if (Array.isArray(node.attrs.files) && node.attrs.files.length) out["data-files"] = JSON.stringify(node.attrs.files);
      return insetDOM("div", "bibliography", node, out);
    },
  }),

  cite: {
    group: "inline",
    inline: true,
    atom: true,
    selectable: true,
    attrs: { keys: { default: "" }, kind: { default: "parenthetical" } },
    parseDOM: [{ tag: "span.doc-cite", getAttrs: (dom) => ({
      keys: attr(dom, "data-keys") ?? "",
      kind: attr(dom, "data-kind") === "textual" ? "textual" : "parenthetical",
    }) }],
    toDOM: (node) => ["span", { class: "doc-cite", "data-keys": node.attrs.keys, "data-kind": node.attrs.kind, dir: "ltr" }],
  },

  field: {
    group: "inline",
    inline: true,
    atom: true,
    selectable: true,
    attrs: { kind: { default: "date" }, value: { default: "" } },
    parseDOM: [{ tag: "span.doc-field", getAttrs: (dom) => {
      const kind = attr(dom, "data-kind") ?? "";
      return { kind: kind in fieldLabels ? kind : "date", value: attr(dom, "data-value") ?? "" };
    } }],
    toDOM: (node) => ["span", {
      class: "doc-field", "data-kind": node.attrs.kind, "data-value": node.attrs.value,
      title: fieldLabels[node.attrs.kind] ?? fieldLabels.date,
    }],
  },

  hspace: {
    group: "inline",
    inline: true,
    atom: true,
    selectable: true,
    attrs: { size: { default: "quad" }, length: { default: "" } },
    parseDOM: [{ tag: "span.doc-hspace", getAttrs: (dom) => {
      const size = attr(dom, "data-size") ?? "";
      return { size: size in hspaceLabels ? size : "quad", length: attr(dom, "data-length") ?? "" };
    } }],
    toDOM: (node) => {
      const { size, length } = node.attrs;
      const out: DomAttrs = { class: `doc-hspace size-${size}${fillKinds.has(size) ? " is-fill" : ""}`, "data-size": size };
      put(out, "data-length", length);
      if (size === "custom") {
        out.style = `width: ${lengthToCss(length) ?? "0px"}`;
        out.title = length;
      } else {
        out.title = hspaceLabels[size] ?? size;
      }
      return ["span", out];
    },
  },

  hrule: block({
    atom: true,
    selectable: true,
    parseDOM: [{ tag: "div.doc-hrule" }, { tag: "hr" }],
    toDOM: () => ["div", { class: "doc-hrule", contenteditable: "false" }],
  }),

  vspace: block({
    atom: true,
    selectable: true,
    attrs: { size: { default: "medskip" }, length: { default: "" } },
    parseDOM: [{ tag: "div.doc-vspace", getAttrs: (dom) => {
      const size = attr(dom, "data-size") ?? "";
      return { size: size in vspaceLabels ? size : "medskip", length: attr(dom, "data-length") ?? "" };
    } }],
    toDOM: (node) => {
      const { size, length } = node.attrs;
      const out: DomAttrs = { class: `doc-vspace size-${size}`, "data-size": size, contenteditable: "false" };
      put(out, "data-length", length);
      if (size === "custom") out.style = `height: ${lengthToCss(length) ?? "0px"}`;
      return ["div", out, ["span", { class: "doc-vspace-label" }, size === "custom" ? length : vspaceLabels[size] ?? size]];
    },
  }),

  /// Raw TeX inside a line: written to LaTeX as it is, drawn as its
  /// source in a box of its own, never proofed, never printed as text.
  ert_inline: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { tex: { default: "" } },
    parseDOM: [{ tag: "code.doc-ert-inline", getAttrs: (dom) => ({ tex: attr(dom, "data-tex") ?? "" }) }],
    toDOM: (node) => ["code", { class: "doc-ert-inline", "data-tex": node.attrs.tex, contenteditable: "false", spellcheck: "false", dir: "ltr" }, String(node.attrs.tex)],
  },

  /// One of TeX's logos (`logoNames`), drawn as its logo.
  logo: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { name: { default: "TeX" } },
    parseDOM: [{ tag: "span.doc-logo", getAttrs: (dom) => {
      const name = attr(dom, "data-name") ?? "";
      return { name: name in logoLetters ? name : "TeX" };
    } }],
    toDOM: (node) => {
      const name = String(node.attrs.name) in logoLetters ? String(node.attrs.name) : "TeX";
      const letters = logoLetters[name].map(([text, place]) => (place ? ["span", { class: `doc-logo-${place}` }, text] : text));
      return ["span", { class: "doc-logo", "data-name": name, contenteditable: "false", "aria-label": logoText[name], dir: "ltr" }, ...letters] as DOMOutputSpec;
    },
  },

  /// A key shortcut named by the function it runs (a LyX function text):
  /// the page draws the keys bound to it where the document is shown.
  shortcut: {
    group: "inline",
    inline: true,
    atom: true,
    attrs: { command: { default: "" } },
    parseDOM: [{ tag: "kbd.doc-shortcut", getAttrs: (dom) => ({ command: attr(dom, "data-command") ?? "" }) }],
    toDOM: (node) => ["kbd", { class: "doc-shortcut", "data-command": node.attrs.command, contenteditable: "false", dir: "ltr" }, String(node.attrs.command)],
  },

  hard_break: {
    group: "inline",
    inline: true,
    selectable: false,
    attrs: { kind: { default: "newline" } },
    parseDOM: [{ tag: "br", getAttrs: (dom) => ({ kind: attr(dom, "data-kind") === "linebreak" ? "linebreak" : "newline" }) }],
    toDOM: (node) => ["br", { class: "doc-break", "data-kind": node.attrs.kind }],
  },

  math_inline: {
    group: "inline",
    inline: true,
    atom: true,
    selectable: true,
    attrs: { tex: { default: "" } },
    parseDOM: [
      {
        tag: "span.math-inline",
        getAttrs: (dom) => {
          const tex = attr(dom, "data-tex") ?? (has(dom, "data-math") ? attr(dom, "data-math")!.trim() : katexSource(dom));
          return tex === null ? false : { tex };
        },
      },
      { tag: "span.katex", getAttrs: (dom) => {
        const tex = katexSource(dom);
        return tex === null ? false : { tex };
      } },
    ],
    toDOM: (node) => ["span", { class: "math-inline", "data-tex": node.attrs.tex }],
  },

  ordered_list: block({
    content: "list_item+",
    attrs: { order: { default: 1 }, label: { default: "" } },
    parseDOM: [{ tag: "ol", getAttrs: (dom) => {
      const start = Number(attr(dom, "start") ?? 1);
      return { order: Number.isInteger(start) ? start : 1, label: attr(dom, "data-label") ?? "" };
    } }],
    toDOM: (node) => {
      const out: DomAttrs = { class: "doc-list", dir: containerDir(node) };
      if (node.attrs.order !== 1) out.start = String(node.attrs.order);
      const style = listLabelStyles[node.attrs.label];
      if (style) {
        out["data-label"] = node.attrs.label;
        out.style = `list-style-type: ${style}`;
      }
      return ["ol", out, 0];
    },
  }),

  bullet_list: block({
    content: "list_item+",
    parseDOM: [{ tag: "ul" }],
    toDOM: (node) => ["ul", { class: "doc-list", dir: containerDir(node) }, 0],
  }),

  list_item: {
    content: "paragraph block*",
    defining: true,
    parseDOM: [{ tag: "li" }],
    toDOM: (node) => ["li", { class: "doc-list-item", dir: containerDir(node) }, 0],
  },

  table: block({
    content: "table_row+",
    isolating: true,
    tableRole: "table",
    attrs: { place: { default: null }, rows: { default: null } },
    parseDOM: [{ tag: "table", getAttrs: (dom) => {
      const place = attr(dom, "data-place");
      return { place: place !== null && boxPlaces.includes(place) ? place : null, rows: attr(dom, "data-rows") === "compact" ? "compact" : null };
    } }],
    toDOM: (node) => {
      const out: DomAttrs = { class: "doc-table", dir: containerDir(node) };
      put(out, "data-place", node.attrs.place);
      put(out, "data-rows", node.attrs.rows);
      return ["table", out, ["tbody", 0]];
    },
  }),

  table_row: {
    content: "(table_cell | table_header)*",
    tableRole: "row",
    parseDOM: [{ tag: "tr" }],
    toDOM: () => ["tr", 0],
  },

  table_cell: {
    content: "block+",
    tableRole: "cell",
    isolating: true,
    attrs: cellSpecAttrs,
    parseDOM: [{ tag: "td", getAttrs: cellAttrs }],
    toDOM: (node) => cellDOM("td", node),
  },

  table_header: {
    content: "block+",
    tableRole: "header_cell",
    isolating: true,
    attrs: cellSpecAttrs,
    parseDOM: [{ tag: "th", getAttrs: cellAttrs }],
    toDOM: (node) => cellDOM("th", node),
  },

  code_float: block({
    content: "caption code_block",
    defining: true,
    isolating: true,
    marks: "",
    attrs: { label: { default: null }, captionLang: { default: "auto" }, captionName: { default: null }, kind: { default: "listing" }, numbered: { default: true } },
    parseDOM: [{ tag: "div.doc-code-float", getAttrs: (dom) => ({
      ...captionFloatAttrs(dom),
      kind: attr(dom, "data-kind") === "algorithm" ? "algorithm" : "listing",
    }) }],
    toDOM: (node) => {
      const out: DomAttrs = { class: "doc-code-float", "data-kind": node.attrs.kind };
      captionFloatDOM(node, out);
      return ["div", out, 0];
    },
  }),

  table_float: block({
    content: "caption table",
    defining: true,
    isolating: true,
    marks: "highlight",
    attrs: {
      label: { default: null }, captioned: { default: true }, numbered: { default: true }, captionLang: { default: "auto" },
      captionName: { default: null }, placement: { default: "" }, wrap: { default: "" }, wrapWidth: { default: 40 },
    },
    parseDOM: [{ tag: "div.doc-table-float", getAttrs: (dom) => {
      const wrap = attr(dom, "data-wrap");
      return {
        ...captionFloatAttrs(dom),
        captioned: !has(dom, "data-uncaptioned"),
        placement: attr(dom, "data-placement") === "here" ? "here" : "",
        wrap: (wrapSides as readonly (string | null)[]).includes(wrap) ? wrap : "",
        wrapWidth: clampWrapWidth(attr(dom, "data-wrap-width")),
      };
    } }],
    toDOM: (node) => {
      const a = node.attrs;
      const out: DomAttrs = { class: "doc-table-float" };
      captionFloatDOM(node, out);
      if (!a.captioned) out["data-uncaptioned"] = "true";
      put(out, "data-placement", a.placement);
      if (a.wrap === "l" || a.wrap === "r") {
        const w = clampWrapWidth(a.wrapWidth);
        out["data-wrap"] = a.wrap;
        out["data-wrap-width"] = String(w);
        out.style = `--wrap-width: ${w}%`;
      }
      return ["div", out, 0];
    },
  }),
};

const refKinds = ["ref", "eqref", "pageref", "autoref", "nameref", "vpageref", "vref", "labelonly"];

/// The caption's content comes from the innermost `.doc-caption-body` nested
/// directly inside it (editors that wrap captions twice are common).
function innermostCaptionBody(dom: Node): HTMLElement {
  let el = dom as HTMLElement;
  for (;;) {
    const inner = Array.from(el.children).find((c) => c.classList.contains("doc-caption-body"));
    if (!inner || el.children.length !== 1) return el;
    el = inner as HTMLElement;
  }
}

/// The program size as a factor of the 12 pt type size; the view scales it
/// by the document's own type size.
function programSize(size: string): string {
  const m = /^(\d+(?:\.\d+)?)pt$/.exec(size);
  if (m) return String(Number(m[1]) / 12);
  const named: Record<string, number> = { tiny: 6, scriptsize: 8, footnotesize: 10, small: 10.95, normal: 12, large: 14.4 };
  return String(Math.round(((named[size] ?? 12) / 12) * 10000) / 10000);
}

// ---------------------------------------------------------------- marks

/// True for a font-size value: a named size or points ("13.5pt").
export function isFontSize(size: string): boolean {
  return (sizeNames as readonly string[]).includes(size) || /^\d+(\.\d+)?pt$/.test(size);
}

const markFamilies = new Set(["roman", "sans", "typewriter", "face"]);

const marks: Record<string, MarkSpec> = {
  strong: {
    parseDOM: [
      { tag: "strong" },
      { tag: "b" },
      { style: "font-weight", getAttrs: (v) => (v === "700" || v === "bold" ? null : false) },
    ],
    toDOM: () => ["strong", 0],
  },
  em: {
    parseDOM: [{ tag: "em" }, { tag: "i" }, { style: "font-style", getAttrs: (v) => (v === "italic" ? null : false) }],
    toDOM: () => ["em", 0],
  },
  underline: {
    parseDOM: [{ tag: "u" }, { style: "text-decoration", getAttrs: (v) => (v.includes("underline") ? null : false) }],
    toDOM: () => ["u", 0],
  },
  strikeout: {
    parseDOM: [{ tag: "s" }, { tag: "del" }, { style: "text-decoration", getAttrs: (v) => (v.includes("line-through") ? null : false) }],
    toDOM: () => ["s", 0],
  },
  noun: {
    parseDOM: [{ tag: "span.doc-sc" }, { style: "font-variant", getAttrs: (v) => (v.includes("small-caps") ? null : false) }],
    toDOM: () => ["span", { class: "doc-sc" }, 0],
  },
  family: {
    attrs: { family: { default: "roman" }, face: { default: null } },
    parseDOM: [{
      tag: "span[data-family]",
      getAttrs: (dom) => {
        const family = attr(dom, "data-family") ?? "";
        const face = attr(dom, "data-face");
        return {
          family: markFamilies.has(family) ? family : "roman",
          face: family === "face" && face !== null && isSafeFace(face) ? face : null,
        };
      },
    }],
    toDOM: (mark: Mark) => {
      const { family, face } = mark.attrs;
      const out: DomAttrs = { class: `doc-family family-${family}`, "data-family": family };
      if (family === "face" && typeof face === "string" && isSafeFace(face)) {
        out["data-face"] = face;
        out.style = `font-family: "${face}"`;
      }
      return ["span", out, 0];
    },
  },
  fontsize: {
    attrs: { size: { default: "normal" } },
    parseDOM: [{ tag: "span[data-size]", getAttrs: (dom) => {
      const size = attr(dom, "data-size") ?? "";
      return isFontSize(size) ? { size } : false;
    } }],
    toDOM: (mark: Mark) => {
      const size = mark.attrs.size as string;
      const m = /^(\d+(?:\.\d+)?)pt$/.exec(size);
      if (m) return ["span", { class: "doc-size size-exact", "data-size": size, style: `--size-pt: ${m[1]}` }, 0];
      const name = (sizeNames as readonly string[]).includes(size) ? (size as SizeName) : "normal";
      return ["span", { class: `doc-size size-${name}`, "data-size": name }, 0];
    },
  },
  textcolor: {
    attrs: { color: { default: "red" } },
    parseDOM: [{ tag: "span[data-color]", getAttrs: (dom) => {
      const color = (attr(dom, "data-color") ?? "").trim();
      return isSafeColor(color) ? { color } : false;
    } }],
    toDOM: (mark: Mark) => {
      const color = mark.attrs.color as string;
      const out: DomAttrs = { class: "doc-color", "data-color": color };
      if (isSafeColor(color)) out.style = `color: ${color}; --doc-color: ${color}`;
      return ["span", out, 0];
    },
  },
  link: {
    attrs: { href: { default: "" } },
    inclusive: false,
    parseDOM: [{ tag: "a[href]", getAttrs: (dom) => {
      const href = cleanHref(attr(dom, "href") ?? "");
      return href === "" || href.startsWith("#") ? false : { href };
    } }],
    toDOM: (mark: Mark) => {
      const href = cleanHref(String(mark.attrs.href));
      const out: DomAttrs = { class: "doc-link", dir: "auto" };
      if (href) {
        out.href = href;
        out.title = href;
      }
      return ["a", out, 0];
    },
  },
  noted: {
    attrs: { note: { default: "" } },
    inclusive: false,
    excludes: "",
    parseDOM: [{ tag: "span[data-noted]", getAttrs: (dom) => ({ note: attr(dom, "data-noted") ?? "" }) }],
    toDOM: (mark: Mark) => ["span", { class: "doc-noted", "data-noted": mark.attrs.note }, 0],
  },
  comment: {
    attrs: { thread: { default: "" } },
    inclusive: false,
    parseDOM: [{ tag: "span[data-comment]", getAttrs: (dom) => ({ thread: attr(dom, "data-comment") ?? "" }) }],
    toDOM: (mark: Mark) => ["span", { class: "doc-comment", "data-comment": mark.attrs.thread }, 0],
  },
  highlight: {
    parseDOM: [{ tag: "mark.tessarel-mark" }, { tag: "mark" }],
    toDOM: () => ["mark", { class: "tessarel-mark" }, 0],
  },
};

/// The document schema every front-end part shares.
export const schema = new Schema({ nodes, marks });

/// Node type names in their fixed order.
export const nodeTypeOrder = Object.freeze(Object.keys(nodes));
/// Mark type names, outermost first.
export const markTypeOrder = Object.freeze(Object.keys(marks));
