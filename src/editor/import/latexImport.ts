/// The import builder every reader of a foreign format ends in: it turns the
/// neutral tree of blocks and inline pieces a reader produces into a
/// document the schema accepts, and lists what could not come across.
import { Fragment, type Mark, type Node as PMNode } from "prosemirror-model";
import { firstStrongDir } from "../document/direction";
import { isFontSize, schema, type SubequationsGroup } from "../document/schema";
import { paragraphLayouts } from "../document/tables";
import { codeLanguages } from "./codeLanguages";
import { t } from "../language/uiLanguage";
import { normaliseFormula } from "../mathcore/styles";

// ---------------------------------------------------------------- the tree

export type Dir = "ltr" | "rtl";

/// A picture as a reader found it.
export interface Picture {
  src?: string;
  name?: string;
  alt?: string;
  /// Percent of the column.
  width?: number;
  ratio?: number;
  wrap?: "l" | "r" | "";
  drawnByCode?: boolean;
}

export type MarkSpec =
  | { type: "link"; href: string }
  | { type: "family"; family: string }
  | { type: "fontsize"; size: string }
  | { type: "sub" }
  | { type: "sup" }
  | { type: "strong" | "em" | "underline" | "strikeout" | "noun" | "highlight" };

export type Inline =
  | { kind: "text"; text: string; marks?: MarkSpec[] }
  | { kind: "math"; tex: string }
  | { kind: "display"; tex: string; numbered?: boolean; label?: string | null; unnumbered?: number[]; rowLabels?: (string | null)[]; subequations?: SubequationsGroup | null }
  | { kind: "picture"; picture: Picture }
  | { kind: "footnote"; content: Block[] }
  | { kind: "ref"; target: string; refKind?: string }
  | { kind: "cite"; keys: string; citeKind?: string }
  | { kind: "break" }
  | { kind: "contents"; text: string; layout: string }
  /// Raw TeX in a line, set in the font of the text around it (`marks`);
  /// `inLine` keeps it there even where it opens an environment, as it
  /// only works together with the rest of its line.
  | { kind: "raw"; tex: string; marks?: MarkSpec[]; inLine?: boolean }
  | { kind: "date" }
  /// A ready inline node of the schema (readers that know the schema).
  | { kind: "node"; node: PMNode };

export interface Cell {
  blocks: Block[];
  colspan?: number;
  rowspan?: number;
  align?: string | null;
  header?: boolean;
}

export type Block =
  | { kind: "para"; inl: Inline[]; layout?: string; dir?: Dir | null; align?: string | null; label?: string | null; title?: string | null }
  | { kind: "heading"; inl: Inline[]; level: number; starred?: boolean; label?: string | null; short?: string | null; dir?: Dir | null }
  | { kind: "list"; items: Block[][]; ordered?: boolean; start?: number; label?: string }
  | { kind: "desc"; items: { term: Inline[]; body: Block[] }[] }
  | { kind: "quote"; blocks: Block[] }
  | { kind: "indent"; blocks: Block[]; steps: number }
  | { kind: "env"; layout: string; blocks: Block[]; title?: Inline[]; label?: string | null; dir?: Dir | null }
  | { kind: "math"; tex: string; numbered?: boolean; label?: string | null; unnumbered?: number[] }
  | {
      kind: "code"; lang?: string; text: string; width?: number | null; size?: string | null; caption?: string | null;
      captionInline?: Inline[]; label?: string | null; unnumbered?: boolean; algorithm?: boolean;
      captionLang?: string; captionName?: string | null;
    }
  | { kind: "figure"; picture: Picture; caption?: Inline[]; label?: string | null; unnumbered?: boolean; captionLang?: string; captionName?: string | null }
  | { kind: "drawing"; tikz: string; caption?: Inline[]; label?: string | null; unnumbered?: boolean }
  | {
      kind: "table"; rows: Cell[][]; caption?: Inline[]; label?: string | null; wrap?: "l" | "r" | ""; wrapWidth?: number;
      unnumbered?: boolean; captionLang?: string; captionName?: string | null;
    }
  | { kind: "hrule" }
  | { kind: "pagebreak" }
  | { kind: "raw"; tex: string }
  | { kind: "note"; blocks: Block[]; noteKind?: "note" | "greyed" }
  | { kind: "branch"; name: string; blocks: Block[] }
  | { kind: "box"; blocks: Block[]; boxKind?: string; width?: number }
  | { kind: "bib"; source: string }
  | { kind: "contents"; of?: string }
  /// A ready block of the schema; `inner` blocks, when given, are its content.
  | { kind: "node"; node: PMNode };

