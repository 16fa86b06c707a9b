/// The interface's answers to the steps the command table hands on (the
/// window event `tessarel-bind-step`): the actions and calls the window can
/// serve today, and the tab calls of the open documents. Each listener
/// ignores what is not its own; a step that only a part of the interface
/// not yet in the window could serve is answered with why, never dropped.
import type { EditorOperations } from "../provider/EditorProvider";
import { serveBindSteps } from "../commands/bindStep";
import { servePaletteSteps } from "../palette/paletteSteps";
import { serveShortcutLabels } from "../palette/shortcutCommands";
import type { RegistryHost } from "../palette/item";
import type { GlobalKeyAction } from "./globalKeys";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { ask } from "../ui/askStore";
import type { OpenDocuments } from "./openDocuments";
import { zoomCommands } from "../zoom/zoomCommands";
import { PALETTE_EVENT } from "../commands/windowEvents";
import type { ZoomPanes } from "../zoom/zoomPanes";

/// The sentences the steps answer with, as keys of the interface language.
export const stepTexts = Object.freeze({
  notHere: textKey("That is not available here."),
  onePane: textKey("There is one pane. Split the view to have a second."),
  neverSaved: textKey("This document has never been saved."),
  revertTitle: textKey("Revert to the saved copy?"),
  revertMessage: textKey("Everything changed since the last save is lost. This cannot be undone."),
  revert: textKey("Revert"),
  indexFirst: textKey("Select the words to index first."),
  symbolFirst: textKey("Select the symbol first."),
  changeStands: textKey("A change you leave stands — there is nothing to accept. The versions panel shows them all."),
  changeBack: textKey("A change is put back from the side-by-side comparison in the versions panel."),
});

/// What the steps reach of the window.
export interface StepHost {
  readonly list: OpenDocuments;
  /// The operations of each open document, by its id.
  readonly apis: ReadonlyMap<string, EditorOperations>;
  readonly zoom: ZoomPanes;
  /// Asks for a document to open with the open dialog.
  pickOpenPath(): Promise<string | null | undefined>;
  /// Closes a tab, asking about its unsaved changes first; settles when
  /// the tab is closed or kept.
  closeTab(id: string): Promise<void>;
  /// Carries out one of the window's key actions.
  keyAction(action: GlobalKeyAction): boolean;
}

// A failed save or export tells the user itself.
const quietly = (run: () => Promise<unknown> | undefined) => {
  void Promise.resolve().then(run).catch(() => {});
};

type Answer = true | string | undefined;

/// The selected text of the active document, trimmed.
const selected = (ops: EditorOperations | null) => (ops ? ops.selectedText().trim() : "");

/// The calls the window serves before the documents side, by name.
function calls(host: StepHost): Readonly<Record<string, (args: readonly string[], ops: EditorOperations | null) => Answer>> {
  // The palette opens with the call's text in its field.
  const palette = (args: readonly string[]): Answer => {
    window.dispatchEvent(new CustomEvent(PALETTE_EVENT, { detail: { text: args.join(" ") } }));
    return true;
  };
  const revert = (ops: EditorOperations | null): Answer => {
    if (!ops) return undefined;
    if (!ops.filePath) return stepTexts.neverSaved;
    if (!ops.dirty) return (quietly(() => ops.revertToSaved()), true);
    quietly(async () => {
      const answer = await ask({ title: t(stepTexts.revertTitle), message: t(stepTexts.revertMessage), confirm: t(stepTexts.revert) });
      if (answer !== null) await ops.revertToSaved();
    });
    return true;
  };
  return {
    palette,
    reference: (args, ops) => (args.length > 0 && ops ? ops.insertRef(args[0]) || stepTexts.notHere : stepTexts.notHere),
    citation: (args, ops) => (args.length > 0 && ops ? ops.insertCitation(args.join(" ").split("|")[0]) || stepTexts.notHere : stepTexts.notHere),
    index: (_a, ops) => (selected(ops) === "" ? stepTexts.indexFirst : stepTexts.notHere),
    nomenclature: (_a, ops) => (selected(ops) === "" ? stepTexts.symbolFirst : stepTexts.notHere),
    revert: (_a, ops) => revert(ops),
    "bookmarks-clear": (_a, ops) => (ops ? (ops.clearBookmarks(), true) : undefined),
    split: () => {
      const { pair, activeId, documents } = host.list.current;
      if (pair) {
        host.list.separate();
        return true;
      }
      const at = documents.findIndex((d) => d.id === activeId);
      const other = documents[at + 1] ?? documents[at - 1];
      if (!other) return stepTexts.notHere;
      host.list.pairInOrder(activeId, other.id);
      return true;
    },
    unsplit: () => (host.list.separate(), true),
    "other-pane": () => {
      const { pair, activeId } = host.list.current;
      if (!pair) return stepTexts.onePane;
      const other = pair[0] === activeId ? pair[1] : pair[0];
      host.list.show(other);
      host.apis.get(other)?.view?.focus();
      return true;
    },
    zoom: (args) => {
      const percent = Number(args[0]);
      if (!Number.isFinite(percent) || percent <= 0) return stepTexts.notHere;
      host.zoom.setLevel(percent / 100);
      return true;
    },
    message: (args) => {
      // The user's own words, shown as they are.
      toast(args.join(" "), "info");
      return true;
    },
    "changes-explain": (args) => (args[0] === "accept" ? stepTexts.changeStands : stepTexts.changeBack),
    "save-all": () => {
      for (const d of host.list.unsaved()) {
        const ops = host.apis.get(d.id);
        if (ops) quietly(() => ops.save());
      }
      return true;
    },
  };
}

