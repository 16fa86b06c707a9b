import type { Mark, MarkType, Node as PMNode } from "prosemirror-model";
import { formatState, type FormatState } from "../formatting";
import { bookmarkNumbers } from "../navigation";
import type { EditorState } from "prosemirror-state";
import { NodeSelection } from "prosemirror-state";
import { readSettings, bulletSymbols, shareIds, type DocSettings } from "../document/settings";
import { paperOf, marginChoice, effectiveMargins, availableLayouts } from "../document/derived";
import { documentStats, selectionCounts, type Stats } from "./stats";
import { headingPosAt, outlineOf } from "./outlinePlugin";
import type { OutlineEntry } from "../document/outline";

/// The document's settings as the interface reads them.
export interface SettingsSnapshot {
  columns: DocSettings["columns"];
  citeStyle: DocSettings["citeStyle"];
  documentFunctions: string;
  pageNumbers: boolean;
  runningHead: boolean;
  qedFilled: boolean;
  numberByKind: boolean;
  lineNumbers: boolean;
  footnotePlace: DocSettings["footnotes"];
  docLanguage: DocSettings["docLanguage"];
  docFontSize: DocSettings["fontSize"];
  docFace: string;
  docFaceHe: string | null;
  docFaceAr: string | null;
  bullets: string[];
  lineSpacing: DocSettings["lineSpacing"];
  paraSep: DocSettings["paraSep"];
  docAlign: DocSettings["docAlign"];
  formulaColor: string | null;
  kindColors: Record<"formulaColor" | "headingColor" | "tableColor" | "noteColor", string | null>;
  blockSpace: DocSettings["blockSpace"];
  textLook: DocSettings["textLook"];
  numberDepth: DocSettings["numberDepth"];
  listDepth: DocSettings["listDepth"];
  paper: string;
  paperSize: { width: number; height: number };
  landscape: boolean;
  twoSided: boolean;
  marginChoice: ReturnType<typeof marginChoice>;
  margins: ReturnType<typeof effectiveMargins>;
  docClass: DocSettings["docClass"];
  modules: DocSettings["modules"];
  syncId: string;
  shares: string[];
}

/// What is worked out from the whole document, once per document.
export interface WholeDocumentSnapshot {
  availableStyles: string[];
  branches: { name: string; on: boolean }[];
  documentStats: Stats;
}

/// Whether each character mark is on at the selection.
export interface ActiveMarks {
  strong: boolean;
  em: boolean;
  underline: boolean;
  highlight: boolean;
  strikeout: boolean;
  noun: boolean;
}

/// The status of the document and the selection, the interface's only view of them.
export interface StatusSnapshot extends SettingsSnapshot, WholeDocumentSnapshot, FormatState {
  active: ActiveMarks;
  /// The bookmark numbers in use, ascending.
  bookmarks: number[];
  blockStyle: string | null;
  inTable: boolean;
  words: number;
  stats: Stats;
  /// The document's top-level headings; the same list while no heading,
  /// numbering or heading place changes.
  outline: readonly OutlineEntry[];
  /// The position of the heading at or before the selection, or null before the first.
  activeHeadingPos: number | null;
}

function settingsSnapshot(doc: PMNode): SettingsSnapshot {
  const s = readSettings(doc.attrs);
  const paper = paperOf(s);
  return {
    columns: s.columns,
    citeStyle: s.citeStyle,
    documentFunctions: s.functions,
    pageNumbers: s.pageNumbers,
    runningHead: s.runningHead,
    qedFilled: s.qedFilled,
    numberByKind: s.numberByKind,
    lineNumbers: s.lineNumbers,
    footnotePlace: s.footnotes,
    docLanguage: s.docLanguage,
    docFontSize: s.fontSize,
    docFace: s.docFace,
    docFaceHe: s.docFaceHe,
    docFaceAr: s.docFaceAr,
    bullets: bulletSymbols(s),
    lineSpacing: s.lineSpacing,
    paraSep: s.paraSep,
    docAlign: s.docAlign,
    formulaColor: s.formulaColor,
    kindColors: { formulaColor: s.formulaColor, headingColor: s.headingColor, tableColor: s.tableColor, noteColor: s.noteColor },
    blockSpace: s.blockSpace,
    textLook: s.textLook,
    numberDepth: s.numberDepth,
    listDepth: s.listDepth,
    paper: s.paper,
    paperSize: { width: paper.width, height: paper.height },
    landscape: s.landscape,
    twoSided: s.twoSided,
    marginChoice: marginChoice(s.margins),
    margins: effectiveMargins(s),
    docClass: s.docClass,
    modules: s.modules,
    syncId: s.sync,
    shares: shareIds(s),
  };
}

