/// The caret, clicks and scrolling, offered to `view/` (the editor's plugin
/// list) and to whatever moves text under the caret (`CARET_MOVED_EVENT`).
export { CARET_MOVED_EVENT, drawnCaretBox, drawnCaretKey, drawnCaretPlugin, noteCaretHint } from "./drawnCaret";
export { caretHeight, caretWidth, chooseSide, type CaretBox, type CaretHint, type CaretSide } from "./caretRules";
export {
  SelectionAutoScroll, edgeBand, edgeScrollStep, overflowScroll, pageStep, scrollMargins, selectionScrollSpeed, smoothScrollMs,
} from "./scrollRules";
export { editorClicksKey, editorClicksPlugin, wordOrBlockAt } from "./clicksPlugin";
export { blockLines, landingOf, landingTransaction, type Landing } from "./clickRules";
export { editorPlace, elementName, emptyDeleteTrailKey, emptyDeleteTrailPlugin, pagePlace } from "./emptyDeleteTrail";
export { goalColumnKey, goalColumnPlugin } from "./goalColumn";
export { pressTrailKey, pressTrailLine, pressTrailPlugin } from "./pressTrail";
export { lineEdgeTarget, lineKeysKey, lineKeysPlugin } from "./lineKeys";
export { keepInViewKey, keepInViewPlugin, keepSelectionInView, paneOf, watchUserScroll } from "./keepInView";
export { holdReadingPlace, readingPlaceOf, recallPlace, rememberPlace, rememberReadingPlaces, type ReadingPlace } from "./readingPlace";
