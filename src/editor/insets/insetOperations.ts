/// The editor context's operations of insets, branches, fields and the
/// insert commands. The boot fills them into each document's operations.
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import {
  appendPage, box, insertAppendix, insertBranch, insertCounterSetting, insertField, insertHorizontalLine, insertPageBreak, insertPhantom, insertSpace,
  insertTextNote, insertVerticalSpace, setBoxAttr, setPageBreakKind,
} from "../insertion/insertCommands";
import { renameBranch, toggleBranch } from "./branches";
import { dissolveInset, selectWholeInset, setAllNotesOpen, toggleInset } from "./insetCommands";

/// What the operations need of their document.
export interface InsetHost {
  readonly view: EditorView | null;
  readonly readOnly: boolean;
  /// Runs a command under the run-command rule.
  run(command: Command): boolean;
  /// Runs a command that inserts a node at the caret (a selected formula stepped over first).
  runInsert(command: Command): boolean;
}

/// The operations over one document.
export function insetOperations(host: InsetHost) {
  const writing = (f: () => boolean) => !host.readOnly && f();
  const insert = (command: Command) => writing(() => host.runInsert(command));
  const change = (command: Command) => writing(() => host.run(command));
  return {
    insertFootnote: () => insert(insertTextNote("footnote")),
    insertMarginal: () => insert(insertTextNote("marginal")),
    insertPageBreak: (kind?: string) => insert(insertPageBreak(kind)),
    setPageBreakKind: (kind: string) => change(setPageBreakKind(kind)),
    insertHorizontalLine: () => insert(insertHorizontalLine),
    insertVerticalSpace: (size: string, length?: string) => insert(insertVerticalSpace(size, length)),
    insertSpace: (size: string, length?: string) => insert(insertSpace(size, length)),
    insertAppendix: () => insert(insertAppendix),
    setCounterValue: (counter: string, value: number) => insert(insertCounterSetting(counter, value)),
    insertField: (kind: string) => insert(insertField(kind)),
    insertPhantom: (kind: string) => change(insertPhantom(kind)),
    insertBranch: (name = "") => insert(insertBranch(name)),
    toggleBranch: (name: string) => change(toggleBranch(name)),
    renameBranch: (from: string, to: string) => change(renameBranch(from, to)),
    box: (kind: string) => change(box(kind)),
    setBoxAttr: (name: string, value: unknown) => change(setBoxAttr(name, value)),
    appendPage: () => change(appendPage),
    toggleInset: () => change(toggleInset),
    dissolveInset: () => change(dissolveInset),
    selectWholeInset: () => host.run(selectWholeInset),
    setAllNotesOpen: (open: boolean) => change(setAllNotesOpen(open)),
  };
}

/// The operations' types, for the windows that call them.
export type InsetOperations = ReturnType<typeof insetOperations>;