export interface Parsed {
  blocks: Block[];
  macros?: string;
  dir?: Dir | null;
  settings?: Record<string, unknown>;
  skipped?: string[];
  includes?: string[];
}

export interface Built {
  doc: PMNode;
  skipped: string[];
  /// File names of pictures still to be read from beside the source.
  pictures: string[];
  includes: string[];
}

// ---------------------------------------------------------------- helpers

/// A code language id for a name a document gives; "text" when unknown.
export function codeLang(name: string | null | undefined): string {
  const n = (name ?? "").trim().toLowerCase();
  if (!n) return "text";
  const aliases: Record<string, string> = {
    python3: "python", sage: "python", jsx: "javascript", tsx: "typescript", "c++": "cpp", cc: "cpp", cxx: "cpp",
    hpp: "cpp", h: "c", rs: "rust", hs: "haskell", octave: "matlab", m: "matlab", tex: "latex", pseudo: "pseudocode",
    algorithm: "pseudocode",
  };
  const mapped = aliases[n] ?? n;
  return codeLanguages.find((l) => l.id === mapped || l.names.includes(mapped))?.id ?? "text";
}

/// Escapes text for LaTeX.
export function texEscape(text: string): string {
  return text.replace(/[\\~^{}$&#%_]/g, (c) =>
    c === "\\" ? "\\textbackslash{}" : c === "~" ? "\\textasciitilde{}" : c === "^" ? "\\textasciicircum{}" : "\\" + c,
  );
}

/// Caption and label from a listing's options (`caption=`, `title=`, `label=`).
export function listingCaption(options: string): { caption: string | null; label: string | null; unnumbered: boolean } {
  const value = (key: string): string | null => {
    const m = new RegExp(`(?:^|,)\\s*${key}\\s*=\\s*`).exec(options);
    if (!m) return null;
    let i = m.index + m[0].length;
    if (options[i] === "{") {
      let depth = 0;
      const start = i + 1;
      for (; i < options.length; i++) {
        if (options[i] === "{") depth++;
        else if (options[i] === "}" && --depth === 0) return options.slice(start, i);
      }
      return options.slice(start);
    }
    const end = options.indexOf(",", i);
    return options.slice(i, end < 0 ? undefined : end).trim();
  };
  const caption = value("caption");
  const title = value("title");
  const clean = (c: string) => c.replace(/^\s*\[[^\]]*\]\s*/, "").trim();
  return {
    caption: caption !== null ? clean(caption) : title !== null ? title.trim() : null,
    label: value("label"),
    unnumbered: caption === null && title !== null,
  };
}

const onlySpace = (inl: Inline[]) =>
  inl.every((x) => (x.kind === "text" && x.text.trim() === "") || x.kind === "break");

// ---------------------------------------------------------------- the builder

class Builder {
  skipped: string[] = [];
  pictures: string[] = [];
  constructor(readonly custom: ReadonlySet<string>, readonly docDir: Dir | null) {}

  skip(text: string) {
    this.skipped.push(text);
  }

  // ---- inline

