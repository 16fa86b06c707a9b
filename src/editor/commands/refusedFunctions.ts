/// The LyX functions the system has no counterpart for, each with the
/// reason why: a lower-case clause shown after the command, a key of the
/// interface language.
import { textKey } from "../language/uiLanguage";

/// Groups of refused names sharing one reason.
const groups: ReadonlyArray<readonly [reason: string, names: readonly string[]]> = [
  [
    textKey("it is the old editor's own machinery, not something a writer does"),
    [
      "font-state", "layout-reload", "screen-font-update", "textclass-load", "bibtex-database-list", "buffer-anonymize",
      "buffer-external-modification-clear", "buffer-forall", "buffer-reset-export", "buffer-toggle-output-sync", "in-ipa",
      "inset-forall", "paragraph-goto", "reference-to-paragraph", "search-string-set", "search-ignore",
      "in-mathmacrotemplate", "ifrelatives", "call", "cancel", "command-prefix", "cursor-follows-scrollbar-toggle",
      "debug-level-set", "devel-mode-toggle", "lyxrc-apply", "meta-prefix", "reconfigure", "server-get-filename",
      "server-get-layout", "server-get-statistics", "server-get-xy", "server-goto-file-row", "server-notify",
      "server-set-xy", "lyx-activate", "window-raise",
    ],
  ],
  [
    textKey("it drives the old editor's dialogs from inside, and Tessarel's have no such channel"),
    ["buffer-params-apply", "dialog-disconnect-inset", "dialog-update", "inset-apply", "inset-insert", "inset-modify"],
  ],
  [
    textKey("Tessarel keeps versions of its own (the versions panel) rather than driving a version-control system"),
    [
      "vc-check-in", "vc-check-out", "vc-command", "vc-compare", "vc-copy", "vc-locking-toggle", "vc-register", "vc-rename",
      "vc-repo-update", "vc-revert", "vc-undo-last",
    ],
  ],
  [
    textKey("a chapter in its own file is part of its main document here, so there is no separate master to act on"),
    [
      "branch-master-activate", "branch-master-deactivate", "master-buffer-export", "master-buffer-forall",
      "master-buffer-update", "master-buffer-view",
    ],
  ],
  [
    textKey("Tessarel shows the pages as you write; Export PDF makes the file"),
    ["buffer-update", "buffer-update-external", "buffer-view", "buffer-view-cache", "forward-search"],
  ],
  [
    textKey("a macro is written in the document's macros block"),
    [
      "math-macro-add-greedy-optional-param", "math-macro-add-optional-param", "math-macro-add-param",
      "math-macro-append-greedy-param", "math-macro-make-nonoptional", "math-macro-make-optional",
      "math-macro-remove-greedy-param", "math-macro-remove-optional-param", "math-macro-remove-param",
    ],
  ],
  [
    textKey("type the accented letter itself"),
    ["accent-cedilla", "accent-hungarian-umlaut", "accent-ogonek", "accent-perispomeni", "accent-tie", "accent-underdot"],
  ],
  [textKey("a paragraph's alignment and direction are on the toolbar"), ["layout-paragraph", "paragraph-params", "paragraph-params-apply"]],
  [textKey("select with Shift and the arrows"), ["mark-off", "mark-on", "mark-toggle"]],
  [textKey("suggestions appear by themselves, and Tab takes one"), ["complete", "completion-accept"]],
  [textKey("suggestions appear by themselves, and Escape dismisses one"), ["completion-cancel"]],
  [textKey("suggestions appear by themselves"), ["completion-inline", "completion-popup"]],
  [textKey("a list ends by pressing Enter twice here, so there is no separator to split it with"), ["environment-split"]],
  [textKey("a list ends by pressing Enter twice here, so there is no separator to insert"), ["separator-insert"]],
  [textKey("Tessarel has strikeout but not a cross-through"), ["font-crossout"]],
  [textKey("proofing cannot be turned off for a stretch of text"), ["font-nospellcheck"]],
  [textKey("Tessarel has a single underline only"), ["font-underunderline", "font-underwave"]],
  [textKey("modules are turned off one at a time, in the Document menu"), ["layout-modules-clear"]],
  [textKey("a table's settings are in the Table menu when the caret is in one"), ["layout-tabular"]],
  [textKey("a style is applied directly; the last one used is not remembered"), ["textstyle-apply"]],
  [textKey("a bibliography's sources are edited in its block"), ["bibtex-database-del"]],
  [textKey("Tessarel saves as you write"), ["buffer-auto-save"]],
  [textKey("a document's settings are its own; a template carries them to the next one"), ["buffer-save-as-default"]],
  [textKey("a .tsrl is never compressed"), ["buffer-toggle-compression"]],
  [textKey("Tessarel exports PDF and LaTeX itself, without an outside command"), ["buffer-export-custom"]],
  [textKey("a chapter from another file opens from its place in the main document"), ["buffer-child-open"]],
  [textKey("Tessarel has no literate programming"), ["build-program"]],
  [textKey("a branch is shown or hidden, never inverted"), ["branch-invert"]],
  [textKey("a branch's text opens and closes with the branch itself"), ["branch-sync-all"]],
  [textKey("a citation does not open its source"), ["citation-open"]],
  [textKey("a panel or card closes with Escape"), ["dialog-hide"]],
  [textKey("an export runs to the end; there is nothing in the background to cancel"), ["export-cancel"]],
  [textKey("Document › Chapter from another file links a document rather than pasting it"), ["file-insert"]],
  [textKey("paste the text instead"), ["file-insert-plaintext", "file-insert-plaintext-para"]],
  [textKey("Tessarel has no custom insets"), ["flex-insert"]],
  [textKey("a picture is embedded in the document, so there is nothing to reload"), ["graphics-reload"]],
  [textKey("pictures are not grouped"), ["graphics-set-group", "graphics-unify"]],
  [textKey("each index entry is placed by hand"), ["index-tag-all"]],
  [textKey("write see or see also in the index entry's own field"), ["indexmacro-insert"]],
  [textKey("copy, or Copy as LaTeX"), ["inset-copy-as"]],
  [textKey("Tessarel edits everything in place"), ["inset-edit", "inset-end-edit"]],
  [textKey("the outline moves to a heading rather than copying it"), ["inset-insert-copy"]],
  [textKey("an inset is not split in two"), ["inset-split"]],
  [textKey("a reference is made with the references search (&)"), ["label-insert-as-reference"]],
  [textKey("every formula is drawn live, so there is nothing to preview"), ["preview-insert"]],
  [textKey("the find bar has its own switch for patterns"), ["regexp-mode"]],
  [textKey("a learned word cannot be forgotten yet"), ["spelling-remove", "spelling-remove-local"]],
  [textKey("Tessarel has no thesaurus"), ["thesaurus-entry"]],
  [textKey("tracked changes are shown in the comparison, never printed"), ["changes-output"]],
  [textKey("the toolbar's size follows the window"), ["icon-size"]],
  [textKey("close the window to quit"), ["lyx-quit", "window-close"]],
  [textKey("Tessarel is one window, so a document never has two autosaves"), ["window-new"]],
  [textKey("the toolbar does not move"), ["toolbar-movable"]],
  [textKey("the toolbar is always shown"), ["toolbar-set"]],
  [textKey("settings save themselves"), ["preferences-save"]],
  [textKey("colors are chosen in Settings › Appearance"), ["set-color"]],
  [textKey("the status bar counts the words as you write"), ["statistics", "statistics-reference-clamp"]],
];

function byName(): ReadonlyMap<string, string> {
  const map = new Map<string, string>();
  for (const [reason, names] of groups) {
    for (const name of names) {
      if (map.has(name)) throw new Error(`The refused function ${name} is listed twice.`);
      map.set(name, reason);
    }
  }
  return map;
}

/// The refusal table: each refused LyX function name with its reason.
export const refusedFunctions: ReadonlyMap<string, string> = byName();

/// Why the system refuses a command text, looked up by its first word;
/// null when it is not refused.
export function whyRefused(text: string): string | null {
  const name = text.trim().split(" ")[0] ?? "";
  return refusedFunctions.get(name) ?? null;
}
