/// The interface's answers to the steps the command table hands on (the
/// window event `tessarel-bind-step`): the actions and calls the window can
/// serve today, and the tab calls of the open documents. Each listener
/// ignores what is not its own; a step that only a part of the interface
/// not yet in the window could serve is answered with why, never dropped.
import { blockSpaceEvent } from "./BlockSpaceDialog";
import { FIND_EVENT } from "../commands/windowEvents";
import type { EditorOperations } from "../provider/EditorProvider";
import { serveBindSteps } from "../commands/bindStep";
import { usePaletteLabels } from "../commands/describe";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { ask } from "../ui/askStore";
import type { OpenDocuments } from "./openDocuments";
import { zoomCommands } from "../zoom/zoomCommands";
import { askPictureSize, restorePictureProportions } from "../figures/figureOperations";
import { toggleKeepHere } from "../figures/captionCommands";
import { EDIT_PICTURE_EVENT } from "../figures/figureView";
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
}

/// Names the command table hands on that stand for a palette command.
const fixedActions: Readonly<Record<string, string>> = {
  "href-insert": "insert.link",
  "listing-insert": "insert.code",
  "buffer-zoom-in": "view.zoomIn",
  "buffer-zoom-out": "view.zoomOut",
};

/// The palette id an action step stands for, or null for a call.
function actionOf(name: string, args: readonly string[]): string | null {
  if (Object.hasOwn(fixedActions, name)) return fixedActions[name];
  if (name === "float-insert" && args[0] === "figure") return "insert.image";
  if (name === "dialog-toggle" && args[0] === "toc") return "panel.outline";
  return name.includes(".") ? name : null;
}

// A failed save or export tells the user itself.
const quietly = (run: () => Promise<unknown> | undefined) => {
  void Promise.resolve().then(run).catch(() => {});
};

type Answer = true | string | undefined;

/// The palette commands the window runs directly, by id.
function actions(host: StepHost): Readonly<Record<string, (ops: EditorOperations | null) => Answer>> {
  const zoomById = Object.fromEntries(zoomCommands.map((c) => [c.id, () => (c.run(host.zoom), true as const)]));
  return {
    ...zoomById,
    "file.new": () => (host.list.openNew(), true),
    "file.open": () => (quietly(() => host.list.openChosen(() => host.pickOpenPath())), true),
    "file.save": (ops) => (ops ? (quietly(() => ops.save()), true) : undefined),
    "file.saveAs": (ops) => (ops ? (quietly(() => ops.saveAs()), true) : undefined),
    "file.exportPdf": (ops) => {
      const run = ops?.exportPdf as ((pages?: string | null) => Promise<boolean>) | undefined;
      return run ? (quietly(() => run()), true) : undefined;
    },
    "insert.image": (ops) => {
      const insert = ops?.insertImage as (() => Promise<boolean>) | undefined;
      return insert && !ops!.readOnly ? (quietly(() => insert()), true) : undefined;
    },
    "figure.proportions": (ops) => (ops ? (restorePictureProportions(ops), true) : undefined),
    "figure.width": (ops) => (ops && !ops.readOnly ? (askPictureSize(ops, "width"), true) : undefined),
    "figure.height": (ops) => (ops && !ops.readOnly ? (askPictureSize(ops, "height"), true) : undefined),
    "figure.here": (ops) => (ops && !ops.readOnly && ops.run(toggleKeepHere) ? true : undefined),
    "figure.edit": (ops) => (ops?.view ? (ops.view.dom.ownerDocument.defaultView?.dispatchEvent(new CustomEvent(EDIT_PICTURE_EVENT, { detail: { view: ops.view } })), true) : undefined),
    "caption.number": (ops) => {
      const toggle = ops?.toggleCaptionNumber as (() => boolean) | undefined;
      return toggle ? (toggle(), true) : undefined;
    },
    "caption.rename": (ops) => {
      const rename = ops?.renameCaption as (() => Promise<boolean>) | undefined;
      return rename ? (quietly(() => rename()), true) : undefined;
    },
    ...Object.fromEntries((["upper", "lower", "capitalize", "invert"] as const).map((how) => [
      `case.${how}`,
      (ops: EditorOperations | null): Answer => (ops && !ops.readOnly ? (ops.changeCase(how), true) : undefined),
    ])),
    "doc.readOnly": (ops) => (ops ? (ops.setReadOnly(!ops.readOnly), true) : undefined),
    "edit.find": (ops) => (ops ? (window.dispatchEvent(new CustomEvent(FIND_EVENT)), true) : undefined),
    "doc.blockSpace": (ops) => (ops && !ops.readOnly ? (window.dispatchEvent(new CustomEvent(blockSpaceEvent)), true) : undefined),
  };
}

/// The selected text of the active document, trimmed.
const selected = (ops: EditorOperations | null) => (ops ? ops.selectedText().trim() : "");

/// The calls the window serves before the documents side, by name.
function calls(host: StepHost): Readonly<Record<string, (args: readonly string[], ops: EditorOperations | null) => Answer>> {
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
      for (const d of host.list.current.documents.filter((doc) => doc.dirty)) {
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
  "palette", "label-goto", "branch-insert", "branch-toggle", "branch-rename", "layout-toggle",
  "section-select", "inset-select-all", "cell-split", "table", "dialog-show-new-inset", "label-insert", "inset-toggle",
  "inset-dissolve", "layout",
]);

/// Installs the window's answer to the actions and calls it can serve, in
/// the place of the palette host: an action the window cannot run, and a
/// call only the palette serves, are answered "That is not available
/// here.". Steps of the toolbar and the tab calls are left to their
/// listeners. Also gives the command table the zoom's labels. Answers the
/// function taking both away.
export function serveActionSteps(host: StepHost): () => void {
  const byAction = actions(host);
  const byCall = calls(host);
  const stopLabels = usePaletteLabels((id) => {
    const zoom = zoomCommands.find((c) => c.id === id);
    return zoom ? t(zoom.label) : null;
  });
  const stopSteps = serveBindSteps((name, args) => {
    const ops = host.apis.get(host.list.current.activeId) ?? null;
    const id = actionOf(name, args);
    if (id !== null) return (Object.hasOwn(byAction, id) ? byAction[id](ops) : undefined) ?? stepTexts.notHere;
    if (Object.hasOwn(byCall, name)) return byCall[name](args, ops) ?? stepTexts.notHere;
    return paletteOnly.has(name) ? stepTexts.notHere : undefined;
  });
  return () => {
    stopSteps();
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
