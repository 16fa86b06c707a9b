/// Editor commands on issues: applying a suggestion, dropping ignored issues.
import type { Mark } from "prosemirror-model";
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { normaliseCodeHead } from "../document/schema";
import type { Issue } from "./issue";
import { DROP_IGNORED, LAYOUT_NEUTRAL } from "./writingState";

/// Replaces the issue's range by `text`: in a code block's head, `length`
/// units at `at` of its field while the field still holds the issue's text;
/// in a formula, its whole source while it still equals the phrase;
/// elsewhere the document range, keeping the marks that span it (or those
/// at its start), deleting it when `text` is empty. Does nothing and
/// answers false for an empty range or a target that changed.
export function applySuggestion(issue: Issue, text: string): Command {
  return (state, dispatch) => {
    if (issue.from >= issue.to || issue.to > state.doc.content.size) return false;
    if (issue.head) {
      const node = state.doc.nodeAt(issue.from);
      const head = node?.type.name === "code_block" ? normaliseCodeHead(node.attrs.head) : null;
      const { field, at, length } = issue.head;
      if (!node || !head || head[field] !== issue.text) return false;
      const value = issue.text.slice(0, at) + text + issue.text.slice(at + length);
      if (dispatch) dispatch(state.tr.setNodeMarkup(issue.from, undefined, { ...node.attrs, head: { ...head, [field]: value } }).scrollIntoView());
      return true;
    }
    if (issue.kind === "math") {
      const node = state.doc.nodeAt(issue.from);
      if (!node || typeof node.attrs.tex !== "string" || node.attrs.tex !== issue.phrase) return false;
      if (dispatch) dispatch(state.tr.setNodeMarkup(issue.from, undefined, { ...node.attrs, tex: text }).scrollIntoView());
      return true;
    }
    if (!dispatch) return true;
    const tr = state.tr;
    if (text === "") {
      tr.delete(issue.from, issue.to);
    } else {
      tr.replaceWith(issue.from, issue.to, state.schema.text(text, marksOver(state.doc, issue.from, issue.to)));
    }
    dispatch(tr.scrollIntoView());
    return true;
  };
}

// The marks every text node of the range carries; when none do, those at
// its start.
function marksOver(doc: Parameters<Command>[0]["doc"], from: number, to: number): readonly Mark[] {
  let common: readonly Mark[] | null = null;
  doc.nodesBetween(from, to, (node) => {
    if (!node.isText) return true;
    common = common === null ? node.marks : common.filter((m) => m.isInSet(node.marks));
    return false;
  });
  const spanning: readonly Mark[] = common ?? [];
  return spanning.length ? spanning : doc.resolve(from).marks();
}

/// Removes from the plugin state the issues that are now ignored.
export function dropIgnored(view: EditorView): void {
  view.dispatch(view.state.tr.setMeta(DROP_IGNORED, true).setMeta(LAYOUT_NEUTRAL, true));
}
