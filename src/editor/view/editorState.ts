/// The editor state of a document: one fixed list of plugins, consulted in
/// list order. For a key press the first plugin whose key handler takes it
/// wins, and text-input handlers and typing rules run in the same order, so
/// the order is part of how the editor behaves. Each plugin stands at its
/// place in the whole list (the numbers); the places not listed belong to
/// plugins of parts not built yet, which take their place when they are.
import { baseKeymap } from "prosemirror-commands";
import { history } from "prosemirror-history";
import { keymap } from "prosemirror-keymap";
import { dropCursor } from "prosemirror-dropcursor";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Plugin } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { citationsPlugin, countersPlugin } from "../editing/numberingPlugins";
import { outlinePlugin } from "../editing/outlinePlugin";
import { formulaSpacingPlugin } from "../formulas/formulaSpacingPlugin";
import { writingPlugin } from "../writingChecks";
import { directionPlugin } from "../editing/directionPlugin";
import { indentPlugin } from "../editing/indentPlugin";
import { typingRulesPlugin } from "../editing/inputRules";
import { baseKeysPlugin, formulaKeysPlugin, unidentifiedTabPlugin, visualArrowsPlugin } from "../editing/baseKeys";
import { pastePlugin } from "../editing/pastePlugin";
import { openOnEntryPlugin } from "../editing/openOnEntry";
import { afterPastePlugin } from "../editing/afterPaste";
import { keySequencePlugin } from "../commands/keySequencePlugin";
import { stepKeySequence } from "../commands/pageKeys";
import { hebrewKeyDown } from "../commands/typingMode";
import { paginationPlugin } from "../layout/pagination";
import { footWritingPlugin } from "../layout/footWriting";
import { texLinesPlugin } from "../layout/texLines";
import { classicBreaksPlugin } from "../layout/classicLook";
import { fillsPlugin } from "../layout/fills";
import { displaySkipsPlugin } from "../layout/displaySkips";
import { formulaPlugins } from "../formulas/formulaPlugin";
import { referencePagesPlugin } from "../layout/referencePages";
import { tourDocument } from "../window/tourDocument";
import { shortcutKeysPlugin } from "./shortcutKeys";
import { macrosOffPagePlugin } from "./macrosOffPage";
import { figurePlugin } from "../figures/figurePlugin";
import { tablesPlugin } from "../tables/tablePlugin";
import { wrapPlugin } from "../wrap/wrapPlugin";
import { arrivalsPlugin, blockGripPlugin } from "../blocks";
import { macrosBlockPlugin, macrosPlugin } from "../macros/macrosPlugin";
import { bookmarksPlugin, linkBarPlugin, linkClicksPlugin, navFlashPlugin, openedAddress } from "../navigation";
import { searchPlugin } from "../find";
import { drawnCaretPlugin, editorClicksPlugin, emptyDeleteTrailPlugin, goalColumnPlugin, keepInViewPlugin, lineKeysPlugin, pressTrailPlugin } from "../caret";
import { openWebAddress } from "../pageInput/webAddress";
import { native } from "../native/bridge";
import { branchesPlugin } from "../insets/branches";
import { insetKeysPlugin, marginCaretPlugin } from "../insets/insetKeys";
import { insetsPlugin } from "../insets/insetsPlugin";
import { noteRailPlugin } from "../notes/noteRail";
import { chapterPlugin } from "../files/chapterView";
import { trackedPlugin } from "../versions/trackingPlugin";
import { editorMenuPlugin } from "../contextMenu";
import { indexPlugin, listPagesPlugin, nomenclaturePlugin, printedListsPlugin } from "../printedLists";

/// Opens a link's address in the user's browser: through the native side
/// on the desktop, in a new tab in a plain browser; a "doi:" name at doi.org.
export function openLinkAddress(href: string): void {
  void openWebAddress(openedAddress(href), { native });
}

/// A key press as the key-sequence plugin hands it on: first to the key
/// maps' sequences, then to the Hebrew typing mode.
export function sequenceThenHebrew(e: KeyboardEvent, view: EditorView): boolean {
  return stepKeySequence(e, view) || hebrewKeyDown(e, view);
}

/// One place of the list: its number and the plugins there.
export interface PluginPlace {
  readonly place: number;
  readonly role: string;
  readonly plugins: readonly Plugin[];
}

