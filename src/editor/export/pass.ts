/// What one export pass knows about the document it writes, and what it
/// collects while writing: the lowest layer of the LaTeX export, shared by
/// the body writer and the preamble so that neither imports the other.
import type { Node as PMNode } from "prosemirror-model";
import { documentLanguage, ownTheoremKinds, type OwnTheoremKind } from "../document/derived";
import { readSettings, type DocSettings } from "../document/settings";
import { subequationsEdges } from "../document/numbering";

/** A polyglossia language the export writes. */
export type Language = "english" | "hebrew" | "arabic";

const languageOf = { en: "english", he: "hebrew", ar: "arabic" } as const;
/** The environment that switches a block's language. */
export const languageEnvironment: Record<Language, string> = { english: "english", hebrew: "hebrew", arabic: "Arabic" };

/**
 * One kind of content the export did not write, with how often it stood in
 * the document. `node` is the schema's node name; `one` and `many` name one
 * and several of them for a reader ("a figure", "figures").
 */
export interface LeftOut {
  node: string;
  one: string;
  many: string;
  count: number;
}

/** What one export pass knows about the document it writes. */
export interface Pass {
  settings: DocSettings;
  language: Language;
  rtl: boolean;
  own: OwnTheoremKind[];
  branchesOff: Set<string>;
  endnotes: boolean;
  formulaColor: string | null;
  /** Filled while writing: what the export left out, in document order of first sight. */
  leftOut: LeftOut[];
  /** The document written, for the writers that read all of it (the reference list). */
  doc: PMNode;
  /** Whether the reference list has been written: a second bibliography block writes nothing. */
  bibliographyWritten: boolean;
  /** The formulas that open and close a group of subequations, among the blocks written. */
  subequations: ReturnType<typeof subequationsEdges>;
  /** What a shipped picture's file name starts with, before its own name ("" for a compilation, the source's name and "-" beside an exported source). */
  picturePrefix: string;
  /** Filled while writing: the pictures the source includes, one file per picture, by their data URLs. */
  pictures: Map<string, string>;
  /** How many boxes the block being written stands in: inside one, nothing floats. */
  boxDepth: number;
  /** Whether the program being written stands in a row of programs side by side. */
  inRow: boolean;
  /** Filled while writing: the preamble lines the floats, tables and boxes written call for, by name. */
  needs: Set<string>;
}

/** A fresh pass over a document: its settings, language and theorem kinds; nothing collected yet. */
export function startPass(doc: PMNode, picturePrefix = ""): Pass {
  const settings = readSettings(doc.attrs);
  const language = languageOf[documentLanguage(doc, settings)];
  return {
    settings,
    language,
    rtl: language !== "english",
    own: ownTheoremKinds(doc),
    branchesOff: new Set(settings.branchesOff),
    endnotes: settings.footnotes === "end" || settings.columns > 1,
    formulaColor: typeof settings.formulaColor === "string" && /^[a-z]+$/.test(settings.formulaColor) ? settings.formulaColor : null,
    leftOut: [],
    doc,
    bibliographyWritten: false,
    subequations: subequationsEdges(childrenOf(doc)),
    picturePrefix,
    pictures: new Map(),
    boxDepth: 0,
    inRow: false,
    needs: new Set(),
  };
}

/** The children of a node, in order. */
export function childrenOf(node: PMNode): PMNode[] {
  const out: PMNode[] = [];
  node.forEach((c) => out.push(c));
  return out;
}

/** Notes one more node of a kind the export does not write. */
export function noteLeftOut(pass: Pass, node: string, names: { one: string; many: string }): void {
  const seen = pass.leftOut.find((l) => l.node === node);
  if (seen) seen.count++;
  else pass.leftOut.push({ node, ...names, count: 1 });
}

/**
 * The command that selects a named face: `\qxface` and the face's name
 * with digits as letters and everything else that is no letter dropped.
 */
export function faceCommand(face: string): string {
  const digits = "ZYXWVUTSRQ";
  return "\\qxface" + face.replace(/[0-9]/g, (d) => digits[Number(d)]).replace(/[^A-Za-z]/g, "");
}