  marksOf(specs: MarkSpec[] | undefined): { marks: Mark[]; sub: boolean; sup: boolean } {
    const marks: Mark[] = [];
    let sub = false, sup = false;
    for (const m of specs ?? []) {
      if (m.type === "sub") sub = true;
      else if (m.type === "sup") sup = true;
      else if (m.type === "link") marks.push(schema.marks.link.create({ href: m.href }));
      else if (m.type === "family") marks.push(schema.marks.family.create({ family: ["roman", "sans", "typewriter"].includes(m.family) ? m.family : "roman" }));
      else if (m.type === "fontsize") {
        if (m.size !== "normal" && isFontSize(m.size)) marks.push(schema.marks.fontsize.create({ size: m.size }));
      } else if (schema.marks[m.type]) marks.push(schema.marks[m.type].create());
    }
    return { marks: marks.reduce((set: readonly Mark[], m) => m.addToSet(set), []) as Mark[], sub, sup };
  }

  /// Inline pieces to schema nodes; `where` says what displayed formulas and
  /// pictures become when they cannot cut the run (footnotes, captions).
  inlineNodes(inl: Inline[]): PMNode[] {
    const out: PMNode[] = [];
    for (const x of normaliseText(inl)) {
      switch (x.kind) {
        case "text": {
          if (!x.text) break;
          const { marks, sub, sup } = this.marksOf(x.marks);
          if (sub || sup) {
            const body = /^[A-Za-z0-9]+$/.test(x.text) ? x.text : `\\text{${texEscape(x.text)}}`;
            out.push(schema.nodes.math_inline.create({ tex: `{}${sub ? "_" : "^"}{${body}}` }));
          } else out.push(schema.text(x.text, marks));
          break;
        }
        case "math":
          out.push(schema.nodes.math_inline.create({ tex: normaliseFormula(x.tex) }));
          break;
        case "display":
          if (x.tex !== "\0pagebreak") out.push(schema.nodes.math_inline.create({ tex: `\\displaystyle ${x.tex}` }));
          break;
        case "footnote":
          out.push(schema.nodes.footnote.create(null, this.flatInline(x.content)));
          break;
        case "ref":
          out.push(schema.nodes.ref.create({ target: x.target, kind: x.refKind ?? "ref" }));
          break;
        case "cite":
          out.push(schema.nodes.cite.create({ keys: x.keys, kind: x.citeKind === "textual" ? "textual" : "parenthetical" }));
          break;
        case "break":
          out.push(schema.nodes.hard_break.create());
          break;
        case "contents":
          out.push(schema.nodes.contentsentry.create({ text: x.text, layout: x.layout }));
          break;
        case "raw":
          if (x.tex.trim()) out.push(schema.nodes.ert_inline.create({ tex: x.tex }, null, this.marksOf(x.marks).marks));
          break;
        case "date":
          out.push(schema.nodes.field.create({ kind: "date" }));
          break;
        case "picture":
          this.skip(t("A picture inside a caption or a note could not stay there, and was left out."));
          break;
        case "node":
          if (x.node.isInline) out.push(x.node);
          break;
      }
    }
    return out;
  }

  /// The inline content of blocks, joined by hard breaks (for footnotes).
  flatInline(blocks: Block[]): PMNode[] {
    const lines: PMNode[][] = [];
    const walk = (bs: Block[]) => {
      for (const b of bs) {
        if (b.kind === "para" || b.kind === "heading") lines.push(this.inlineNodes(b.inl));
        else if (b.kind === "list") for (const item of b.items) {
          const before = lines.length;
          walk(item);
          if (lines.length > before) lines[before] = [schema.text("• "), ...lines[before]];
        }
        else if (b.kind === "code") lines.push(b.text ? [schema.text(b.text.replace(/\r\n?/g, "\n").replace(/\n/g, " "), [schema.marks.family.create({ family: "typewriter" })])] : []);
        else if (b.kind === "math") lines.push([schema.nodes.math_inline.create({ tex: `\\displaystyle ${b.tex}` })]);
        else if (b.kind === "quote" || b.kind === "indent" || b.kind === "env" || b.kind === "note" || b.kind === "branch") walk(b.blocks);
        else if (b.kind === "node" && b.node.isTextblock) lines.push(b.node.content.content.slice());
      }
    };
    walk(blocks);
    const out: PMNode[] = [];
    lines.filter((l) => l.length).forEach((l, i) => {
      if (i) out.push(schema.nodes.hard_break.create());
      out.push(...l);
    });
    return out;
  }

