/// Opens the editor's context menu: on a right press at the pointer (also
/// over formulas and other elements that keep their own events), and at the
/// caret with Shift+F10 or the ContextMenu key.
import { NodeSelection, Plugin, PluginKey, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { requestBindStep } from "../commands/bindStep";
import { keyPlatform } from "../commands/keyPlatform";
import { t } from "../language/uiLanguage";
import { activeFormula } from "../mathcore/surface/MathCore";
import { toast } from "../notices/notices";
import { showContextMenu } from "../pageInput/contextMenu";
import { editorMenuGroups, writtenKeys, type EditorMenuHandlers } from "./editorMenu";

export const editorMenuKey = new PluginKey("tessarel-context-menu");

/// How the items reach the page beyond the document: opening a link is
/// the window's; by default it opens in a new tab.
export interface EditorMenuPage {
  openLink?(href: string): void;
}

function handlersFor(view: EditorView, page: EditorMenuPage): EditorMenuHandlers {
  const platform = keyPlatform();
  const doc = view.dom.ownerDocument;
  return {
    platform,
    run: (command) => {
      // A document shown read-only is not changed from its menu either.
      if (view.editable) command(view.state, view.dispatch, view);
      view.focus();
    },
    act: (id) => {
      view.focus();
      requestBindStep(id);
    },
    cut: () => {
      view.focus();
      doc.execCommand("cut");
    },
    copy: () => {
      view.focus();
      doc.execCommand("copy");
    },
    paste: () => {
      view.focus();
      const nothing = () => toast(t("Nothing could be pasted — {key} still works.", { key: writtenKeys("Ctrl+V", platform) }));
      const clipboard = doc.defaultView?.navigator.clipboard;
      if (!clipboard?.readText) return nothing();
      clipboard.readText().then(
        (text) => (text ? view.pasteText(text) : nothing()),
        () => nothing(),
      );
    },
    openLink: (href) => (page.openLink ? page.openLink(href) : doc.defaultView?.open(href, "_blank", "noopener,noreferrer")),
  };
}

/// Shows the menu for `pos` (and the node at `nodePos`) at the window point;
/// `byKeys` when the keyboard asked for it.
export function openEditorMenu(view: EditorView, pos: number, nodePos: number, x: number, y: number, page: EditorMenuPage = {}, byKeys = false): void {
  const { about, groups } = editorMenuGroups(view.state, pos, handlersFor(view, page), nodePos);
  showContextMenu({ x, y, about, groups, byKeys });
}

/// The caret's box in the window: the caret of the formula that has the
/// keys (a focused formula is the document's selected node), else the
/// document's own.
function caretBox(view: EditorView): { left: number; top: number; bottom: number } {
  const formula = activeFormula();
  const inFormula = formula && view.dom.contains(formula.element) ? formula.caretBox() : null;
  if (inFormula) return inFormula;
  try {
    return view.coordsAtPos(view.state.selection.head);
  } catch {
    const box = view.dom.getBoundingClientRect();
    return { left: box.left, top: box.top, bottom: box.top };
  }
}

/// Opens the menu at the caret, one pixel inside its left edge at its
/// vertical middle, for the caret's position and the selected node.
export function openEditorMenuAtCaret(view: EditorView, page: EditorMenuPage = {}): void {
  const sel = view.state.selection;
  const nodePos = sel instanceof NodeSelection ? sel.from : -1;
  const box = caretBox(view);
  openEditorMenu(view, sel.head, nodePos, box.left + 1, (box.top + box.bottom) / 2, page, true);
}

/// The plugin; `page` says how links open and labels are reached.
export function editorMenuPlugin(page: EditorMenuPage = {}): Plugin {
  return new Plugin({
    key: editorMenuKey,
    props: {
      handleKeyDown(view, e) {
        const asked = (e.key === "F10" && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) || (e.key === "ContextMenu" && !e.ctrlKey && !e.altKey && !e.metaKey);
        if (!asked) return false;
        e.preventDefault();
        openEditorMenuAtCaret(view, page);
        return true;
      },
    },
    // A listener of its own, not the props': a formula's view keeps its
    // events from the editor's handlers.
    view(view) {
      const onMenu = (e: MouseEvent) => {
        e.preventDefault();
        const at = view.posAtCoords({ left: e.clientX, top: e.clientY });
        const pos = at ? at.pos : view.state.selection.head;
        const inside = at ? at.inside : -1;
        // A press inside the selection keeps it: the menu is about it.
        const sel = view.state.selection;
        const inSelection = !sel.empty && pos >= sel.from && pos <= sel.to;
        // Elsewhere the caret goes where the press was, so that the items act there.
        if (!inSelection && at) view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(pos))));
        openEditorMenu(view, inSelection && inside < 0 ? sel.head : pos, inside, e.clientX, e.clientY, page);
      };
      view.dom.addEventListener("contextmenu", onMenu);
      return { destroy: () => view.dom.removeEventListener("contextmenu", onMenu) };
    },
  });
}
