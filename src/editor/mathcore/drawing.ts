// How the renderer draws a formula, for tests that judge the reader and the
// writer by the drawing rather than by the text: KaTeX's HTML, with the
// wrappers that draw nothing more taken away.
import katex from "katex";

// The renderer macros of the editor that formulas reach.
const editorMacros: Record<string, string> = {
  "\\ensuremath": "\\text{\\htmlClass{math-in-text}{$#1$}}",
  "\\mbox": "\\text{#1}",
  "\\hbox": "\\text{#1}",
};

/** KaTeX's HTML for a displayed formula, errors drawn in place. */
export function render(tex: string, macros?: Record<string, string>): string {
  return katex.renderToString(tex, {
    throwOnError: false, displayMode: true, strict: false, output: "html",
    trust: (c) => c.command === "\\htmlClass" || c.command === "\\htmlData",
    macros: { ...editorMacros, ...macros },
  });
}

/** Whether KaTeX draws the formula without an error. */
export function draws(tex: string, macros?: Record<string, string>): boolean {
  return !render(tex, macros).includes("katex-error");
}

interface El { tag: string; attrs: string; kids: (El | string)[] }

function parseHtml(html: string): El {
  const root: El = { tag: "", attrs: "", kids: [] };
  const stack = [root];
  for (const m of html.matchAll(/<(\/?)([a-z]+)([^>]*?)(\/?)>|([^<]+)/g)) {
    const top = stack[stack.length - 1];
    if (m[5] !== undefined) { top.kids.push(m[5]); continue; }
    if (m[1]) { stack.pop(); continue; }
    const el: El = { tag: m[2], attrs: m[3], kids: [] };
    top.kids.push(el);
    if (!m[4]) stack.push(el);
  }
  return root;
}

// An ordinary group around a single ordinary atom (`x^{2}` beside `x^2`,
// `\cal{R}` beside `\cal R`) adds a wrapper element and draws nothing more.
function unwrap(el: El): string {
  let e = el;
  while (e.tag === "span" && / class="mord( mtight)?"$/.test(e.attrs) && e.kids.length === 1 &&
    typeof e.kids[0] !== "string" && / class="mord/.test(e.kids[0].attrs)) e = e.kids[0];
  return e.tag ? `<${e.tag}${e.attrs}>${e.kids.map((k) => (typeof k === "string" ? k : unwrap(k))).join("")}</${e.tag}>` :
    e.kids.map((k) => (typeof k === "string" ? k : unwrap(k))).join("");
}

// Marks that draw nothing. The editor writes mathematics inside text as `\ensuremath`, which it draws
// inside a span of its own class (`math-in-text`), so that the page can mark
// it; that span and the text box around it draw nothing more than `$...$`.
function dropMarks(el: El): El {
  const kids: (El | string)[] = [];
  for (const k of el.kids) {
    if (typeof k === "string") { kids.push(k); continue; }
    const only = k.kids.length === 1 && typeof k.kids[0] !== "string" ? k.kids[0] : null;
    if (k.attrs === ' class="mord text"' && only?.attrs === ' class="enclosing math-in-text"') kids.push(...only.kids.map((g) => (typeof g === "string" ? g : dropMarks(g))));
    else kids.push(dropMarks(k));
  }
  // An atom's class only spaces it from its neighbours: a binary operator
  // alone in its list (`y^*` beside `y^{*}`) draws as an ordinary atom.
  const alone = kids.length === 1 && typeof kids[0] !== "string" ? kids[0] : null;
  if (alone) kids[0] = { ...alone, attrs: alone.attrs.replace(/^ class="mbin( mtight)?"$/, ' class="mord$1"') };
  return { ...el, kids };
}

/** The drawing of a formula, to compare with another one. */
export const drawing = (tex: string, macros?: Record<string, string>) => unwrap(dropMarks(parseHtml(render(tex, macros))));

