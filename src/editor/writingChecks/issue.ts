/// An issue as the page keeps it, and the answers that carry issues into
/// the plugin state.
import type { Node as PMNode } from "prosemirror-model";

/// One proofing finding as a checker answers it: offsets in characters.
export interface Complaint {
  from: number;
  to: number;
  message: string;
  args?: Record<string, string>;
  kind: string;
  suggestions: string[];
}

/// Where in a code block's head an issue was found (UTF-16 units of the field).
export interface HeadPlace {
  field: "title" | "note";
  at: number;
  length: number;
}

/// One flagged range: document positions, the checker's message (it may
/// hold placeholders, filled from `args`), its kind in lower case, its
/// suggestions in the checker's order, the text it was found in and the
/// flagged phrase; `head` only for issues in a code block's title or note.
export interface Issue {
  from: number;
  to: number;
  message: string;
  args?: Record<string, string>;
  kind: string;
  suggestions: string[];
  text: string;
  phrase: string;
  head?: HeadPlace;
}

/// The result of checking one unit: the position it was checked at, the
/// node checked when known, its issues (an empty list clears the unit), and
/// which map it belongs to (neither for the ordinary checks and code-block heads).
export interface Answer {
  pos: number;
  node?: PMNode;
  issues: Issue[];
  mark?: "model" | "math";
}

/// The key an ignored issue is remembered by: kind, message and phrase.
export function ignoreKey(issue: Pick<Issue, "kind" | "message" | "phrase">): string {
  return `${issue.kind}|${issue.message}|${issue.phrase}`;
}

/// An issue moved by `delta` positions.
export function shiftIssue(issue: Issue, delta: number): Issue {
  return delta === 0 ? issue : { ...issue, from: issue.from + delta, to: issue.to + delta };
}
