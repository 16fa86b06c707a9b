/// Clicks on links: Ctrl-click (Command-click on a Mac) opens the address
/// through the opener it is given; the page itself never follows a link,
/// so a plain click only places the caret.
import { Plugin } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";

const mac = typeof navigator !== "undefined" && /Mac|iP(hone|[oa]d)/.test(navigator.platform);

/// True for the click that opens a link: Ctrl held (Command on a Mac).
export const opensLink = (e: MouseEvent): boolean => (mac ? e.metaKey : e.ctrlKey);

function linkUnder(view: EditorView, event: MouseEvent): string | null {
  const at = view.posAtCoords({ left: event.clientX, top: event.clientY });
  if (!at) return null;
  const $pos = view.state.doc.resolve(at.pos);
  const type = schema.marks.link;
  const mark = type.isInSet($pos.nodeAfter?.marks ?? []) ?? type.isInSet($pos.nodeBefore?.marks ?? []);
  if (mark) return String(mark.attrs.href);
  const el = (event.target as Element | null)?.closest?.("a.doc-link");
  return el?.getAttribute("href") ?? null;
}

/// The plugin of link clicks; `open` gets the link's stored address.
export function linkClicksPlugin(open: (href: string) => void): Plugin {
  const onLink = (event: Event) => !!(event.target as Element | null)?.closest?.("a.doc-link");
  return new Plugin({
    props: {
      handleDOMEvents: {
        mousedown: (view, event) => {
          if (event.button !== 0 || !opensLink(event)) return false;
          const href = linkUnder(view, event);
          if (!href) return false;
          event.preventDefault();
          open(href);
          return true;
        },
        // The webview never follows a link of the document.
        click: (_view, event) => {
          if (onLink(event)) event.preventDefault();
          return false;
        },
        auxclick: (_view, event) => {
          if (onLink(event)) event.preventDefault();
          return false;
        },
      },
    },
  });
}
