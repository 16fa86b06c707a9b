/// The rules that turn typed text into something else as it is typed:
/// addresses into links, "#" markers into headings, ">" into a quotation,
/// straight quotes into the quotation marks of the text's language,
/// "...", "--" and "–-" into their typographic marks, "$…$" into an inline
/// formula, and list markers into lists. Backspace right after a rule that
/// fired on a blank puts the typed text back. Pure: no DOM.
import { InputRule, inputRules, undoInputRule, wrappingInputRule } from "prosemirror-inputrules";
import { TextSelection, type Command, type EditorState, type Plugin, type Transaction } from "prosemirror-state";
import { findWrapping } from "prosemirror-transform";
import { headingLayoutLevel, schema } from "../document/schema";
import { numberedMarker, numberedMarkerStep } from "../document/lists";
import { smartQuoteRules } from "../formatting";

/// The layouts the "#", "##" and "###" markers make, by the number of signs.
export const headingMarkerLayouts: readonly string[] = Object.freeze(["Section", "Subsection", "Subsubsection"]);

// A paragraph at the start of which a marker was typed becomes the heading
// of that layout, keeping its direction and indent.
function headingStep(state: EditorState, match: RegExpMatchArray, start: number, end: number): Transaction | null {
  const $start = state.doc.resolve(start);
  const para = $start.parent;
  if (para.type !== schema.nodes.paragraph || $start.parentOffset !== 0) return null;
  const layout = headingMarkerLayouts[match[1].length - 1];
  const level = headingLayoutLevel(layout);
  if (level === null) return null;
  const tr = state.tr.delete(start, end);
  const dir = para.attrs.dir === "ltr" || para.attrs.dir === "rtl" ? para.attrs.dir : "auto";
  tr.setNodeMarkup($start.before(), schema.nodes.heading, { level, starred: false, layout, dir, indent: para.attrs.indent ?? 0 });
  return tr;
}

// "$", text without "$", "$": the run becomes an inline formula, the caret after it.
function formulaStep(state: EditorState, match: RegExpMatchArray, start: number, end: number): Transaction | null {
  const $start = state.doc.resolve(start);
  if (!$start.parent.canReplaceWith($start.index(), $start.index(), schema.nodes.math_inline)) return null;
  // The closing dollar is being typed: the opening one and the text are in the document.
  const tex = match[1];
  const tr = state.tr.replaceWith(start, end, schema.nodes.math_inline.create({ tex }));
  return tr.setSelection(TextSelection.create(tr.doc, start + 1));
}

const ADDRESS = /(^|[\s([{])((?:https?:|mailto:|ftp:|doi:)\S+|www\.[\w-]+(?:\.[\w-]+)+\S*)([\s)\]}])$/;

// An address just ended by a blank or a closing bracket gets a link to itself,
// unless it is linked already; trailing punctuation stays outside the link.
function addressStep(state: EditorState, match: RegExpMatchArray, start: number, end: number): Transaction | null {
  const link = schema.marks.link;
  if (!link) return null;
  const lead = match[1];
  let address = match[2];
  const typed = match[3];
  const trailing = /[.,;:!?]+$/.exec(address);
  if (trailing) address = address.slice(0, trailing.index);
  if (address === "" || /^(?:https?:|mailto:|ftp:|doi:)$/.test(address)) return null;
  const from = start + lead.length;
  const to = from + address.length;
  if (state.doc.rangeHasMark(from, to, link)) return null;
  const $from = state.doc.resolve(from);
  if (!$from.parent.type.allowsMarkType(link)) return null;
  const href = address.startsWith("www.") ? `https://${address}` : address;
  const tr = state.tr.addMark(from, to, link.create({ href }));
  // The typed character follows, outside the link.
  tr.insertText(typed, end);
  tr.removeMark(end, end + typed.length, link);
  return tr;
}

/// The typing rules, in the order they are tried.
export function typingRules(): InputRule[] {
  return [
    new InputRule(ADDRESS, addressStep),
    new InputRule(/^(#{1,3})\s$/, headingStep),
    new InputRule(/^\s*>\s$/, (state, _match, start, end) => {
      const tr = state.tr.delete(start, end);
      const range = tr.doc.resolve(start).blockRange();
      const wrapping = range && findWrapping(range, schema.nodes.blockquote);
      return range && wrapping ? tr.wrap(range, wrapping) : null;
    }),
    ...smartQuoteRules(),
    new InputRule(/\.\.\.$/, "…"),
    new InputRule(/(?:^|[^-])(--)$/, "–"),
    new InputRule(/–-$/, "—"),
    new InputRule(/\$([^$]+)\$$/, formulaStep),
    new InputRule(numberedMarker, (state, match, start, end) => numberedMarkerStep(state, match, start, end)),
    wrappingInputRule(/^\s*[-*]\s$/, schema.nodes.bullet_list),
  ];
}

/// The input-rules plugin (undoable by `undoBlankRule` and `undoTypingRule`).
export function typingRulesPlugin(): Plugin {
  return inputRules({ rules: typingRules() });
}

// What the input-rules plugin remembers of the rule that fired last: the
// typed text that made it fire.
interface Fired {
  text: string;
}

function lastFired(state: EditorState): Fired | null {
  for (const plugin of state.plugins) {
    if (!(plugin.spec as { isInputRules?: boolean }).isInputRules) continue;
    const fired = plugin.getState(state) as Fired | null | undefined;
    if (fired) return fired;
  }
  return null;
}

/// Backspace right after a rule that fired on a blank ("# ", "- ", "2. ",
/// "> ", an address ended by a blank): the rule is undone and the typed text
/// is back. After any other rule ("--", "$…$") Backspace deletes as usual.
export const undoBlankRule: Command = (state, dispatch) => {
  const fired = lastFired(state);
  if (!fired || !/^\s$/.test(fired.text)) return false;
  return undoInputRule(state, dispatch);
};

/// Undoes the rule that fired last, whatever was typed.
export const undoTypingRule: Command = undoInputRule;
