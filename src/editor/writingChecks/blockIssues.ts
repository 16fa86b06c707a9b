/// A checker's complaints about one sent text turned into the page's issues.
import { OBJECT_MARK } from "./blocks";
import type { Complaint, Issue } from "./issue";
import { unitsOfCharacters } from "./offsets";
import { inKeyChord } from "./keyChords";
import { isUserWord } from "./userWords";
import { isIgnored } from "./ignored";

/// Whether an issue is to be kept from the user: it touches an object,
/// lies inside a written key chord, flags one of the user's words, or is ignored.
export function isFilteredOut(issue: Issue, offset: number): boolean {
  return issue.phrase.includes(OBJECT_MARK) ||
    inKeyChord(issue.text, offset, offset + issue.phrase.length) ||
    isUserWord(issue.phrase) ||
    isIgnored(issue);
}

/// The issues of a block at `pos` whose node has size `size` and text
/// `text`, from the complaints about `lead` + `text`: offsets become UTF-16
/// units, complaints starting in the lead are dropped, positions are capped
/// at the block's last inside position, and filtered issues left out.
export function blockIssues(pos: number, size: number, text: string, lead: string, complaints: readonly Complaint[]): Issue[] {
  const units = unitsOfCharacters(lead + text);
  const last = pos + size - 1;
  const out: Issue[] = [];
  for (const c of complaints) {
    const from = units(c.from) - lead.length;
    if (from < 0) continue;
    const to = Math.max(from, units(c.to) - lead.length);
    const issue: Issue = {
      from: Math.min(pos + 1 + from, last),
      to: Math.min(pos + 1 + to, last),
      message: c.message,
      kind: c.kind.toLowerCase(),
      suggestions: [...c.suggestions],
      text,
      phrase: text.slice(from, to),
    };
    if (c.args && Object.keys(c.args).length > 0) issue.args = { ...c.args };
    if (!isFilteredOut(issue, from)) out.push(issue);
  }
  return out;
}

/// The issues of one field of a code block's head at `pos` (size `size`):
/// each spans the whole code block and records where in the field it lies.
export function headIssues(pos: number, size: number, field: "title" | "note", text: string, complaints: readonly Complaint[]): Issue[] {
  const units = unitsOfCharacters(text);
  const out: Issue[] = [];
  for (const c of complaints) {
    const at = units(c.from);
    const end = Math.max(at, units(c.to));
    const issue: Issue = {
      from: pos,
      to: pos + size,
      message: c.message,
      kind: c.kind.toLowerCase(),
      suggestions: [...c.suggestions],
      text,
      phrase: text.slice(at, end),
      head: { field, at, length: end - at },
    };
    if (c.args && Object.keys(c.args).length > 0) issue.args = { ...c.args };
    if (!isUserWord(issue.phrase) && !isIgnored(issue)) out.push(issue);
  }
  return out;
}
