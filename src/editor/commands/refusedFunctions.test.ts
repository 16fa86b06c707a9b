import { describe, expect, it } from "vitest";
import { isCommandSupported, runCommand } from "./executor";
import { refusedFunctions, whyRefused } from "./refusedFunctions";
import { translateLyxFunction } from "./lyxFunctions";

// Each LyX function the system has no counterpart for, with its reason.
const reasons: ReadonlyArray<readonly [reason: string, names: string]> = [
  [
    "it is the old editor's own machinery, not something a writer does",
    "font-state layout-reload screen-font-update textclass-load bibtex-database-list buffer-anonymize " +
      "buffer-external-modification-clear buffer-forall buffer-reset-export buffer-toggle-output-sync in-ipa inset-forall " +
      "paragraph-goto reference-to-paragraph search-string-set search-ignore in-mathmacrotemplate ifrelatives call cancel " +
      "command-prefix cursor-follows-scrollbar-toggle debug-level-set devel-mode-toggle lyxrc-apply meta-prefix reconfigure " +
      "server-get-filename server-get-layout server-get-statistics server-get-xy server-goto-file-row server-notify " +
      "server-set-xy lyx-activate window-raise",
  ],
  [
    "it drives the old editor's dialogs from inside, and Tessarel's have no such channel",
    "buffer-params-apply dialog-disconnect-inset dialog-update inset-apply inset-insert inset-modify",
  ],
  [
    "Tessarel keeps versions of its own (the versions panel) rather than driving a version-control system",
    "vc-check-in vc-check-out vc-command vc-compare vc-copy vc-locking-toggle vc-register vc-rename vc-repo-update vc-revert vc-undo-last",
  ],
  [
    "a chapter in its own file is part of its main document here, so there is no separate master to act on",
    "branch-master-activate branch-master-deactivate master-buffer-export master-buffer-forall master-buffer-update master-buffer-view",
  ],
  ["Tessarel shows the pages as you write; Export PDF makes the file", "buffer-update buffer-update-external buffer-view buffer-view-cache forward-search"],
  [
    "a macro is written in the document's macros block",
    "math-macro-add-greedy-optional-param math-macro-add-optional-param math-macro-add-param math-macro-append-greedy-param " +
      "math-macro-make-nonoptional math-macro-make-optional math-macro-remove-greedy-param math-macro-remove-optional-param " +
      "math-macro-remove-param",
  ],
  ["type the accented letter itself", "accent-cedilla accent-hungarian-umlaut accent-ogonek accent-perispomeni accent-tie accent-underdot"],
  ["a paragraph's alignment and direction are on the toolbar", "layout-paragraph paragraph-params paragraph-params-apply"],
  ["select with Shift and the arrows", "mark-off mark-on mark-toggle"],
  ["suggestions appear by themselves, and Tab takes one", "complete completion-accept"],
  ["suggestions appear by themselves, and Escape dismisses one", "completion-cancel"],
  ["suggestions appear by themselves", "completion-inline completion-popup"],
  ["a list ends by pressing Enter twice here, so there is no separator to split it with", "environment-split"],
  ["a list ends by pressing Enter twice here, so there is no separator to insert", "separator-insert"],
  ["Tessarel has strikeout but not a cross-through", "font-crossout"],
  ["proofing cannot be turned off for a stretch of text", "font-nospellcheck"],
  ["Tessarel has a single underline only", "font-underunderline font-underwave"],
  ["modules are turned off one at a time, in the Document menu", "layout-modules-clear"],
  ["a table's settings are in the Table menu when the caret is in one", "layout-tabular"],
  ["a style is applied directly; the last one used is not remembered", "textstyle-apply"],
  ["a bibliography's sources are edited in its block", "bibtex-database-del"],
  ["Tessarel saves as you write", "buffer-auto-save"],
  ["a document's settings are its own; a template carries them to the next one", "buffer-save-as-default"],
  ["a .tsrl is never compressed", "buffer-toggle-compression"],
  ["Tessarel exports PDF and LaTeX itself, without an outside command", "buffer-export-custom"],
  ["a chapter from another file opens from its place in the main document", "buffer-child-open"],
  ["Tessarel has no literate programming", "build-program"],
  ["a branch is shown or hidden, never inverted", "branch-invert"],
  ["a branch's text opens and closes with the branch itself", "branch-sync-all"],
  ["a citation does not open its source", "citation-open"],
  ["a panel or card closes with Escape", "dialog-hide"],
  ["an export runs to the end; there is nothing in the background to cancel", "export-cancel"],
  ["Document › Chapter from another file links a document rather than pasting it", "file-insert"],
  ["paste the text instead", "file-insert-plaintext file-insert-plaintext-para"],
  ["Tessarel has no custom insets", "flex-insert"],
  ["a picture is embedded in the document, so there is nothing to reload", "graphics-reload"],
  ["pictures are not grouped", "graphics-set-group graphics-unify"],
  ["each index entry is placed by hand", "index-tag-all"],
  ["write see or see also in the index entry's own field", "indexmacro-insert"],
  ["copy, or Copy as LaTeX", "inset-copy-as"],
  ["Tessarel edits everything in place", "inset-edit inset-end-edit"],
  ["the outline moves to a heading rather than copying it", "inset-insert-copy"],
  ["an inset is not split in two", "inset-split"],
  ["a reference is made with the references search (&)", "label-insert-as-reference"],
  ["every formula is drawn live, so there is nothing to preview", "preview-insert"],
  ["the find bar has its own switch for patterns", "regexp-mode"],
  ["a learned word cannot be forgotten yet", "spelling-remove spelling-remove-local"],
  ["Tessarel has no thesaurus", "thesaurus-entry"],
  ["tracked changes are shown in the comparison, never printed", "changes-output"],
  ["the toolbar's size follows the window", "icon-size"],
  ["close the window to quit", "lyx-quit window-close"],
  ["Tessarel is one window, so a document never has two autosaves", "window-new"],
  ["the toolbar does not move", "toolbar-movable"],
  ["the toolbar is always shown", "toolbar-set"],
  ["settings save themselves", "preferences-save"],
  ["colors are chosen in Settings › Appearance", "set-color"],
  ["the status bar counts the words as you write", "statistics statistics-reference-clamp"],
];

const cases = reasons.flatMap(([reason, names]) => names.split(" ").map((name) => [name, reason] as const));

describe("the refusal table", () => {
  it.each(cases)("refuses %s: %s", (name, reason) => {
    expect(whyRefused(name)).toBe(reason);
    expect(whyRefused(`${name} with some arguments`)).toBe(reason);
    expect(translateLyxFunction(name, [])).toBeNull();
    expect(isCommandSupported(name)).toBe(false);
    expect(runCommand(name, null)).toBe(false);
  });

  it("holds exactly the refused names, each once", () => {
    expect([...refusedFunctions.keys()].sort()).toEqual(cases.map(([name]) => name).sort());
  });

  it.each(["buffer-write", "font-bold", "char-right", "", "vc-check-in-now"])("does not refuse %j", (text) => {
    expect(whyRefused(text)).toBeNull();
  });
});
