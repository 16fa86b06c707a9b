/// The operations through which menus, toolbar, palette, panels, dialogs and
/// the command table reach a document, by area. The editor context fills in
/// the ones it owns; each other area's operations are filled in by that area
/// when it is built, so an operation absent from the operations object is one
/// whose area does not exist yet (its menu item is not shown).
export const operationCatalogue = Object.freeze({
  "View and state": [
    "mount", "mountSplit", "split", "setSplit", "swapSplit", "keepPlace", "view", "reconfigure", "docId", "docNonce",
    "readOnly", "setReadOnly", "holdSelection", "syncReading", "activeHeadingPos", "scrollToPos", "revealRange",
    "goToPage", "selectedText",
  ],
  "Marks and text": [
    "toggleMark", "changeCase", "clearFormatting", "setFontSize", "setFontFamily", "setRunFace", "setTextColor",
    "setAlignment", "indentBlocks", "insertLink", "openLink", "insertSpecialChar", "insertCharacter", "insertBreak",
    "insertPageBreak", "setPageBreakKind", "insertSpace",
  ],
  "Blocks and structure": [
    "setBlockStyle", "setBlockDir", "toggleList", "shiftSection", "selectSection", "moveSection", "selectWholeInset",
    "toggleInset", "dissolveInset", "setLabel", "setShortTitle", "setContentsEntry", "toggleListedInContents",
    "setReasoningTitle", "declareEnvironment", "insertAppendix", "setCounterValue", "insertContents", "insertIndexList",
    "insertIndexEntry", "insertNomenclature", "insertNomenclist", "insertPhantom", "insertField", "insertHorizontalLine",
    "insertVerticalSpace", "insertBranch", "toggleBranch", "renameBranch", "setBookmark", "clearBookmarks",
    "goToBookmark", "gotoLabel", "insertRef", "setRefKind", "insertChild",
  ],
  "Notes and boxes": ["insertFootnote", "insertMarginal", "insertNote", "setNoteKind", "setAllNotesOpen", "box", "setBoxAttr"],
  "Figures, tables, programs": [
    "insertImage", "insertDrawing", "insertGraph", "setFigureAttr", "insertTable", "tableFeature", "setTableAttr",
    "setTableFloatWrap", "captionTable", "renameCaption", "toggleCaptionNumber", "appendPage", "insertCode",
    "setCodeLang", "codeNumbered", "toggleCodeNumbers", "toggleCodeCaption", "setCodeFloat", "insertErt", "previewErt",
  ],
  "Formulas and macros": [
    "insertMath", "insertMatrix", "toggleMathDisplay", "insertMathSymbol", "insertMathEnvironment", "setMathEnvironment", "mathEnvironment",
    "toggleEquationNumber", "toggleEquationLineNumber", "fitFormulaLines", "askFormulaSpacing", "askMaths",
    "runCalculus", "layOutVertically", "editMacros", "importMacros", "macros", "macroCount", "macrosFolded",
    "toggleMacroFold", "getLatex",
  ],
  Bibliography: ["insertBibliography", "editReferences", "importBib", "insertCitation", "addBibSource", "toggleCitationKind", "setCiteStyle"],
  "Document settings": [
    "setColumns", "setDocumentFunctions", "setPaper", "setLandscape", "setTwoSided", "setPageNumbers", "setQedFilled",
    "setNumberByKind", "setRunningHead", "setLineNumbers", "setFootnotePlace", "setDocLanguage", "setDocFontSize",
    "setDocFace", "setBullet", "setLineSpacing", "setParaSep", "setDocAlign", "setFormulaColor", "setKindColor",
    "setBlockSpace", "setTextLook", "setNumberDepth", "setListDepth", "setMargins", "setCustomMargins", "setDocClass",
    "toggleModule", "editPreamble",
  ],
  Proofing: [
    "writingIssues", "hebrewSpellingHint", "arabicUnchecked", "writingCard", "closeWritingCard", "acceptSuggestion",
    "ignoreIssue", "learnWord", "checkParagraph", "checkingParagraph", "checkProgress", "checkModel", "checkThinking",
    "frozenIssue", "checkRefusal", "dismissCheckRefusal", "rememberedIgnores", "forgetIgnored", "fixIssues",
    "fixAllIssues", "ignoreAllIssues", "goToIssue",
  ],
  "LaTeX check": ["checkTex", "checkingTex", "texNotes", "clearTexNotes"],
  "Versions, changes, comments": [
    "versions", "keepVersion", "describeVersion", "forgetVersion", "deletedVersions", "whyNotRestore", "restoreDeleted",
    "purgeDeleted", "compareAligned", "compareVersion", "versionIsCurrent", "documentIsKept", "restoreVersion",
    "restoreChange", "restoreBlock", "trackFromVersion", "trackedNow", "takeReply", "addComment", "replyToComment",
    "resolveComment", "deleteComment", "goToComment", "comments", "commentAnchors", "currentComment",
  ],
  Files: [
    "filePath", "fileName", "dirty", "newDoc", "openFile", "markSaved", "revertToSaved", "save", "saveAs", "nameAs",
    "renameDocument", "fileText", "recent", "forgetRecent", "closePromptOpen", "closeNames", "resolveClose",
  ],
  Export: ["copyAsLatex", "exportTex", "exportTexPdf", "exportPdf"],
  "Cloud and agents": ["keepInAccount", "keepFromNow", "noteShare", "mergeFromCloud", "applyAgentEdit"],
  "Find and replace": [
    "findOpen", "openFind", "closeFind", "search", "findNext", "replaceCurrent", "replaceAll", "searchMatches",
    "searchIndex", "searchOptions", "searchScope", "searchQuery", "findInDocument",
  ],
} as const);

/// An area of the catalogue.
export type OperationArea = keyof typeof operationCatalogue;

/// The name of any operation in the catalogue.
export type OperationName = (typeof operationCatalogue)[OperationArea][number];

/// Every operation name, each once.
export const operationNames: readonly OperationName[] = Object.freeze(
  Object.values(operationCatalogue).flat() as OperationName[],
);

/// Whether a name is one of the catalogue's operations.
export function isOperationName(name: string): name is OperationName {
  return (operationNames as readonly string[]).includes(name);
}
