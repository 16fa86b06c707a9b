/// What the window's keys do to the open documents: the tabs, undo and redo
/// in the active one, its file keys, zoom, fullscreen and the focus between
/// panes and notices. The decision of which key asks for what is the
/// global key handler's; this is the other half, over the root's services.
import { redo, undo } from "prosemirror-history";
import { FIND_EVENT, GOTO_PAGE_EVENT, PALETTE_EVENT, SETTINGS_EVENT } from "../commands/windowEvents";
import type { EditorOperations } from "../provider/EditorProvider";
import { copyAsLatex } from "../export/texExport";
import { pageClipboardServices } from "./texServices";
import { enterNotices } from "../notices/notices";
import type { GlobalKeyAction, GlobalKeyHost } from "../window/globalKeys";
import type { OpenDocuments } from "../window/openDocuments";
import type { ZoomPanes } from "../zoom/zoomPanes";
import { zoomCommands } from "../zoom/zoomCommands";
import { cyclePanes, toggleFullscreen } from "../paneFocus";


/// The root's services the keys act through.
export interface WindowKeyServices {
  readonly list: OpenDocuments;
  readonly apis: ReadonlyMap<string, EditorOperations>;
  readonly zoom: ZoomPanes;
  /// Closes a tab, asking about its unsaved changes first.
  closeTab(id: string): unknown;
  pickOpenPath(): Promise<string | null | undefined>;
  /// Whether Command, not Ctrl, is the primary modifier.
  readonly mac: boolean;
  startsUserBinding(e: KeyboardEvent): boolean;
}

function noticesShowing(): boolean {
  return document.querySelector(".notices .notice") !== null;
}

/// The handler's host over the root's services.
export function windowKeyHost(s: WindowKeyServices): GlobalKeyHost {
  const active = () => s.apis.get(s.list.current.activeId) ?? null;
  const ids = () => s.list.current.documents.map((d) => d.id);
  const showAt = (index: number) => {
    const all = ids();
    if (all.length === 0) return;
    s.list.show(all[Math.min(index, all.length - 1)]);
  };
  const step = (by: 1 | -1) => {
    const all = ids();
    const at = all.indexOf(s.list.current.activeId);
    showAt((at + by + all.length) % all.length);
  };
  const history = (command: typeof undo) => {
    const ops = active();
    if (!ops) return false;
    ops.run(command);
    ops.view?.focus();
    return true;
  };
  const act = (a: GlobalKeyAction): boolean => {
    switch (a.do) {
      case "notices":
        return enterNotices();
      case "pane":
        return cyclePanes(a.by);
      case "fullscreen":
        void toggleFullscreen();
        return true;
      case "undo":
        return history(undo);
      case "redo":
        return history(redo);
      case "copyLatex": {
        const ops = active();
        const view = ops?.view;
        if (!view) return false;
        const { from, to } = view.state.selection;
        // The copy tells the user how it went itself.
        void copyAsLatex(view.state.doc, from, to, pageClipboardServices).catch(() => {});
        return true;
      }
      case "new":
        s.list.openNew();
        return true;
      case "close":
        void s.closeTab(s.list.current.activeId);
        return true;
      case "tab":
        step(a.by);
        return true;
      case "tabAt":
        showAt(a.index);
        return true;
      case "moveTab": {
        const all = ids();
        const at = all.indexOf(s.list.current.activeId);
        const to = at + a.by;
        if (at >= 0 && to >= 0 && to < all.length) s.list.reorder(all[at], to);
        return true;
      }
      case "palette":
        window.dispatchEvent(new CustomEvent(PALETTE_EVENT));
        return true;
      case "settings":
        window.dispatchEvent(new CustomEvent(SETTINGS_EVENT));
        return true;
      case "zoom": {
        const command = zoomCommands.find((c) => c.id === a.id);
        command?.run(s.zoom);
        return command !== undefined;
      }
      case "open":
        void s.list.openChosen(() => s.pickOpenPath());
        return true;
      case "save":
      case "saveAs": {
        const ops = active();
        if (!ops) return false;
        // The operations tell the user about a failure themselves.
        void (a.do === "save" ? ops.save() : ops.saveAs()).catch(() => {});
        return true;
      }
      case "exportPdf": {
        const ops = active();
        const run = ops?.exportPdf as ((pages?: string | null) => Promise<boolean>) | undefined;
        if (!run) return false;
        void run().catch(() => {});
        return true;
      }
      case "find":
        window.dispatchEvent(new CustomEvent(FIND_EVENT));
        return true;
      case "goToPage":
        window.dispatchEvent(new CustomEvent(GOTO_PAGE_EVENT));
        return true;
    }
  };
  return {
    context: (e) => {
      const focused = document.activeElement;
      return {
        mac: s.mac,
        documents: s.list.current.documents.length,
        hasActive: active() !== null,
        focusOnBody: !focused || focused === document.body,
        noticesShowing: noticesShowing(),
        startsUserBinding: s.startsUserBinding(e),
      };
    },
    act,
  };
}