  dirFor(requested: Dir | null | undefined, nodes: PMNode[]): string {
    const want = requested ?? null;
    if (!want) return "auto";
    const text = nodes.map((n) => (n.isText ? n.text : "")).join("");
    return firstStrongDir(text) === want ? "auto" : want;
  }

  // ---- blocks

  paragraph(b: Extract<Block, { kind: "para" }>, first: { label?: string | null; title?: string | null; opens?: boolean; layout?: string } = {}): PMNode[] {
    const layout = first.layout ?? b.layout ?? "Standard";
    const known = paragraphLayouts.has(layout) || this.custom.has(layout.replace(/\*$/, ""));
    const out: PMNode[] = [];
    let run: Inline[] = [];
    let firstDone = false;
    const flush = (keepEmpty: boolean) => {
      if (onlySpace(run) && !keepEmpty) {
        run = [];
        return;
      }
      const content = this.inlineNodes(run);
      const attrs: Record<string, unknown> = {
        layout: known ? layout : "Standard",
        align: b.align && b.align !== "justify" && b.align !== "default" ? b.align : "default",
        dir: this.dirFor(b.dir, content),
      };
      if (!firstDone) {
        attrs.label = first.label ?? b.label ?? null;
        attrs.title = first.title ?? b.title ?? null;
        attrs.opens = first.opens ?? false;
        firstDone = true;
      }
      out.push(schema.nodes.paragraph.create(attrs, content));
      run = [];
    };
    for (const x of b.inl) {
      if (x.kind === "display") {
        flush(false);
        if (x.tex === "\0pagebreak") out.push(schema.nodes.pagebreak.create());
        else out.push(this.mathBlock(x));
      } else if (x.kind === "picture") {
        flush(false);
        out.push(...this.figure({ kind: "figure", picture: x.picture }));
      } else if (x.kind === "raw" && !x.inLine && /^\s*\\begin\{/.test(x.tex)) {
        flush(false);
        out.push(schema.nodes.ert.create({ open: false }, x.tex ? schema.text(x.tex) : []));
      } else run.push(x);
    }
    flush(false);
    // An environment always opens with a paragraph; a paragraph that held
    // nothing is kept only when nothing else came out of it.
    if (!firstDone && (out.length === 0 || first.opens)) {
      flush(true);
      out.unshift(out.pop()!);
    }
    return out;
  }

  mathBlock(x: { tex: string; numbered?: boolean; label?: string | null; unnumbered?: number[]; rowLabels?: (string | null)[]; subequations?: SubequationsGroup | null }): PMNode {
    return schema.nodes.math_display.create({
      tex: normaliseFormula(x.tex.trim()), numbered: !!x.numbered, label: x.label ?? null, unnumbered: x.unnumbered ?? [],
      rowLabels: x.rowLabels ?? [], subequations: x.subequations ?? null,
    });
  }

  caption(inl: Inline[] | undefined): PMNode {
    return schema.nodes.caption.create(null, this.inlineNodes(inl ?? []));
  }

  figure(b: Extract<Block, { kind: "figure" }>): PMNode[] {
    const pic = b.picture;
    const width = Math.max(5, Math.min(100, Number.isFinite(pic.width) ? pic.width! : 60));
    if (!pic.src) {
      if (pic.name) this.pictures.push(pic.name);
      else this.skip(t("A picture whose file could not be found in the document."));
    }
    const caption = this.caption(b.caption);
    return [schema.nodes.figure.create({
      src: pic.src ?? "", alt: pic.alt ?? pic.name ?? "", name: pic.name ?? "", width,
      ratio: pic.ratio && pic.ratio > 0 ? pic.ratio : null, wrap: pic.wrap === "l" || pic.wrap === "r" ? pic.wrap : "",
      label: b.label ?? null, captioned: caption.content.size > 0, numbered: !b.unnumbered,
      captionLang: b.captionLang ?? "auto", captionName: b.captionName ?? null,
    }, caption)];
  }

  table(b: Extract<Block, { kind: "table" }>, inContainer: boolean): PMNode[] {
    const rows = b.rows.filter((r) => r.length > 0).map((r) =>
      schema.nodes.table_row.create(null, r.map((c) => {
        const content = this.blocks(c.blocks, true);
        return schema.nodes[c.header ? "table_header" : "table_cell"].create({
          colspan: c.colspan && c.colspan > 1 ? c.colspan : 1,
          rowspan: c.rowspan && c.rowspan > 1 ? c.rowspan : 1,
          align: c.align && ["left", "right", "center", "justify"].includes(c.align) ? c.align : null,
        }, content.length ? content : [schema.nodes.paragraph.create()]);
      })),
    );
    if (!rows.length) {
      this.skip(t("A table with no rows was left out."));
      return [];
    }
    const table = schema.nodes.table.create(null, rows);
    const hasCaption = (b.caption ?? []).length > 0 && !onlySpace(b.caption!);
    if (!hasCaption && !b.label && !b.wrap) return [table];
    void inContainer;
    return [schema.nodes.table_float.create({
      label: b.label ?? null, captioned: hasCaption, numbered: !b.unnumbered, captionLang: b.captionLang ?? "auto",
      captionName: b.captionName ?? null, wrap: b.wrap === "l" || b.wrap === "r" ? b.wrap : "",
      wrapWidth: Number.isFinite(b.wrapWidth) ? b.wrapWidth : 40,
    }, [this.caption(b.caption), table])];
  }

  code(b: Extract<Block, { kind: "code" }>): PMNode[] {
    const text = b.text.replace(/\r\n?/g, "\n");
    const block = schema.nodes.code_block.create(
      { lang: codeLang(b.lang), width: b.width ?? null, size: b.size ?? null },
      text ? schema.text(text) : [],
    );
    const captionInl: Inline[] = b.captionInline ?? (b.caption ? [{ kind: "text", text: b.caption }] : []);
    if (!captionInl.length && !b.algorithm) return [block];
    return [schema.nodes.code_float.create({
      kind: b.algorithm ? "algorithm" : "listing", label: b.label ?? null, numbered: !b.unnumbered,
      captionLang: b.captionLang ?? "auto", captionName: b.captionName ?? null,
    }, [this.caption(captionInl), block])];
  }

  /// One block of the tree to schema blocks. `inContainer` is true inside
  /// lists, tables and quotes, where indentation is not kept.
  block(b: Block, inContainer: boolean): PMNode[] {
    switch (b.kind) {
      case "para":
        return this.paragraph(b);
      case "heading": {
        const moved: PMNode[] = [];
        const inl: Inline[] = [];
        for (const x of b.inl) {
          if (x.kind === "display" && x.tex !== "\0pagebreak") moved.push(this.mathBlock(x));
          else if (x.kind === "picture") moved.push(...this.figure({ kind: "figure", picture: x.picture }));
          else inl.push(x);
        }
        const content = this.inlineNodes(inl);
        const level = Math.max(0, Math.min(6, Math.round(b.level)));
        const starred = !!b.starred;
        const layout = ["Part", "Chapter", "Section", "Subsection", "Subsubsection", "Paragraph", "Subparagraph"][level] + (starred ? "*" : "");
        return [schema.nodes.heading.create({
          level, starred, layout, label: b.label ?? null, short: b.short ?? null, dir: this.dirFor(b.dir, content),
        }, content), ...moved];
      }
      case "list": {
        const items = b.items.map((item, at) => {
          // Each item's blocks are let go once built, so that a long list
          // is never held whole in both forms at once.
          b.items[at] = [];
          let blocks = item;
          const head = blocks[0];
          if (head && head.kind === "math" && !head.numbered) {
            blocks = [{ kind: "para", inl: [{ kind: "math", tex: `\\displaystyle ${head.tex}` }] }, ...blocks.slice(1)];
          }
          const content = this.blocks(blocks, true);
          if (!content.length || content[0].type.name !== "paragraph") content.unshift(schema.nodes.paragraph.create());
          return schema.nodes.list_item.create(null, content);
        });
        if (!items.length) return [];
        if (b.ordered) return [schema.nodes.ordered_list.create({ order: Number.isInteger(b.start) ? b.start : 1, label: b.label ?? "" }, items)];
        return [schema.nodes.bullet_list.create(null, items)];
      }
      case "desc": {
        const items = b.items.map((it) => {
          const body = this.blocks(it.body, true);
          return schema.nodes.description_item.create(null, [
            schema.nodes.description_term.create(null, this.inlineNodes(it.term)),
            schema.nodes.description_body.create(null, body.length ? body : [schema.nodes.paragraph.create()]),
          ]);
        });
        return items.length ? [schema.nodes.description_list.create(null, items)] : [];
      }
      case "quote": {
        const inner = this.blocks(b.blocks, true);
        return inner.length ? [schema.nodes.blockquote.create(null, inner)] : [];
      }
      case "indent": {
        const inner = this.blocks(b.blocks, inContainer);
        if (inContainer) {
          if (b.steps > 0) this.skip(t("An indent inside a list, a table or a quote is not kept: only a whole block of the page is indented."));
          return inner;
        }
        return inner.map((n) => n.type.spec.attrs?.indent ? n.type.create({ ...n.attrs, indent: Math.max(0, Math.min(8, (n.attrs.indent as number) + b.steps)) }, n.content, n.marks) : n);
      }
      case "env": {
        const titleText = b.title && b.title.every((x) => x.kind === "text") ? b.title.map((x) => (x as { text: string }).text).join("").trim() : null;
        const withFormula = b.title && b.title.length && titleText === null;
        const blocks = b.blocks.slice();
        if (!blocks.length || blocks[0].kind !== "para") blocks.unshift({ kind: "para", inl: [] });
        const firstPara = blocks[0] as Extract<Block, { kind: "para" }>;
        const inl = withFormula ? [{ kind: "text", text: "(" } as Inline, ...b.title!, { kind: "text", text: ") " } as Inline, ...firstPara.inl] : firstPara.inl;
        const opened = this.paragraph({ ...firstPara, inl, dir: firstPara.dir ?? b.dir }, {
          layout: b.layout, label: b.label ?? null, title: titleText || null, opens: true,
        });
        const rest = blocks.slice(1).flatMap((x) => x.kind === "para" ? this.paragraph({ ...x, layout: b.layout }) : this.block(x, inContainer));
        return [...opened, ...rest];
      }
      case "math":
        return [this.mathBlock(b)];
      case "code":
        return this.code(b);
      case "figure":
        return this.figure(b);
      case "drawing": {
        const caption = this.caption(b.caption);
        return [schema.nodes.figure.create({
          tikz: b.tikz, drawing: true, label: b.label ?? null, captioned: caption.content.size > 0, numbered: !b.unnumbered,
        }, caption)];
      }
      case "table":
        return this.table(b, inContainer);
      case "hrule":
        return [schema.nodes.hrule.create()];
      case "pagebreak":
        return [schema.nodes.pagebreak.create()];
      case "raw":
        return b.tex.trim() ? [schema.nodes.ert.create({ open: false }, schema.text(b.tex))] : [];
      case "note": {
        const inner = this.blocks(b.blocks, true);
        return [schema.nodes.note.create({ open: false, kind: b.noteKind ?? "note" }, inner.length ? inner : [schema.nodes.paragraph.create()])];
      }
      case "branch": {
        const inner = this.blocks(b.blocks, true);
        return [schema.nodes.branch.create({ open: false, name: b.name.trim() || "Draft" }, inner.length ? inner : [schema.nodes.paragraph.create()])];
      }
      case "box": {
        const inner = this.blocks(b.blocks, true);
        const width = Number.isInteger(b.width) && b.width! >= 10 && b.width! <= 100 ? b.width : 100;
        return [schema.nodes.box.create({ kind: b.boxKind ?? "rect", width }, inner.length ? inner : [schema.nodes.paragraph.create()])];
      }
      case "bib":
        return [schema.nodes.bibliography.create(null, b.source ? schema.text(b.source) : [])];
      case "contents":
        return [schema.nodes.contents.create({ of: b.of ?? "sections" })];
      case "node":
        return [b.node];
    }
  }

  blocks(list: Block[], inContainer: boolean): PMNode[] {
    const out = list.flatMap((b) => this.block(b, inContainer));
    if (inContainer) return out.map((n) => stripIndent(n, this));
    return out;
  }
}

/// Inside a container only whole blocks of the page keep an indent.
function stripIndent(n: PMNode, b: Builder): PMNode {
  if (!n.attrs.indent) return n;
  b.skip(t("An indent inside a list, a table or a quote is not kept: only a whole block of the page is indented."));
  return n.type.create({ ...n.attrs, indent: 0 }, n.content, n.marks);
}

/// Line breaks in text become spaces, runs of spaces collapse, and the run's
/// ends are trimmed; adjacent text with the same marks is merged.
function normaliseText(inl: Inline[]): Inline[] {
  const out: Inline[] = [];
  for (const x of inl) {
    if (x.kind !== "text") {
      out.push(x);
      continue;
    }
    const text = x.text.replace(/[\r\n]+/g, " ").replace(/[ \t]{2,}/g, " ");
    const prev = out[out.length - 1];
    if (prev && prev.kind === "text" && JSON.stringify(prev.marks ?? []) === JSON.stringify(x.marks ?? [])) {
      out[out.length - 1] = { ...prev, text: (prev.text + text).replace(/ {2,}/g, " ") };
    } else out.push({ ...x, text });
  }
  for (let i = 1; i < out.length; i++) {
    const a = out[i - 1], c = out[i];
    if (a.kind === "text" && c.kind === "text" && a.text.endsWith(" ") && c.text.startsWith(" ")) out[i] = { ...c, text: c.text.slice(1) };
  }
  const first = out[0];
  if (first && first.kind === "text") out[0] = { ...first, text: first.text.replace(/^\s+/, "") };
  const last = out[out.length - 1];
  if (last && last.kind === "text") out[out.length - 1] = { ...last, text: last.text.replace(/\s+$/, "") };
  return out.filter((x) => x.kind !== "text" || x.text !== "");
}

/// Repeated lines are reported once, with their count.
function countRepeats(lines: string[]): string[] {
  const counts = new Map<string, number>();
  for (const l of lines) counts.set(l, (counts.get(l) ?? 0) + 1);
  return [...counts].map(([l, n]) => (n > 1 ? `${l} (${n} times)` : l));
}

/// Builds a document of the schema from a reader's tree. `customLayouts` are
/// theorem-like layout names the document declares itself. The items of the
/// tree's lists are consumed (left empty) as they are built.
export function build(parsed: Parsed, customLayouts: readonly string[] = []): Built {
  const b = new Builder(new Set(customLayouts), parsed.dir ?? null);
  const blocks: PMNode[] = [];
  if (parsed.macros && parsed.macros.trim()) blocks.push(schema.nodes.macros.create({ open: false }, schema.text(parsed.macros)));
  for (const block of parsed.blocks) {
    for (const node of b.block(block, false)) {
      try {
        node.check();
        blocks.push(node);
      } catch {
        b.skip(t("A part of the document could not keep its shape, and came across as plain text."));
        const text = node.textBetween(0, node.content.size, "\n", " ");
        blocks.push(schema.nodes.paragraph.create(null, text ? schema.text(text) : []));
      }
    }
  }
  if (!blocks.length || blocks.every((n) => n.type.name === "macros")) blocks.push(schema.nodes.paragraph.create());
  const settings = parsed.settings ?? {};
  const attrs: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(settings)) if (k in schema.topNodeType.spec.attrs!) attrs[k] = v;
  const doc = schema.topNodeType.create(attrs, Fragment.fromArray(blocks));
  return {
    doc,
    skipped: countRepeats([...(parsed.skipped ?? []), ...b.skipped]),
    pictures: [...new Set(b.pictures)],
    includes: [...new Set(parsed.includes ?? [])],
  };
}