/// The tab calls, served by the documents side: done even when nothing changes.
const tabCalls = new Set(["tab-next", "tab-previous", "tab-close", "tab-close-all", "tab-move", "tab-switch"]);

/// The calls and names the palette serves that the window cannot serve yet.
const paletteOnly = new Set([
  "label-goto", "branch-insert", "branch-toggle", "branch-rename", "layout-toggle",
  "section-select", "inset-select-all", "table", "dialog-show-new-inset", "label-insert", "inset-toggle",
  "inset-dissolve",
]);

/// The palette registry's view of the window.
export function registryHostOf(host: StepHost): RegistryHost {
  const ops = () => host.apis.get(host.list.current.activeId) ?? null;
  return {
    get editor() {
      return ops();
    },
    newDoc: () => host.list.openNew(),
    openPath: () => quietly(() => host.list.openChosen(() => host.pickOpenPath())),
    get recent() {
      return (ops()?.recent ?? []).map((r) => ({ path: r.path, name: r.name }));
    },
    openRecent: (path) => host.list.open(path),
    keyAction: (action) => host.keyAction(action),
    zoom: (how) => zoomCommands.find((c) => c.id === how)?.run(host.zoom),
  };
}

/// Installs the palette host, the first listener: an action id runs the
/// registry's item, and the calls only the palette serves are served or
/// answered "That is not available here.". Then the window's own calls.
/// Steps of the toolbar and the tab calls are left to their listeners.
/// Also gives the command table the registry's labels. Answers the
/// function taking all this away.
export function serveActionSteps(host: StepHost): () => void {
  const byCall = calls(host);
  const stopLabels = serveShortcutLabels();
  const registry = registryHostOf(host);
  const stopPalette = servePaletteSteps(() => registry);
  const stopSteps = serveBindSteps((name, args) => {
    const ops = host.apis.get(host.list.current.activeId) ?? null;
    if (Object.hasOwn(byCall, name)) return byCall[name](args, ops) ?? stepTexts.notHere;
    return paletteOnly.has(name) ? stepTexts.notHere : undefined;
  });
  return () => {
    stopSteps();
    stopPalette();
    stopLabels();
  };
}

/// Installs the last listener: a step no listener before it served or
/// refused is answered "That is not available here.", so no command the
/// table hands on ever does nothing in silence. Answers the function taking
/// it away.
export function serveUnservedSteps(): () => void {
  return serveBindSteps(() => stepTexts.notHere);
}

/// Installs the documents side's answer to the tab calls; answers the
/// function taking it away.
export function serveDocumentSteps(host: StepHost): () => void {
  return serveBindSteps((name, args) => {
    if (!tabCalls.has(name)) return undefined;
    const { documents, activeId } = host.list.current;
    const at = documents.findIndex((d) => d.id === activeId);
    switch (name) {
      case "tab-next":
      case "tab-previous":
        if (documents.length >= 2) {
          const step = name === "tab-next" ? 1 : -1;
          host.list.show(documents[(at + step + documents.length) % documents.length].id);
        }
        return true;
      case "tab-close":
        quietly(() => host.closeTab(activeId));
        return true;
      case "tab-close-all":
        // One at a time: each unsaved one asks before the next is closed.
        quietly(async () => {
          for (const d of documents) await host.closeTab(d.id);
        });
        return true;
      case "tab-move": {
        const by = Math.trunc(Number(args[0]));
        const to = at + by;
        if (Number.isFinite(by) && by !== 0 && to >= 0 && to < documents.length) host.list.reorder(activeId, to);
        return true;
      }
      default: {
        const wanted = args.join(" ");
        const found = documents.find((d) => d.name === wanted || d.path === wanted || (d.path !== null && wanted !== "" && d.path.endsWith(wanted)));
        if (found) host.list.show(found.id);
        return true;
      }
    }
  });
}
