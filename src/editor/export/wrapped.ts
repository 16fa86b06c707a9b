/// Floats with the text running beside them: the wrap decision of the page
/// (read from the document alone) says which may have text beside them;
/// those are set by wrapfig, the others as ordinary floats. The macros
/// here keep a wrapped float and the start of its text on one page.
import type { Node as PMNode } from "prosemirror-model";
import { wrapDecisions, type WrapDecision } from "../wrap/wrapDecision";
import type { Pass } from "./pass";

const decided = new WeakMap<PMNode, Map<PMNode, WrapDecision>>();

function decisions(pass: Pass): Map<PMNode, WrapDecision> {
  let found = decided.get(pass.doc);
  if (!found) {
    found = new Map(wrapDecisions(pass.doc).map((d) => [d.node, d]));
    decided.set(pass.doc, found);
  }
  return found;
}

/// The decision that lets text run beside this float, or null when it is
/// set as an ordinary float: not set to a side, pinned, in a box, or
/// refused by the page's rule. In a right-to-left document bidi's own
/// placement for wrapfig (wrapfig is loaded before it) keeps "l" and "r"
/// the sides they are on the page.
export function wrapOf(node: PMNode, pass: Pass): WrapDecision | null {
  if (node.attrs.wrap !== "l" && node.attrs.wrap !== "r") return null;
  if (node.attrs.placement === "here" || pass.boxDepth > 0) return null;
  const d = decisions(pass).get(node);
  return d && d.reason === null ? d : null;
}

/// Whether any float of the document has text beside it.
export function anyWrapped(pass: Pass): boolean {
  for (const d of decisions(pass).values()) if (d.reason === null && d.node.attrs.placement !== "here") return true;
  return false;
}

/// Whether an ordinary float must first end the text beside a float
/// before it (when any float of the document has text beside it); the
/// macro that does so is then in the preamble.
export function clearsWrap(pass: Pass): boolean {
  if (!anyWrapped(pass)) return false;
  pass.needs.add("wrap");
  return true;
}

/// The lines that open a wrapped float: the text beside the one before is
/// ended, and a new page begun when the float and two lines of text would
/// not fit on this one.
export function wrapOpening(d: WrapDecision): string[] {
  return ["\\tessarelwrapclear", `\\tessarelneedspace{\\dimexpr${Math.round((d.lines + 2) * 10) / 10}\\baselineskip+\\intextsep\\relax}`];
}

/// The preamble of floats with text beside them.
export const wrapPreamble = [
  "% A figure with the text running past it.",
  "\\usepackage{wrapfig}",
  "\\usepackage{tabularx}",
  "\\usepackage{array}",
  "\\setlength{\\emergencystretch}{3em}",
  "\\makeatletter",
  // A new page when less room than #1 is left on this one.
  "\\newcommand{\\tessarelneedspace}[1]{\\par\\penalty-100\\begingroup",
  "  \\setlength{\\dimen@}{#1}\\dimen@ii\\pagegoal\\advance\\dimen@ii-\\pagetotal",
  "  \\ifdim\\dimen@>\\dimen@ii\\ifdim\\dimen@ii>\\z@\\vfil\\fi\\penalty-\\@M\\fi",
  "\\endgroup}",
  // The text beside a float ends here: the lines it still had become space.
  "\\newcommand{\\tessarelwrapclear}{\\par",
  "  \\ifnum\\c@WF@wrappedlines>\\@ne\\vspace*{\\dimexpr\\baselineskip*\\numexpr\\c@WF@wrappedlines-\\@ne\\relax\\relax}\\fi",
  "  \\WFclear}",
  "\\newcommand{\\tessarelwrapcentre}{\\captionsetup{justification=centering}}",
  // Settings a wrapped float's caption needs: a float of width 0pt is
  // first set in a box to measure it, which its caption closes; what is
  // set inside that box would end with it, so it is kept for the caption.
  "\\newcommand{\\tessarelwrapafter}[1]{\\ifdim\\hsize>\\z@#1\\else\\g@addto@macro\\tessarel@wrapafter{#1}\\fi}",
  "\\let\\tessarel@wrapafter\\@empty",
  "\\def\\wf@caption{\\relax",
  "  \\ifdim\\hsize>\\z@\\let\\caption\\wf@@caption\\else",
  "  \\unskip\\egroup\\hsize\\wd\\z@\\@parboxrestore\\box\\z@\\fi",
  "  \\tessarel@wrapafter\\global\\let\\tessarel@wrapafter\\@empty\\caption}",
  // A grid in the width of its wrapped float: as it is when narrower,
  // spread to the width, or set by tabularx's columns when wider.
  "\\newsavebox{\\tessareltablebox}",
  "\\newcommand{\\tessareltablefit}[3]{%",
  "  \\sbox{\\tessareltablebox}{\\begin{tabular}{#1}#3\\end{tabular}}%",
  "  \\ifdim\\wd\\tessareltablebox>\\linewidth",
  "    \\begin{tabularx}{\\linewidth}{#2}#3\\end{tabularx}%",
  "  \\else",
  "    \\begin{tabular*}{\\linewidth}{@{\\extracolsep{\\fill}}#1}#3\\end{tabular*}%",
  "  \\fi}",
  "\\makeatother",
];
