/// Help for the names of other programs' features: what people call a
/// feature elsewhere, what it is, and the command that does it here. The
/// palette finds the command by these names; the help texts and the
/// formula completion read the same table.

/// One entry: the names it goes by, what it is, what to use instead (a
/// command found by its label, where it lives, and whether it is an exact
/// equivalent), and why there is no feature of that name.
export interface OtherProgramName {
  readonly names: readonly string[];
  readonly what: string;
  readonly instead: { readonly label: string; readonly where: string; readonly exact: boolean };
  readonly because: string;
}

/// The entries that name a command to use instead.
export const missingFeatureSynonyms: readonly OtherProgramName[] = Object.freeze([
  {
    names: ["eqnarray", "\\begin{eqnarray}", "three column equations", "equation array"],
    what: "Equations in three columns, with the relation in a column of its own.",
    instead: { label: "Three columns", where: "Insert Math → Equation style", exact: true },
    because: "It is an equation style here, not an environment of its own.",
  },
  {
    names: ["alignat", "\\begin{alignat}", "aligned at", "several aligned columns"],
    what: "Equations aligned at several places, in pairs of columns.",
    instead: { label: "Aligned pairs", where: "Insert Math → Equation style", exact: true },
    because: "It is an equation style here.",
  },
  {
    names: ["align", "\\begin{align}", "align equations", "aligned equations"],
    what: "Equations one under another, aligned at their relation.",
    instead: { label: "Aligned equations", where: "Insert Math → Equation style", exact: true },
    because: "It is an equation style here.",
  },
  {
    names: ["gather", "\\begin{gather}", "centred equations", "centered equations"],
    what: "Equations one under another, each centred, with no alignment.",
    instead: { label: "Gathered equations", where: "Insert Math → Equation style", exact: true },
    because: "It is an equation style here.",
  },
  {
    names: ["textsc", "\\textsc", "small capitals"],
    what: "Small capitals inside a formula's text.",
    instead: { label: "Text small caps", where: "Insert Math → Style", exact: true },
    because: "It is one of the formula's text styles.",
  },
  {
    names: ["textsl", "\\textsl", "slanted text", "oblique"],
    what: "Slanted letters inside a formula's text.",
    instead: { label: "Text slanted", where: "Insert Math → Style", exact: true },
    because: "It is one of the formula's text styles.",
  },
  {
    names: ["newpage", "\\newpage", "new page", "clearpage", "\\clearpage"],
    what: "Ending the page and starting the next one.",
    instead: { label: "Add page", where: "Insert", exact: false },
    because: "A page of its own is added instead of a command in the text.",
  },
  {
    names: ["track changes", "tracked changes", "revision marks", "change tracking"],
    what: "Keeping each change with who made it, to accept or undo later.",
    instead: { label: "Versions", where: "View", exact: false },
    because: "Versions are kept and compared instead of marks in the text.",
  },
  {
    names: ["new window", "second window", "another window", "open in a new window"],
    what: "Showing a document in a second window.",
    instead: { label: "Split the view", where: "View", exact: false },
    because: "Tessarel is one window; two documents are shown side by side in it.",
  },
  {
    names: ["export as", "save as pdf", "print to pdf", "export to pdf"],
    what: "Writing the document in another format.",
    instead: { label: "Export PDF", where: "File", exact: false },
    because: "PDF and LaTeX are exported from the File menu.",
  },
  {
    names: ["icon size", "toolbar size", "bigger icons", "smaller icons"],
    what: "Making the toolbar's buttons bigger or smaller.",
    instead: { label: "Zoom in", where: "View", exact: false },
    because: "The toolbar's size follows the window; the page zooms.",
  },
  {
    names: ["draw from a description", "diagram from words", "describe a diagram"],
    what: "A drawing made from a description in words.",
    instead: { label: "Drawing", where: "Insert", exact: true },
    because: "A drawing asks for its description when it is put in.",
  },
  {
    names: ["math-extern", "computer algebra", "external maths program", "evaluate"],
    what: "Sending a formula to an outside algebra program and taking its answer.",
    instead: { label: "Calculate", where: "Math", exact: false },
    because: "Tessarel calculates with an algebra system of its own.",
  },
  {
    names: ["math-macro-add-param", "macro parameter", "add an argument to a macro"],
    what: "Giving a formula macro one more argument.",
    instead: { label: "Macros and environments…", where: "Document", exact: false },
    because: "A macro is written in the document's macros block.",
  },
  {
    names: ["pdflatex", "latex to pdf", "compile", "typeset"],
    what: "Running LaTeX to make a PDF.",
    instead: { label: "Export PDF", where: "File", exact: false },
    because: "Export PDF makes the file; the pages are shown as you write.",
  },
  {
    names: ["llbracket", "\\llbracket", "double square brackets", "semantic brackets"],
    what: "Double square brackets around a formula.",
    instead: { label: "Delimiters", where: "Insert Math", exact: false },
    because: "Brackets are chosen from the delimiters.",
  },
  {
    names: ["hline", "\\hline", "horizontal rule in a table", "table line"],
    what: "A line across a table between two rows.",
    instead: { label: "Rule above", where: "Table", exact: false },
    because: "A row carries its own rules.",
  },
  {
    names: ["align-left", "left align", "flush left", "ragged right"],
    what: "Setting a paragraph flush with the left edge.",
    instead: { label: "Align left", where: "Toolbar", exact: true },
    because: "Alignment is on the toolbar.",
  },
  {
    names: ["cell-split", "split cells", "unmerge cells", "divide a cell"],
    what: "Splitting a merged table cell back into its cells.",
    instead: { label: "Split cell", where: "Table", exact: true },
    because: "It is a table command.",
  },
]);