// Keyed by the document node: a transaction that leaves the document alone
// keeps the same node, so selection moves and typing elsewhere cost nothing here.
const wholeDocument = new WeakMap<PMNode, SettingsSnapshot & WholeDocumentSnapshot>();

/// The settings and whole-document parts of the snapshot, cached per document.
/// @internal
// The names of the branches in a top-level block, in order, kept per block:
// after a key only the changed block is walked again.
const blockBranches = new WeakMap<PMNode, readonly string[]>();

function branchesIn(block: PMNode): readonly string[] {
  let names = blockBranches.get(block);
  if (names) return names;
  const found: string[] = [];
  const look = (n: PMNode) => {
    if (n.type.name === "branch") found.push(String(n.attrs.name));
    return n.isBlock;
  };
  if (look(block)) block.descendants(look);
  names = found;
  blockBranches.set(block, names);
  return names;
}

export function wholeDocumentSnapshot(doc: PMNode): SettingsSnapshot & WholeDocumentSnapshot {
  let w = wholeDocument.get(doc);
  if (!w) {
    const settings = settingsSnapshot(doc);
    const off = new Set(readSettings(doc.attrs).branchesOff);
    const branches: { name: string; on: boolean }[] = [];
    const seen = new Set<string>();
    doc.forEach((block) => {
      for (const name of branchesIn(block)) {
        if (!seen.has(name)) {
          seen.add(name);
          branches.push({ name, on: !off.has(name) });
        }
      }
    });
    w = {
      ...settings,
      availableStyles: availableLayouts(doc, readSettings(doc.attrs)),
      branches,
      documentStats: documentStats(doc),
    };
    wholeDocument.set(doc, w);
  }
  return w;
}

function markOn(state: EditorState, type: MarkType | undefined): boolean {
  if (!type) return false;
  const { from, to, empty, $from } = state.selection;
  if (empty) return !!type.isInSet((state.storedMarks ?? $from.marks()) as readonly Mark[]);
  return state.doc.rangeHasMark(from, to, type);
}

/// Works out the status snapshot of an editor state.
export function computeSnapshot(state: EditorState): StatusSnapshot {
  const whole = wholeDocumentSnapshot(state.doc);
  const marks = state.schema.marks;
  const sel = state.selection;
  const $from = sel.$from;
  let blockStyle: string | null = null;
  let inTable = false;
  for (let d = $from.depth; d > 0; d--) {
    const n = $from.node(d);
    if (blockStyle === null && n.isTextblock) blockStyle = typeof n.attrs.layout === "string" ? n.attrs.layout : n.type.name;
    if (n.type.name === "table") inTable = true;
  }
  if (blockStyle === null && sel instanceof NodeSelection) blockStyle = sel.node.type.name;
  const stats = sel.empty ? whole.documentStats : selectionCounts(state);
  const outline = outlineOf(state);
  return {
    ...whole,
    active: {
      strong: markOn(state, marks.strong),
      em: markOn(state, marks.em),
      underline: markOn(state, marks.underline),
      highlight: markOn(state, marks.highlight),
      strikeout: markOn(state, marks.strikeout),
      noun: markOn(state, marks.noun),
    },
    ...formatState(state),
    bookmarks: bookmarkNumbers(state),
    blockStyle,
    inTable,
    words: stats.words,
    stats,
    outline,
    activeHeadingPos: headingPosAt(outline, sel.from),
  };
}
