/// Code-block languages an import can name, with the other names they go by.
/// Programs' own language list (with highlighting) is kept by the code-block
/// area; an import only needs to map a name to one of these ids.
export const codeLanguages: readonly { readonly id: string; readonly names: readonly string[] }[] = Object.freeze([
  { id: "text", names: ["plain", "txt", "none"] },
  { id: "pseudocode", names: [] },
  { id: "algorithm2e", names: [] },
  { id: "python", names: ["py"] },
  { id: "c", names: ["ansi c"] },
  { id: "cpp", names: ["c plus plus"] },
  { id: "java", names: [] },
  { id: "javascript", names: ["js", "ecmascript"] },
  { id: "typescript", names: ["ts"] },
  { id: "rust", names: [] },
  { id: "haskell", names: [] },
  { id: "matlab", names: [] },
  { id: "latex", names: ["[latex]tex"] },
]);
