/// Find and replace, offered to `provider/`, `view/`, `window/` and `boot/`.
export { findMatches, findWith, searchUnits, assembleMatches, OBJECT_CHAR, type HeadField, type SearchMatch, type SearchUnit } from "./findMatches";
export {
  buildPattern, foldCase, isWholeWord, isWordChar, matchTextRuns, matcherOf, noOptions, replacementText,
  type Matcher, type SearchOptions, type TextRun,
} from "./matching";
export { replaceEveryMatch, replaceMatch, replacementFor } from "./replace";
export {
  applySearch, chooseIndex, clearSearch, initialSearchState, matchSelection, replaceAllMatches, replaceCurrentMatch,
  searchDecorations, searchKey, searchPlugin, searchStateOf, searchTexts, selectCurrentMatch, selectMatch, setSearch, stepMatch,
  type Chooser, type SearchMeta, type SearchPluginOptions, type SearchState,
} from "./searchPlugin";
export { PATTERN_TIME_LIMIT_MS, answerPatternRequest, patternSearcher, type PatternAnswer, type PatternSearcher, type PatternWorker } from "./patternSearch";
export { closedFindBar, findOperations, selectionText, type FindBarState, type FindOperations, type FindServices, type SearchScope } from "./findOperations";
export { HOLD_KEYS_MS, holdKeysForFind, takeHeldKeys, type HeldKey } from "./heldKeys";
export { FindBar, countText, findBarTexts, type FindBarOperations } from "./FindBar";
