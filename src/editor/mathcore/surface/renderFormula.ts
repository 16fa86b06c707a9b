// Drawing a formula's LaTeX with the renderer, as every drawing of a
// formula in the interface does: only the marker commands are trusted, so a
// formula from a document can neither link nor load anything.
import katex from "katex";
import { emulateFlalign, emulateMultline, hasFullWidth, rewriteStackrel, unknownWidthEm } from "./fullWidth";

// The renderer macros of the editor that formulas reach.
const editorMacros: Record<string, string> = {
  "\\ensuremath": "\\text{\\htmlClass{math-in-text}{$#1$}}",
  "\\mbox": "\\text{#1}",
  "\\hbox": "\\text{#1}",
};

/// How a formula is drawn.
export interface RenderOptions {
  display: boolean;
  /// The document's macros (renderer form: `\\name` to its body).
  macros?: Record<string, string>;
  /// The text shown in place of the drawing when the renderer fails (the
  /// formula's own LaTeX, not the marked text).
  plain: string;
  /// The element whose width a `multline` or `flalign` is set across (the
  /// drawing element itself when absent).
  room?: HTMLElement;
}

/// Only the commands that mark atoms are trusted; links, pictures and every
/// other command that reaches outside are drawn as unsupported text.
export const trustMarkers = (c: { command: string }) => c.command === "\\htmlData" || c.command === "\\htmlClass";

/// Draws `latex` into `into`, replacing what it held. Never throws: a
/// formula the renderer cannot draw whole (a parse error, an unknown
/// command, a macro that expands forever) is drawn as its plain LaTeX in a
/// quiet frame (the error element), the renderer's reason on hover; the
/// renderer's own red rendering of a fault is never shown, since it would
/// print as if it were the text. Returns whether the renderer failed.
export function renderFormula(into: HTMLElement, latex: string, opts: RenderOptions): boolean {
  const tex = bracedScripts(rewriteStackrel(latex), opts.macros);
  if (!opts.display || !hasFullWidth(tex)) return renderOnce(into, tex, opts);
  const width = roomEm(opts.room ?? into);
  const lines = emulateMultline(tex, width);
  if (!lines.includes("\\begin{flalign")) return renderOnce(into, lines, opts);
  // A flalign is drawn once to measure its glyphs, then with the room left shared out.
  if (renderOnce(into, emulateFlalign(lines, null), opts)) return true;
  return renderOnce(into, emulateFlalign(lines, width - glyphsEm(into)), opts);
}

// The renderer's font size in pixels for a drawing in `el`.
function rendererFontPx(el: HTMLElement): number {
  const drawn = el.querySelector<HTMLElement>(".katex");
  const px = drawn ? parseFloat(getComputedStyle(drawn).fontSize) : 1.21 * parseFloat(getComputedStyle(el).fontSize);
  return Number.isFinite(px) && px > 0 ? px : 0;
}

// The width available in `el`, in the renderer's em: its width less its
// horizontal padding less one pixel; the default when it is not laid out.
function roomEm(el: HTMLElement): number {
  const cs = getComputedStyle(el);
  const pad = (parseFloat(cs.paddingLeft) || 0) + (parseFloat(cs.paddingRight) || 0);
  const px = el.clientWidth - pad - 1;
  const font = rendererFontPx(el);
  return px > 0 && font > 0 ? px / font : unknownWidthEm;
}

// The natural width of the drawn glyphs in `el`, in the renderer's em.
function glyphsEm(el: HTMLElement): number {
  const font = rendererFontPx(el);
  if (!font) return 0;
  const parts = el.querySelectorAll<HTMLElement>(".katex-html > .base");
  let px = 0;
  for (const b of parts) px += b.offsetWidth;
  return px / font;
}

function renderOnce(host: HTMLElement, latex: string, opts: RenderOptions): boolean {
  // The library only empties the node it is given and appends to it.
  const into = host;
  try {
    katex.render(latex, into, {
      throwOnError: true, displayMode: opts.display, strict: false, output: "html",
      trust: trustMarkers, macros: { ...editorMacros, ...opts.macros },
    });
    return false;
  } catch (e) {
    into.replaceChildren();
    const err = document.createElement("span");
    err.className = "katex-error formula-unreadable";
    err.title = e instanceof Error ? e.message : String(e);
    err.dir = "ltr";
    err.textContent = opts.plain;
    into.append(err);
    return true;
  }
}

const countsOf = new WeakMap<Record<string, string>, Map<string, number>>();

// The argument counts of the macros of a map (the highest `#n` of each body).
function macroCounts(macros: Record<string, string>): Map<string, number> {
  let counts = countsOf.get(macros);
  if (!counts) {
    counts = new Map();
    for (const [name, body] of Object.entries(macros)) {
      let n = 0;
      for (const m of body.matchAll(/#([1-9])/g)) n = Math.max(n, Number(m[1]));
      if (n > 0) counts.set(name.slice(1), n);
    }
    countsOf.set(macros, counts);
  }
  return counts;
}

/// `latex` with every script whose argument is a macro with arguments
/// braced around the macro and its arguments (`_\pair{a}{b}` is drawn as
/// `_{\pair{a}{b}}`), since the renderer's script takes one token and
/// would leave the arguments, or a folded macro's drawn arguments, outside
/// it. A multi-letter name directly followed by a letter is left alone.
/// @internal
export function bracedScripts(latex: string, macros: Record<string, string> | undefined): string {
  if (!macros || !/[_^]\s*\\/.test(latex)) return latex;
  const counts = macroCounts(macros);
  if (!counts.size) return latex;
  let out = "";
  let last = 0;
  const script = /([_^])(\s*)\\([A-Za-z]+)/g;
  for (let m = script.exec(latex); m; m = script.exec(latex)) {
    if (m.index > 0 && latex[m.index - 1] === "\\") continue;
    const count = counts.get(m[3]);
    if (!count) continue;
    let end = m.index + m[0].length;
    let whole = true;
    for (let k = 0; k < count; k++) {
      while (latex[end] === " ") end++;
      if (latex[end] !== "{") { whole = false; break; }
      let depth = 0;
      let j = end;
      for (; j < latex.length; j++) {
        if (latex[j] === "\\") { j++; continue; }
        if (latex[j] === "{") depth++;
        else if (latex[j] === "}" && --depth === 0) break;
      }
      if (j >= latex.length) { whole = false; break; }
      end = j + 1;
    }
    if (!whole) continue;
    out += latex.slice(last, m.index) + m[1] + "{" + latex.slice(m.index + 1 + m[2].length, end) + "}";
    last = end;
    script.lastIndex = end;
  }
  return out + latex.slice(last);
}

/// A static drawing (previews, lists, chips): display or inline, in a
/// left-to-right isolated span; on failure, the LaTeX text itself.
export function staticFormula(latex: string, opts: { display: boolean; macros?: Record<string, string> }): HTMLSpanElement {
  const span = document.createElement("span");
  span.dir = "ltr";
  span.style.unicodeBidi = "isolate";
  renderFormula(span, latex, { ...opts, plain: latex });
  return span;
}

/// Whether the renderer accepts `latex` as a formula without an error (the
/// same settings as a drawing, with the document's macros when given).
export function rendersAsFormula(latex: string, opts: { display?: boolean; macros?: Record<string, string> } = {}): boolean {
  try {
    katex.renderToString(bracedScripts(latex, opts.macros), {
      throwOnError: true, displayMode: opts.display ?? false, strict: false, output: "html",
      trust: trustMarkers, macros: { ...editorMacros, ...opts.macros },
    });
    return true;
  } catch {
    return false;
  }
}
