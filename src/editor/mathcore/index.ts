// The formula editor core: the tree, its reading and writing, and the editor.
export * from "./atoms";
export { argCount, isRendererCommand, noMacros, probeArgCount, symbolMacros, type ParserMacros } from "./argCounts";
export { delimiterNames, isRelationAtom, pairDelimiters, parseAtoms, parseFormula, rewriteFormula } from "./parse";
export { writeAtom, writeAtoms, writeFormula, writeProse } from "./write";
export { FormulaEditor, splitGrid, type EditorHooks, type EditorOptions, type OpResult, type Selection } from "./editor";
export { type EditorCore, type TypingState } from "./formulaCore";
export { executeCommand, tableCommandNames, type FormulaCommand } from "./namedCommands";
export { lineRoot } from "./lines";
export { katexCommandNames } from "./katexCommands";
export {
  environmentTemplate, equationStyle, equationStyles, matrixEnvironments, normaliseFormula, styleFormula, styleOf, templateEnvironments,
  type EquationStyle, type EquationStyleKey,
} from "./styles";
