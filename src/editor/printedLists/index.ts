/// The printed lists: what gathers the index and the symbols, what reads the
/// lists' pages from the drawn sheets, and the views that draw them.
export { indexKey, indexPlugin, type IndexPluginState } from "./indexPlugin";
export { nomenclatureKey, nomenclaturePlugin, type NomenclaturePluginState } from "./nomenclaturePlugin";
export { listPagesKey, listPagesPlugin, type ListPages } from "./listPages";
export { printedListsPlugin } from "./printedListsPlugin";
export { listTitle, sendWords, type ListLanguage } from "./listTitles";
export { gatherIndex, indexInitial, type IndexGroup, type IndexTerm } from "./indexTerms";
export { gatherSymbols, type ListedSymbol } from "./symbols";
