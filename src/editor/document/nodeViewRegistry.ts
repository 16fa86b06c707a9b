/// Which view draws each node type of the schema, in one table. A node type
/// is drawn either by a node view that some plugin hands the editor (named
/// here, and the plugin's constructor carries the same name through
/// `namedView`), or by its schema's `toDOM`, perhaps with decorations on
/// it. The editor's test walks every node type and holds the editor's
/// plugins to this table, so a new node type needs an entry here.
import type { NodeViewConstructor } from "prosemirror-view";

/// The node views of the editor, by the name their constructors carry.
export type NodeViewName =
  | "formula" // the formula editor's views
  | "inset" // footnotes, margin notes, raw TeX, branches
  | "note card" // notes for the writer; greyed ones drawn as insets
  | "field"
  | "figure"
  | "table" // tables, with their column drag
  | "direction" // text blocks, lists and tables drawn by `toDOM`, with their direction
  | "reference list" // the `bibliography` block
  | "contents list"
  | "index list"
  | "symbol list"
  | "index entry"
  | "citation"
  | "symbol" // a `nomenclature` node in the text
  | "shortcut"
  | "chapter"; // a chapter kept in a file of its own

/// Drawn by the node type's own `toDOM`.
export const byToDOM = "drawn by its toDOM";

/// What draws each node type.
export const nodeViewRegistry: Readonly<Record<string, NodeViewName | typeof byToDOM>> = {
  doc: byToDOM,
  text: byToDOM,
  paragraph: "direction",
  heading: "direction",
  description_list: byToDOM,
  description_item: byToDOM,
  description_term: "direction",
  description_body: byToDOM,
  box: "direction",
  blockquote: byToDOM,
  math_display: "formula",
  math_inline: "formula",
  footnote: "inset",
  marginal: "inset",
  branch: "inset",
  // The card of a note for the writer; a note printed greyed is an inset.
  note: "note card",
  // Text blocks of source: the direction's view comes first in the plugins
  // and draws them by `toDOM`; the inset plugin's view for raw TeX is not reached.
  macros: "direction",
  ert: "direction",
  field: "field",
  child: "chapter",
  contents: "contents list",
  contentsentry: byToDOM,
  indexlist: "index list",
  indexentry: "index entry",
  nomenclist: "symbol list",
  nomenclature: "symbol",
  bibliography: "reference list",
  cite: "citation",
  // A reference shows what the counters' decoration gives it through `toDOM`.
  ref: byToDOM,
  note_point: byToDOM,
  phantom: byToDOM,
  code_block: byToDOM,
  figure: "figure",
  caption: "direction",
  pagebreak: byToDOM,
  setcounter: byToDOM,
  appendix: byToDOM,
  hspace: byToDOM,
  hrule: byToDOM,
  vspace: byToDOM,
  ert_inline: byToDOM,
  logo: byToDOM,
  shortcut: "shortcut",
  hard_break: byToDOM,
  ordered_list: "direction",
  bullet_list: "direction",
  list_item: "direction",
  table: "table",
  table_row: byToDOM,
  table_cell: byToDOM,
  table_header: byToDOM,
  code_float: byToDOM,
  table_float: byToDOM,
};

const nameOf = Symbol("node view name");

/// `make`, carrying `name` as the view it builds.
export function namedView<C extends NodeViewConstructor>(name: NodeViewName, make: C): C {
  (make as unknown as Record<symbol, NodeViewName>)[nameOf] = name;
  return make;
}

/// The name a node-view constructor carries, or null when it carries none.
export function viewNameOf(make: NodeViewConstructor): NodeViewName | null {
  return (make as unknown as Record<symbol, NodeViewName | undefined>)[nameOf] ?? null;
}
