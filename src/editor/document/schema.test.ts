// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { DOMParser as PMParser, DOMSerializer, type Node as PMNode } from "prosemirror-model";
import { markTypeOrder, nodeTypeOrder, schema } from "./schema";
import { stepIndent } from "./indent";

const parser = PMParser.fromSchema(schema);
const serializer = DOMSerializer.fromSchema(schema);

function parse(html: string): PMNode {
  const div = document.createElement("div");
  div.innerHTML = html;
  return parser.parse(div);
}
function first(html: string): PMNode {
  return parse(html).firstChild!;
}
function render(doc: PMNode): HTMLElement {
  const div = document.createElement("div");
  div.appendChild(serializer.serializeFragment(doc.content));
  return div;
}
function findNode(doc: PMNode, type: string): PMNode | undefined {
  let found: PMNode | undefined;
  doc.descendants((n) => {
    if (!found && n.type.name === type) found = n;
    return !found;
  });
  return found;
}
function marksOf(doc: PMNode) {
  const out: Record<string, unknown>[] = [];
  doc.descendants((n) => {
    if (n.isText) for (const m of n.marks) out.push({ type: m.type.name, ...m.attrs });
  });
  return out;
}

describe("schema order", () => {
  it("keeps the fixed order of node and mark types", () => {
    expect(nodeTypeOrder.slice(0, 11)).toEqual([
      "doc", "paragraph", "heading", "description_list", "description_item", "description_term",
      "description_body", "box", "blockquote", "math_display", "text",
    ]);
    expect(nodeTypeOrder.at(-1)).toBe("table_float");
    expect(markTypeOrder).toEqual(["strong", "em", "underline", "strikeout", "noun", "family", "fontsize", "textcolor", "link", "noted", "comment", "highlight"]);
    expect(schema.topNodeType.contentMatch.defaultType?.name).toBe("paragraph");
  });
});

describe("reading headings", () => {
  it.each([
    ["<h1>T</h1>", 2, "Section", false],
    ["<h2>T</h2>", 3, "Subsection", false],
    ["<h5>T</h5>", 6, "Subparagraph", false],
    ["<h6>T</h6>", 6, "Subparagraph", false],
    ['<div class="doc-part">T</div>', 0, "Part", false],
    ['<div class="doc-part" data-starred="">T</div>', 0, "Part*", true],
    ['<h3 data-layout="Chapter*">T</h3>', 1, "Chapter*", true],
    ['<h2 data-layout="Bogus">T</h2>', 3, "Subsection", false],
    ['<h4 data-starred="true">T</h4>', 5, "Paragraph*", true],
  ])("%s", (html, level, layout, starred) => {
    const h = first(html);
    expect(h.type.name).toBe("heading");
    expect(h.attrs).toMatchObject({ level, layout, starred });
  });

  it("writes a Part as a div and always writes the layout", () => {
    const doc = schema.node("doc", null, [
      schema.node("heading", { level: 0 }, schema.text("P")),
      schema.node("heading", { level: 3, starred: true }, schema.text("S")),
    ]);
    const out = render(doc);
    expect(out.innerHTML).toContain('<div dir="auto" data-layout="Part" class="doc-part doc-h">P</div>');
    const h3 = out.querySelector("h3")!;
    expect(h3.getAttribute("data-layout")).toBe("Subsection*");
    expect(h3.hasAttribute("data-starred")).toBe(true);
  });
});

