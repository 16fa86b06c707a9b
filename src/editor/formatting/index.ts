/// The formatting commands, offered to `editing/`, `commands/`, `provider/` and `view/`.
export { clearFormatting, formattingMarks, setMarkAttrs, toggleMarkCommand, unsetMark } from "./marks";
export { currentSize, docFontSizeOf, pointsRow, setFontSize, shownPoints, sizeBoxText, sizeFromBox, sizeRangeText, stepSize } from "./sizes";
export { isFormulaColor, kindColors, setTextColor, textColors, type TextColor } from "./colors";
export { changeCase, type CaseChange } from "./changeCase";
export { insertQuote, quoteFor, smartQuoteRules } from "./quotes";
export { bracketPairs, deleteEmptyPair, quotePairs, typedPair } from "./typingPairs";
export { formatState, type FormatState } from "./formatState";
export { colorInFormula, markInFormula } from "./inFormula";
export { wordAtCaret, type Span } from "./wordAtCaret";