/// The editor's plugins by place, in order.
export function editorPluginPlaces(): PluginPlace[] {
  return [
    { place: 1, role: "margin-note caret", plugins: [marginCaretPlugin()] },
    { place: 6, role: "note-rail", plugins: [noteRailPlugin()] },
    { place: 3, role: "wrap clearing and the decision whether text runs beside a float", plugins: [wrapPlugin()] },
    { place: 4, role: "note edges", plugins: [insetKeysPlugin()] },
    { place: 7, role: "macros block", plugins: [macrosBlockPlugin()] },
    { place: 10, role: "key sequences", plugins: [keySequencePlugin(sequenceThenHebrew)] },
    { place: 11, role: "text input and paste", plugins: [pastePlugin()] },
    { place: 12, role: "after paste", plugins: [afterPastePlugin()] },
    { place: 13, role: "formulaChosen", plugins: formulaPlugins() },
    { place: 14, role: "tessarel-counters", plugins: [countersPlugin()] },
    { place: 14, role: "the outline, which follows the numbering", plugins: [outlinePlugin()] },
    { place: 15, role: "row spacing", plugins: [formulaSpacingPlugin()] },
    { place: 16, role: "tessarel-nomenclature", plugins: [nomenclaturePlugin()] },
    { place: 17, role: "tessarel-index", plugins: [indexPlugin()] },
    { place: 18, role: "tessarel-tracked", plugins: [trackedPlugin()] },
    { place: 19, role: "empty-delete and press trail", plugins: [emptyDeleteTrailPlugin(), pressTrailPlugin()] },
    { place: 20, role: "tessarel-macros", plugins: [macrosPlugin()] },
    // Before the direction's views, which would otherwise draw tables by their toDOM.
    { place: 20, role: "tessarel-tables and the cell selection", plugins: tablesPlugin() },
    { place: 21, role: "typing direction", plugins: [directionPlugin()] },
    { place: 23, role: "tessarel-search", plugins: [searchPlugin()] },
    { place: 24, role: "tessarel-writing", plugins: [writingPlugin()] },
    { place: 28, role: "tessarel-nav-flash", plugins: [navFlashPlugin()] },
    { place: 29, role: "caption hints and figures", plugins: [figurePlugin()] },
    { place: 29, role: "chapters kept in their own files", plugins: [chapterPlugin()] },
    { place: 32, role: "displaySkips", plugins: [displaySkipsPlugin()] },
    { place: 35, role: "tessarel-arrivals and the blocks' grips", plugins: [arrivalsPlugin(), blockGripPlugin()] },
    { place: 39, role: "drop cursor", plugins: [dropCursor({ class: "doc-drop-cursor", color: false, width: 2 })] },
    { place: 41, role: "shortcut keys and macros off the page", plugins: [shortcutKeysPlugin(), macrosOffPagePlugin()] },
    { place: 41, role: "tessarel-fill-count", plugins: [fillsPlugin()] },
    { place: 42, role: "tessarel-pagination", plugins: [paginationPlugin(), referencePagesPlugin(), listPagesPlugin(), printedListsPlugin()] },
    { place: 43, role: "writing footnotes at the foot", plugins: [footWritingPlugin()] },
    { place: 45, role: "the context menu", plugins: [editorMenuPlugin({ openLink: openLinkAddress })] },
    { place: 46, role: "editor clicks and the drawn caret", plugins: [editorClicksPlugin(), lineKeysPlugin(), drawnCaretPlugin(), goalColumnPlugin(), keepInViewPlugin()] },
    { place: 47, role: "texLines", plugins: [texLinesPlugin()] },
    { place: 49, role: "visual arrows", plugins: [visualArrowsPlugin()] },
    { place: 52, role: "open on entry", plugins: [openOnEntryPlugin()] },
    { place: 53, role: "tessarel-citations", plugins: [citationsPlugin()] },
    { place: 54, role: "tessarel-branches", plugins: [branchesPlugin(), insetsPlugin()] },
    { place: 55, role: "bookmarks", plugins: [bookmarksPlugin()] },
    { place: 56, role: "tessarel-link-bar", plugins: [linkBarPlugin(), linkClicksPlugin(openLinkAddress)] },
    { place: 57, role: "history", plugins: [history({ depth: 100, newGroupDelay: 500 })] },
    { place: 58, role: "input rules", plugins: [typingRulesPlugin()] },
    { place: 59, role: "formula keys", plugins: [formulaKeysPlugin()] },
    { place: 60, role: "base key map", plugins: [baseKeysPlugin()] },
    { place: 61, role: "ProseMirror's base key map", plugins: [keymap(baseKeymap)] },
    { place: 63, role: "indent", plugins: [indentPlugin()] },
    { place: 64, role: "unidentified Tab", plugins: [unidentifiedTabPlugin()] },
    { place: 66, role: "classicBreaks", plugins: [classicBreaksPlugin()] },
  ];
}

/// The editor's plugins, in order.
export function editorPlugins(): Plugin[] {
  return editorPluginPlaces().flatMap((p) => p.plugins);
}

/// A document's editor state with the editor's plugins; on a new tour
/// document when none is given (the sample the first tab shows).
export function createEditorState(doc?: PMNode): EditorState {
  return EditorState.create({ schema, doc: doc ?? tourDocument(), plugins: editorPlugins() });
}

