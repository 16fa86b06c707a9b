/// <reference types="vite/client" />
// A formula's drawing lives in an open shadow root of its render element,
// with the drawing's rules adopted into it: one sheet object shared by every
// formula. The engine looks for the elements a rule hung from the window's
// root could reach through every element under that root, and a document of
// a few hundred formulas held a hundred times the elements of its text, so a
// restyle of the chrome cost what the formulas' insides weighed. Behind the
// shadow boundary they are not searched.
import "katex/dist/katex.min.css";
import katexSheet from "katex/dist/katex.min.css?raw";
import drawingSheet from "./drawing.css?raw";

let shared: CSSStyleSheet | null | undefined;

// The library's faces stay declared by the document (faces declared in a
// shadow root are not used for it): the adopted copy is its rules alone.
function sharedSheet(): CSSStyleSheet | null {
  if (shared !== undefined) return shared;
  try {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(`${katexSheet.replace(/@font-face\s*\{[^}]*\}/g, "")}\n${drawingSheet}`);
    shared = sheet;
  } catch {
    shared = null;
  }
  return shared;
}

/// Makes `host` hold its drawing in a shadow root with the shared sheet;
/// an engine without adopted sheets draws into `host` itself.
export function makeDrawingHost(host: HTMLElement): void {
  if (host.shadowRoot || typeof host.attachShadow !== "function" || !("adoptedStyleSheets" in Document.prototype)) return;
  const sheet = sharedSheet();
  if (!sheet) return;
  const root = host.attachShadow({ mode: "open" });
  root.adoptedStyleSheets = [sheet];
}

/// Where the drawing of `host` is: its shadow root, or `host` itself.
export function drawingOf(host: Element): Element | ShadowRoot {
  return host.shadowRoot ?? host;
}

/// A deep copy of `host` with its drawing, held the way the original holds it.
export function cloneDrawing(host: HTMLElement): HTMLElement {
  const copy = host.cloneNode(!host.shadowRoot) as HTMLElement;
  if (host.shadowRoot) {
    makeDrawingHost(copy);
    drawingOf(copy).append(...Array.from(host.shadowRoot.childNodes, (n) => n.cloneNode(true)));
  }
  return copy;
}

/// Puts the drawings of the render elements under `live` into their copies
/// under `copy` (a deep copy of `live`, which leaves shadow roots out), as
/// light children: a printed page is one tree of elements.
export function flattenDrawings(live: HTMLElement, copy: HTMLElement): void {
  const hosts = Array.from(live.querySelectorAll<HTMLElement>(".math-core-render"));
  const copies = Array.from(copy.querySelectorAll<HTMLElement>(".math-core-render"));
  hosts.forEach((host, i) => {
    const into = copies[i];
    if (host.shadowRoot && into) into.replaceChildren(...Array.from(host.shadowRoot.childNodes, (n) => n.cloneNode(true)));
  });
}

/// The drawing's rules for drawings held as light children (a printed page,
/// the copy of a footnote at a page's foot, an engine without adopted
/// sheets): what the shadow root's host matches, said of the render element.
export const lightDrawingCss: string = drawingSheet
  .replace(/:host\(([^)]*)\)/g, ".math-core-render$1")
  .replace(/:host(?![\w-])/g, ".math-core-render");

// The page holds those rules too (they do not reach into shadow roots).
if (typeof document !== "undefined" && document.head) {
  const style = document.createElement("style");
  style.dataset.formulaDrawings = "";
  style.textContent = lightDrawingCss;
  document.head.append(style);
}