describe("reading paragraphs and text blocks", () => {
  it.each([
    ['<p data-layout="Theorem" data-label="t1" data-title="Main">x</p>', { layout: "Theorem", label: "t1", title: "Main" }],
    ['<p data-layout="Lemma*">x</p>', { layout: "Lemma*" }],
    ['<p data-layout="Chapter">x</p>', { layout: "Standard" }],
    ['<p dir="rtl" data-align="center">x</p>', { dir: "rtl", align: "center" }],
    ['<p dir="sideways" data-align="middle">x</p>', { dir: "auto", align: "default" }],
    ['<p data-indent="3">x</p>', { indent: 3 }],
    ['<p data-indent="12">x</p>', { indent: 8 }],
  ])("%s", (html, attrs) => {
    expect(first(html).attrs).toMatchObject(attrs);
  });

  it("writes layout classes and alignment", () => {
    const p = schema.node("paragraph", { layout: "Theorem*", align: "justify", indent: 2 }, schema.text("x"));
    const el = render(schema.node("doc", null, [p])).firstElementChild!;
    expect(el.className).toBe("doc-p align-justify doc-theorem doc-starred");
    expect(el.getAttribute("data-align")).toBe("justify");
    expect(el.getAttribute("data-indent")).toBe("2");
    expect(el.getAttribute("dir")).toBe("auto");
  });
});

describe("reading marks", () => {
  it.each([
    ['<a href="https://x.org">t</a>', [{ type: "link", href: "https://x.org" }]],
    ['<a href="  doi:10.1/2 ">t</a>', [{ type: "link", href: "doi:10.1/2" }]],
    ['<a href="MAILTO:a@b.c">t</a>', [{ type: "link", href: "MAILTO:a@b.c" }]],
    ['<a href="page.html">t</a>', [{ type: "link", href: "page.html" }]],
    ['<a href="javascript:alert(1)">t</a>', []],
    ['<a href="file:///etc/passwd">t</a>', []],
    ['<a href="#sec2">t</a>', []],
    ['<b>t</b>', [{ type: "strong" }]],
    ['<span style="font-weight: 700">t</span>', [{ type: "strong" }]],
    ['<span style="font-style: italic">t</span>', [{ type: "em" }]],
    ['<span style="text-decoration: line-through">t</span>', [{ type: "strikeout" }]],
    ['<span style="font-variant: small-caps">t</span>', [{ type: "noun" }]],
    ['<span data-color="teal">t</span>', [{ type: "textcolor", color: "teal" }]],
    ['<span data-color="#a0b1c2">t</span>', [{ type: "textcolor", color: "#a0b1c2" }]],
    ['<span data-color="red;background:url(x)">t</span>', []],
    ['<span data-family="face" data-face="Noto Serif">t</span>', [{ type: "family", family: "face", face: "Noto Serif" }]],
    ['<span data-family="face" data-face="x;color:red">t</span>', [{ type: "family", family: "face", face: null }]],
    ['<span data-family="face" data-face="x url">t</span>', [{ type: "family", family: "face", face: null }]],
    ['<span data-family="face" data-face="expression(1)">t</span>', [{ type: "family", family: "face", face: null }]],
    ['<span data-size="13.5pt">t</span>', [{ type: "fontsize", size: "13.5pt" }]],
    ['<span data-size="enormous">t</span>', []],
    ['<mark>t</mark>', [{ type: "highlight" }]],
  ])("%s", (html, marks) => {
    expect(marksOf(parse(`<p>${html}</p>`))).toEqual(marks);
  });

  it("writes the face and colour into the style only when they are safe", () => {
    const face = schema.marks.family.create({ family: "face", face: "bad;x" });
    const color = schema.marks.textcolor.create({ color: "url(evil)" });
    const doc = schema.node("doc", null, [schema.node("paragraph", null, schema.text("t", [face, color]))]);
    const html = render(doc).innerHTML;
    expect(html).not.toContain("font-family");
    expect(html).not.toContain("style");
  });

  it("writes a stored unsafe link address as no address", () => {
    const link = schema.marks.link.create({ href: "javascript:alert(1)" });
    const doc = schema.node("doc", null, [schema.node("paragraph", null, schema.text("t", [link]))]);
    expect(render(doc).querySelector("a")!.hasAttribute("href")).toBe(false);
  });
});

