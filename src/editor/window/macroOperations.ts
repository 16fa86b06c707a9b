/// The macros' operations of the editor context: the document's macros,
/// their count, the fold switch, writing the `macros` block, importing
/// macros from a file. The boot fills them into each document's operations.
import type { ContextOperations } from "../provider/EditorProvider";
import type { MacroDefinition } from "../macros/definitions";
import { setMacroBlock } from "../macros/macroCommands";
import { macrosFolded, macrosKey, toggleMacroFold } from "../macros/macrosPlugin";

/// The operations, on one document's context.
export function macroOperations(own: ContextOperations) {
  return {
    /// The effective definitions: the document's, then the library's it lacks.
    macros: (): readonly MacroDefinition[] => macrosKey.getState(own.core.state)?.effective.definitions ?? [],
    /// How many definitions the document itself holds.
    macroCount: (): number => macrosKey.getState(own.core.state)?.document.definitions.length ?? 0,
    macrosFolded,
    toggleMacroFold,
    /// Writes the document's `macros` block (with its `from` when given); false when nothing changed.
    editMacros: (text: string, from?: string): boolean => own.run(setMacroBlock(text, from)),
    /// "Import macros from a file…".
    importMacros: (): Promise<boolean> => own.files.importMacros(),
  };
}
