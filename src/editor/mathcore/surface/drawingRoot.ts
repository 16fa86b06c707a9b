/// <reference types="vite/client" />
// A formula's drawing lives in an open shadow root of the formula's own
// element, with the drawing's rules adopted into it: one sheet object shared
// by every formula. The engine looks for the elements a rule hung from the
// window's root could reach through every element under that root, and a
// document of a few hundred formulas held a hundred times the elements of
// its text, so a restyle of the chrome cost what the formulas' insides
// weighed. Behind the shadow boundary they are not searched, and a resting
// formula leaves its element alone there: the marks laid over a formula in
// use are its light children, drawn through the shadow tree's slots.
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

/// The slot of the marks drawn under the drawing (a light child with this
/// `slot` is painted before it); the other light children are painted after it.
export const underSlot = "under";

/// Gives `host` its drawing element `render`: in an open shadow root of
/// `host` with the shared sheet, between the slot of the marks drawn under
/// it and the slot of the rest; an engine without adopted sheets holds
/// `render` as the light child of `host` instead.
export function makeDrawingHost(host: HTMLElement, render: HTMLElement): void {
  render.classList.add("math-core-render");
  render.setAttribute("part", "render");
  const sheet = host.shadowRoot || typeof host.attachShadow !== "function" || !("adoptedStyleSheets" in Document.prototype) ? null : sharedSheet();
  if (!sheet) {
    host.append(render);
    return;
  }
  const root = host.attachShadow({ mode: "open" });
  root.adoptedStyleSheets = [sheet];
  const under = host.ownerDocument.createElement("slot");
  under.name = underSlot;
  root.append(under, render, host.ownerDocument.createElement("slot"));
}

/// The drawing element of the formula element `host`, wherever it holds it.
export function renderOf(host: Element): HTMLElement | null {
  // A shadow root is no element: `:scope` matches nothing in it.
  return (Array.from((host.shadowRoot ?? host).children).find((c) => c.classList.contains("math-core-render")) as HTMLElement | undefined) ?? null;
}

/// Puts the drawings of the formulas under `live` into their copies under
/// `copy` (a deep copy of `live`, which leaves shadow roots out), as light
/// children where the slots drew them: a printed page is one tree of elements.
export function flattenDrawings(live: HTMLElement, copy: HTMLElement): void {
  const hosts = Array.from(live.querySelectorAll<HTMLElement>(".math-core"));
  const copies = Array.from(copy.querySelectorAll<HTMLElement>(".math-core"));
  hosts.forEach((host, i) => {
    const into = copies[i];
    const render = host.shadowRoot ? renderOf(host) : null;
    if (!render || !into) return;
    const after = Array.from(into.children).find((c) => c.getAttribute("slot") !== underSlot) ?? null;
    into.insertBefore(render.cloneNode(true), after);
  });
}

/// The drawing's rules for drawings held as light children (a printed page,
/// the copy of a footnote at a page's foot, an engine without adopted
/// sheets): what the shadow root's host matches, said of the formula's element.
export const lightDrawingCss: string = drawingSheet
  .replace(/:host\(([^)]*)\)/g, ".math-core$1")
  .replace(/:host(?![\w-])/g, ".math-core");

// The page holds those rules too (they do not reach into shadow roots).
if (typeof document !== "undefined" && document.head) {
  const style = document.createElement("style");
  style.dataset.formulaDrawings = "";
  style.textContent = lightDrawingCss;
  document.head.append(style);
}