describe("reading blocks", () => {
  it.each([
    ['<div class="doc-box" data-width="5"><p>x</p></div>', { width: 100 }],
    ['<div class="doc-box" data-width="wide"><p>x</p></div>', { width: 100 }],
    ['<div class="doc-box" data-width="75" data-kind="oval" data-place="end"><p>x</p></div>', { width: 75, kind: "oval", place: "end" }],
    ['<div class="doc-box" data-kind="star" data-place="up" data-align="up"><p>x</p></div>', { kind: "rect", place: "start", align: "" }],
  ])("box %s", (html, attrs) => {
    expect(first(html).attrs).toMatchObject(attrs);
  });

  it.each([
    ["1.5X", "1.5X"],
    [" 2pt ", "2pt"],
    ["2", 2],
    ["-0.5", -0.5],
    ["wide", null],
  ])("rowGap %j", (gap, expected) => {
    expect(first(`<div class="math-block" data-tex="x" data-row-gap="${gap}"></div>`).attrs.rowGap).toEqual(expected);
  });

  it.each([
    ['<div class="math-block" data-tex="a+b"></div>', "a+b"],
    ['<div class="math-block" data-math="  c  "></div>', "c"],
    ['<span class="katex-display"><span class="katex"><annotation encoding="application/x-tex"> \\int f </annotation></span></span>', "\\int f"],
  ])("display formula %s", (html, tex) => {
    const n = first(html);
    expect(n.type.name).toBe("math_display");
    expect(n.attrs.tex).toBe(tex);
  });

  it("takes a div.math-block with no formula for no formula", () => {
    expect(findNode(parse('<div class="math-block"></div>'), "math_display")).toBeUndefined();
  });

  it("reads an inline KaTeX rendering as an inline formula", () => {
    const doc = parse('<p>a <span class="katex"><annotation encoding="application/x-tex">x^2</annotation></span></p>');
    expect(findNode(doc, "math_inline")?.attrs.tex).toBe("x^2");
  });

  it.each([
    [{ turn: 5 }, { turn: 1, mirror: false, ratio: 1, crop: { x: 0, y: 0, w: 1, h: 1 } }],
    [{ turn: -1, mirror: true }, { turn: 3, mirror: true, ratio: 1, crop: { x: 0, y: 0, w: 1, h: 1 } }],
    [{ crop: { x: 0.9, y: -1, w: 0.5, h: 0.001 } }, { turn: 0, mirror: false, ratio: 1, crop: { x: 0.5, y: 0, w: 0.5, h: 0.01 } }],
    [{ turn: 4, mirror: false, crop: { x: 0, y: 0, w: 1, h: 1 } }, null],
    ["not json", null],
  ])("figure edit %j", (edit, expected) => {
    const data = typeof edit === "string" ? edit : JSON.stringify(edit);
    const html = `<figure class="doc-figure" data-edit='${data}'><img src="data:image/png;base64,AA" alt="a"><figcaption>Cap</figcaption></figure>`;
    const fig = first(html);
    expect(fig.attrs.edit).toEqual(expected);
    expect(fig.firstChild!.textContent).toBe("Cap");
    const out = render(parse(html)).querySelector("figure")!;
    expect(out.hasAttribute("data-edit")).toBe(expected !== null);
  });

  it.each([
    [{ width: "0" }, { width: 60 }],
    [{ width: "35", wrap: "x", placement: "top", ratio: "-2" }, { width: 35, wrap: "", placement: "", ratio: null }],
    [{ tikz: "\\draw (0,0);" }, { drawing: true }],
  ])("figure %j", (data, attrs) => {
    const list = Object.entries(data).map(([k, v]) => `data-${k}="${v}"`).join(" ");
    expect(first(`<figure class="doc-figure" ${list}><figcaption></figcaption></figure>`).attrs).toMatchObject(attrs);
  });

  // Opening a document reaches no network: only the document's own data is
  // drawn; every other source is kept, and shown as a frame naming it.
  it.each([
    ["data:image/png;base64,AA", true],
    ["blob:tessarel://app/3f1c", true],
    [" DATA:image/svg+xml;base64,AA", true],
    ["http://127.0.0.1:9/beacon.png", false],
    ["https://example.com/a.png", false],
    ["//example.com/a.png", false],
    ["file:///etc/passwd", false],
    ["picture.png", false],
    ["data:text/html,<b>x</b>", false],
  ])("figure source %s drawn: %s", (src, drawn) => {
    const html = `<figure class="doc-figure"><img src="${src}" alt="a"><figcaption>Cap</figcaption></figure>`;
    const fig = first(html);
    expect(fig.attrs.src).toBe(src);
    const out = render(parse(html)).querySelector("figure")!;
    expect(out.querySelector("img")?.getAttribute("src") ?? null).toBe(drawn ? src : null);
    const frame = out.querySelector(".doc-figure-outside");
    expect(frame === null).toBe(drawn);
    if (frame) expect(frame.textContent).toContain(src);
    // The address survives a copy and paste of the figure, caption unchanged.
    const again = first(render(parse(html)).innerHTML);
    expect(again.attrs.src).toBe(src);
    expect(again.textContent).toBe("Cap");
  });

  it("takes a caption from the innermost nested caption body", () => {
    const fig = first('<figure class="doc-figure"><figcaption><span class="doc-caption-body"><span class="doc-caption-body">Deep</span></span></figcaption></figure>');
    expect(fig.firstChild!.type.name).toBe("caption");
    expect(fig.firstChild!.textContent).toBe("Deep");
  });

  it.each([
    ["red", "red"],
    ["Red", null],
    ["#ff0000", null],
  ])("cell shade %s", (shade, written) => {
    const cell = schema.node("table_cell", { shade }, [schema.node("paragraph")]);
    const table = schema.node("table", null, [schema.node("table_row", null, [cell])]);
    const td = render(schema.node("doc", null, [table])).querySelector("td")!;
    expect(td.getAttribute("data-shade")).toBe(written);
    expect(td.getAttribute("style")?.includes("--cell-shade") ?? false).toBe(written !== null);
  });

  it.each([
    ["<ol><li><p>שלום world</p></li></ol>", "rtl"],
    ["<ol><li><p>123</p></li><li><p>hello</p></li></ol>", "ltr"],
    ['<ul><li><p>hello</p></li><li><p dir="rtl">x</p></li></ul>', "rtl"],
    ["<ul><li><p>42</p></li></ul>", "ltr"],
    ["<table><tr><td><p>مرحبا</p></td></tr></table>", "rtl"],
  ])("direction of %s", (html, dir) => {
    const el = render(parse(html)).firstElementChild!;
    expect(el.getAttribute("dir")).toBe(dir);
  });

  it("reads an ordered list's start and label", () => {
    const ol = first('<ol start="3" data-label="Roman"><li><p>x</p></li></ol>');
    expect(ol.attrs).toMatchObject({ order: 3, label: "Roman" });
    const el = render(schema.node("doc", null, [ol])).firstElementChild as HTMLElement;
    expect(el.getAttribute("start")).toBe("3");
    expect(el.style.listStyleType).toBe("upper-roman");
  });

  it("keeps white space in programs", () => {
    const code = first('<pre><code>  a\n\tb  </code></pre>');
    expect(code.textContent).toBe("  a\n\tb  ");
  });

  it("writes a program's width share, head and narrowness", () => {
    const code = schema.node("code_block", { lang: "python", width: 33, head: { title: " T ", color: "#00ff00", note: "" } }, schema.text("x"));
    const pre = render(schema.node("doc", null, [code])).querySelector("pre")!;
    expect(pre.getAttribute("style")).toContain("--share: 33.3333");
    expect(pre.getAttribute("data-head")).toBe('{"title":"T","color":"#00ff00"}');
    expect(pre.querySelector(".doc-code-title.banded")!.textContent).toBe("T");
    expect(first(pre.outerHTML.replace('data-width="33"', 'data-width="25"')).attrs.width).toBe(25);
    expect(pre.className).toBe("doc-code with-head");
  });

  it("clamps a table float's wrap width", () => {
    const html = (w: string) => `<div class="doc-table-float" data-wrap="l" data-wrap-width="${w}"><span class="doc-caption-body">c</span><table><tr><td><p>x</p></td></tr></table></div>`;
    expect(first(html("250")).attrs.wrapWidth).toBe(100);
    expect(first(html("wide")).attrs.wrapWidth).toBe(40);
  });

  it.each([
    [0, 1, { ok: true, indent: 1 }],
    [8, 1, { ok: false, message: "As far in as an indent goes: eight steps." }],
    [0, -1, { ok: false, message: "Already at the margin." }],
  ])("indent %i by %i", (current, delta, result) => {
    expect(stepIndent(current, delta)).toEqual(result);
  });
});

describe("DOM round trip", () => {
  const s = schema;
  const t = (x: string, marks: readonly import("prosemirror-model").Mark[] = []) => s.text(x, marks);
  const p = (x: string, attrs: Record<string, unknown> = {}) => s.node("paragraph", attrs, x ? t(x) : []);
  const cap = (x: string) => s.node("caption", null, t(x));
  const m = s.marks;
  const allMarks = [
    m.strong.create(), m.em.create(), m.underline.create(), m.strikeout.create(), m.noun.create(),
    m.family.create({ family: "face", face: "Noto Serif Hebrew" }), m.fontsize.create({ size: "large" }),
    m.textcolor.create({ color: "teal" }), m.link.create({ href: "https://example.org" }),
    m.noted.create({ note: "n1" }), m.comment.create({ thread: "c1" }), m.highlight.create(),
  ];
  const cell = (type: "table_cell" | "table_header", attrs: Record<string, unknown>) => s.node(type, attrs, [p("c")]);
  const doc = s.node("doc", null, [
    p("plain", { layout: "Definition", label: "d1", title: "T", opens: true, dir: "rtl", align: "center", indent: 2 }),
    s.node("paragraph", null, [t("all marks", allMarks)]),
    s.node("heading", { level: 4, starred: true, layout: "Subsubsection*", label: "h", short: "S", contents: true, dir: "ltr", align: "right" }, t("H")),
    s.node("heading", { level: 0, layout: "Part", starred: false }, t("Part")),
    s.node("description_list", null, [s.node("description_item", null, [s.node("description_term", null, t("term")), s.node("description_body", null, [p("body")])])]),
    s.node("box", { kind: "shadow", width: 66, place: "center", align: "end", legend: true, indent: 1 }, [p("in box")]),
    s.node("blockquote", null, [p("q")]),
    s.node("math_display", { tex: "a=b\\\\c=d", numbered: true, label: "eq", unnumbered: [1], rowGap: "1.5x", autoBroken: true, brokenFor: 420 }),
    s.node("paragraph", null, [
      t("a"),
      s.node("footnote", { open: true }, t("fn")),
      s.node("note_point", { note: "n1" }),
      s.node("marginal", { open: false }, t("mg")),
      s.node("nomenclature", { symbol: "x", description: "a thing" }),
      s.node("phantom", { text: "ph", kind: "h" }),
      s.node("indexentry", { term: "T", sub: "s", see: "U", seeKind: "seealso" }),
      s.node("contentsentry", { text: "entry", layout: "Section" }),
      s.node("ref", { target: "eq", kind: "eqref" }),
      s.node("cite", { keys: "k1,k2", kind: "textual" }),
      s.node("field", { kind: "fixdate", value: "2024-01-01" }),
      s.node("hspace", { size: "custom", length: "1.5cm" }),
      s.node("hard_break", { kind: "linebreak" }),
      s.node("math_inline", { tex: "x^2" }),
      s.node("ert_inline", { tex: "\\vspace{4mm}" }),
      s.node("logo", { name: "AmS" }),
      s.node("shortcut", { command: "math-mode" }),
    ]),
    s.node("child", { path: "ch1.tsrl", title: "Chapter one", state: "unread" }, [p("child text")]),
    s.node("contents", { of: "figures", title: "Pictures" }),
    s.node("nomenclist", { title: "Symbols" }),
    s.node("indexlist", { title: "Index" }),
    s.node("note", { open: false, kind: "greyed", side: "left", dy: -4, dx: 12.5, w: 200, id: "n1" }, [p("note")]),
    s.node("branch", { open: false, name: "Solutions" }, [p("b")]),
    s.node("macros", { open: false, from: "defs.tex" }, t("\\newcommand{\\R}{\\mathbb{R}}\n  x")),
    s.node("code_block", { lang: "python", caption: "Cap", numbered: true, size: "small", head: { title: "Title", color: "#123456", note: "Note" }, width: 50, pad: "more", beforeRow: "full" }, [t("print(1)\n"), s.node("math_inline", { tex: "y" })]),
    s.node("ert", { open: true, preview: true, shot: "data:image/png;base64,AA" }, t("\\relax")),
    s.node("figure", {
      src: "data:image/png;base64,AA", alt: "alt", width: 40, label: "fig", wrap: "r", placement: "here", name: "a.png",
      tikz: "\\draw;", drawnTikz: "\\draw (0,0);", drawing: true, graph: "{}", captioned: false, numbered: false,
      captionLang: "he", captionName: "Plate", edit: { turn: 1, mirror: true, ratio: 1.5, crop: { x: 0.1, y: 0.2, w: 0.5, h: 0.5 } }, ratio: 0.75,
    }, [cap("fig caption")]),
    s.node("pagebreak", { kind: "cleardoublepage" }),
    s.node("setcounter", { counter: "equation", value: 7 }),
    s.node("appendix"),
    s.node("bibliography", { open: true, files: ["refs.bib"] }, t("@book{k, title={T}}")),
    s.node("hrule"),
    s.node("vspace", { size: "custom", length: "2ex" }),
    s.node("ordered_list", { order: 4, label: "alpha" }, [s.node("list_item", null, [p("one")])]),
    s.node("bullet_list", null, [s.node("list_item", null, [p("two"), s.node("bullet_list", null, [s.node("list_item", null, [p("three")])])])]),
    s.node("table", { place: "center", rows: "compact" }, [
      s.node("table_row", null, [
        cell("table_header", { colspan: 2, rowspan: 1, colwidth: [100, 50], align: "center", valign: "middle", edges: "tb", shade: "green" }),
      ]),
      s.node("table_row", null, [cell("table_cell", {}), cell("table_cell", { align: "right" })]),
    ]),
    s.node("code_float", { label: "lst", captionLang: "ar", captionName: "Code", kind: "algorithm", numbered: false }, [cap("c"), s.node("code_block", null, t("x"))]),
    s.node("table_float", { label: "tab", captioned: false, numbered: false, captionLang: "en", captionName: "Chart", placement: "here", wrap: "l", wrapWidth: 30 }, [
      cap("t"), s.node("table", null, [s.node("table_row", null, [cell("table_cell", {})])]),
    ]),
  ]);

  it("builds a valid document holding every node and mark type", () => {
    doc.check();
    const types = new Set<string>(["doc"]);
    doc.descendants((n) => {
      types.add(n.type.name);
    });
    expect([...nodeTypeOrder].filter((n) => !types.has(n))).toEqual([]);
  });

  it("keeps every attribute through markup and back", () => {
    const back = parser.parse(render(doc));
    // A chapter's state is found anew when its file is read, so markup does not carry it.
    expect(back.toJSON()).toEqual(doc.toJSON());
  });
});
