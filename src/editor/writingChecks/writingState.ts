/// The proofing plugin's state: issues per block, carried along edits,
/// and their underlines, updated per touched block.
import type { Node as PMNode } from "prosemirror-model";
import { PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { AttrStep } from "prosemirror-transform";
import { Decoration, DecorationSet } from "prosemirror-view";
import { normaliseCodeHead } from "../document/schema";
import { blockTextOf } from "./blocks";
import { shiftIssue, type Answer, type Issue } from "./issue";
import { isIgnored } from "./ignored";

/// Issues by the position of the unit they were found in.
export type IssueMap = ReadonlyMap<number, readonly Issue[]>;

/// The plugin's state.
export interface WritingState {
  /// Issues of the ordinary checks and of code-block heads, by block position.
  byBlock: IssueMap;
  /// Issues of paragraph checks by a model, by block position.
  modelByBlock: IssueMap;
  /// Issues of the equation check, by formula position.
  mathByFormula: IssueMap;
  /// The underlines of all three.
  decorations: DecorationSet;
  /// Whether checking is possible here, fixed when the state is made.
  enabled: boolean;
  /// When the document last changed (milliseconds of `Date.now`).
  changedAt: number;
  /// Made with the state of a document opened or made anew, and kept by
  /// every state after it: what tells one document from the next in the
  /// same view.
  opened: object;
}

/// The plugin's key, also the mark of transactions carrying answers.
export const writingKey = new PluginKey<WritingState>("tessarel-writing");
/// Mark of a transaction dropping every equation issue.
export const MATH_CHECK_OFF = "tessarel-math-check-off";
/// Mark of a transaction dropping the issues that are now ignored.
export const DROP_IGNORED = "tessarel-writing-drop-ignored";
/// The editor's mark of transactions that change no layout.
export const LAYOUT_NEUTRAL = "tessarel-layout-neutral";

/// Beyond this many changed ranges and answers in one transaction, the
/// decorations are rebuilt whole rather than per block.
export const REBUILD_LIMIT = 24;

/// The state a new editor state starts with.
export function initialWritingState(doc: PMNode, enabled: boolean): WritingState {
  return { byBlock: new Map(), modelByBlock: new Map(), mathByFormula: new Map(), decorations: DecorationSet.create(doc, []), enabled, changedAt: 0, opened: {} };
}

/// The three maps merged: the ordinary issues, then at each position the
/// model's and the equation check's issues not already there with the same
/// from, to and kind; only the positions in [from, to) when `within` is given.
export function mergedIssues(s: Pick<WritingState, "byBlock" | "modelByBlock" | "mathByFormula">, within?: { from: number; to: number }): Map<number, Issue[]> {
  const inside = (pos: number) => !within || (pos >= within.from && pos < within.to);
  const out = new Map<number, Issue[]>();
  for (const [pos, issues] of s.byBlock) if (inside(pos)) out.set(pos, [...issues]);
  for (const map of [s.modelByBlock, s.mathByFormula]) {
    for (const [pos, issues] of map) {
      if (!inside(pos)) continue;
      const list = out.get(pos) ?? [];
      for (const i of issues) {
        if (!list.some((j) => j.from === i.from && j.to === i.to && j.kind === i.kind)) list.push(i);
      }
      if (list.length) out.set(pos, list);
    }
  }
  return out;
}

function issueDecoration(doc: PMNode, issue: Issue): Decoration | null {
  if (issue.from >= issue.to || issue.to > doc.content.size) return null;
  if (issue.head) {
    const cls = `writing-in-head writing-in-${issue.head.field}`;
    return Decoration.node(issue.from, issue.to, { class: cls, "data-screen": "" }, { issue, cls });
  }
  const cls = `writing-issue writing-${issue.kind}`;
  if (issue.kind === "math") {
    const node = doc.nodeAt(issue.from);
    const block = node !== null && node.isBlock && issue.from + node.nodeSize === issue.to;
    return (block ? Decoration.node : Decoration.inline)(issue.from, issue.to, { class: cls, "data-screen": "" }, { issue, cls, claim: true });
  }
  return Decoration.inline(issue.from, issue.to, { class: cls, "data-screen": "" }, { issue, cls });
}

function decorationsOf(doc: PMNode, entries: Iterable<readonly Issue[]>): Decoration[] {
  const out: Decoration[] = [];
  for (const issues of entries) {
    for (const i of issues) {
      const d = issueDecoration(doc, i);
      if (d) out.push(d);
    }
  }
  return out;
}

/// Every decoration of the state's issues, built afresh.
export function buildDecorations(doc: PMNode, s: Pick<WritingState, "byBlock" | "modelByBlock" | "mathByFormula">): DecorationSet {
  return DecorationSet.create(doc, decorationsOf(doc, mergedIssues(s).values()));
}

/// Where the node checked for an answer is now: the answer's position when
/// the node is still there, else that node's position found in `doc`
/// (among blocks only, or anywhere for equation answers), else null.
export function placeOf(doc: PMNode, answer: Answer): number | null {
  if (!answer.node) return answer.pos <= doc.content.size && doc.nodeAt(answer.pos) ? answer.pos : null;
  if (answer.pos < doc.content.size && doc.nodeAt(answer.pos) === answer.node) return answer.pos;
  let found: number | null = null;
  const wanted = answer.node;
  const anywhere = answer.mark === "math";
  doc.descendants((node, pos) => {
    if (found !== null) return false;
    if (node === wanted) {
      found = pos;
      return false;
    }
    return anywhere || !node.isTextblock;
  });
  return found;
}

/// An answer moved to where its node is in `doc`, or null when it is gone.
export function relocate(doc: PMNode, answer: Answer): Answer | null {
  const pos = placeOf(doc, answer);
  if (pos === null) return null;
  const delta = pos - answer.pos;
  return delta === 0 ? answer : { ...answer, pos, issues: answer.issues.map((i) => shiftIssue(i, delta)) };
}

/// The ranges a transaction changed, in the new document: each step's
/// ranges mapped through the later steps, and the position of each node
/// whose attributes a step set.
export function changedRanges(tr: Transaction): { from: number; to: number }[] {
  const out: { from: number; to: number }[] = [];
  const maps = tr.mapping.maps;
  tr.steps.forEach((step, i) => {
    const later = tr.mapping.slice(i + 1);
    maps[i].forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      out.push({ from: later.map(newStart, -1), to: later.map(newEnd, 1) });
    });
    if (step instanceof AttrStep) {
      const at = later.map(step.pos, 1);
      out.push({ from: at, to: at });
    }
  });
  return out;
}

function headField(node: PMNode, field: "title" | "note"): string {
  const head = normaliseCodeHead(node.attrs.head);
  return (head && head[field]) ?? "";
}

/// The nodes `doc.nodeAt` finds at each of `positions`, looked up in one
/// walk of the document rather than one walk from its start for each: a
/// key in a long document carries hundreds of blocks' issues. Positions
/// where no node starts map to null.
export function nodesAt(doc: PMNode, positions: Iterable<number>): Map<number, PMNode | null> {
  const sorted = [...new Set(positions)].sort((a, b) => a - b);
  const out = new Map<number, PMNode | null>();
  let k = 0;
  const walk = (parent: PMNode, start: number): void => {
    let pos = start;
    for (let i = 0; i < parent.childCount && k < sorted.length; i++) {
      const child = parent.child(i);
      const end = pos + child.nodeSize;
      while (k < sorted.length && sorted[k] < pos) k++;
      if (k < sorted.length && sorted[k] === pos) out.set(sorted[k++], child);
      if (child.isText) {
        while (k < sorted.length && sorted[k] < end) out.set(sorted[k++], child);
      } else if (k < sorted.length && sorted[k] < end) {
        walk(child, pos + 1);
      }
      pos = end;
    }
  };
  walk(doc, 0);
  for (const p of sorted) if (!out.has(p)) out.set(p, null);
  return out;
}

// Where each entry's position maps with `assoc`, and a lookup of the nodes
// there that falls back to the document for positions not among them.
function mappedEntries(map: IssueMap, tr: Transaction, assoc: number) {
  const doc = tr.doc;
  const mapped = new Map<number, number>();
  for (const old of map.keys()) mapped.set(old, tr.mapping.map(old, assoc));
  const found = nodesAt(doc, [...mapped.values()].filter((p) => p < doc.content.size));
  const nodeAt = (pos: number): PMNode | null => {
    if (pos >= doc.content.size) return null;
    const known = found.get(pos);
    return known === undefined ? doc.nodeAt(pos) : known;
  };
  return { mapped, nodeAt };
}

function carryBlocks(map: IssueMap, tr: Transaction, ranges: { from: number; to: number }[]): Map<number, Issue[]> {
  const { mapped, nodeAt } = mappedEntries(map, tr, -1);
  const out = new Map<number, Issue[]>();
  for (const [old, issues] of map) {
    if (issues.length === 0) continue;
    // A block's start maps to the left, but a block inserted right before
    // it (a paragraph put above) pushes it to the right: take the side
    // where the block still holds the text its issues were found in.
    for (const assoc of [-1, 1]) {
      const pos = assoc === -1 ? mapped.get(old)! : tr.mapping.map(old, assoc);
      const node = nodeAt(pos);
      if (!node || node.isText) continue;
      const end = pos + node.nodeSize;
      const touched = ranges.some((r) => r.from <= end && r.to >= pos);
      if (touched && issues.some((i) => (i.head ? headField(node, i.head.field) !== i.text : blockTextOf(node) !== i.text))) continue;
      if (!touched) out.set(pos, pos === old ? (issues as Issue[]) : issues.map((i) => (i.head ? { ...i, from: pos, to: end } : shiftIssue(i, pos - old))));
      else out.set(pos, issues.map((i) => (i.head ? { ...i, from: pos, to: end } : { ...i, from: tr.mapping.map(i.from, 1), to: tr.mapping.map(i.to, -1) })));
      break;
    }
  }
  return out;
}

function carryModel(map: IssueMap, tr: Transaction): Map<number, Issue[]> {
  const doc = tr.doc;
  const { mapped, nodeAt } = mappedEntries(map, tr, -1);
  const out = new Map<number, Issue[]>();
  for (const [old, issues] of map) {
    const pos = mapped.get(old)!;
    const node = nodeAt(pos);
    if (!node) continue;
    const text = node.isTextblock ? blockTextOf(node) : "";
    const kept: Issue[] = [];
    for (const i of issues) {
      const from = tr.mapping.map(i.from, 1);
      const to = tr.mapping.map(i.to, -1);
      if (from >= to || to > doc.content.size) continue;
      if (text.slice(from - pos - 1, to - pos - 1) !== i.phrase) continue;
      kept.push({ ...i, from, to, text });
    }
    if (kept.length) out.set(pos, kept);
  }
  return out;
}

// Equation issues stay with their formula while its source is the one checked.
function carryMath(map: IssueMap, tr: Transaction): Map<number, Issue[]> {
  const { mapped, nodeAt } = mappedEntries(map, tr, -1);
  const out = new Map<number, Issue[]>();
  for (const [old, issues] of map) {
    const pos = mapped.get(old)!;
    const node = nodeAt(pos);
    if (!node || issues.length === 0 || node.attrs.tex !== issues[0].text) continue;
    const delta = pos - old;
    out.set(pos, delta === 0 ? (issues as Issue[]) : issues.map((i) => shiftIssue(i, delta)));
  }
  return out;
}

function withoutIgnored(map: IssueMap): Map<number, Issue[]> {
  const out = new Map<number, Issue[]>();
  for (const [pos, issues] of map) {
    const kept = issues.filter((i) => !isIgnored(i));
    if (kept.length) out.set(pos, kept);
  }
  return out;
}

// The top-level block around a position: its start and end.
function topBlockAround(doc: PMNode, pos: number): { from: number; to: number } | null {
  const p = Math.max(0, Math.min(pos, doc.content.size));
  const $p = doc.resolve(p);
  if ($p.depth >= 1) return { from: $p.before(1), to: $p.after(1) };
  const after = $p.nodeAfter;
  if (after) return { from: p, to: p + after.nodeSize };
  const before = $p.nodeBefore;
  return before ? { from: p - before.nodeSize, to: p } : null;
}

/// The plugin state after a transaction: answers relocated and put in
/// their maps, issues carried along the edit (dropped where their block's
/// text changed), and the decorations updated for the touched blocks only,
/// or rebuilt whole when the transaction touched many places or dropped issues.
export function applyWriting(tr: Transaction, old: WritingState): WritingState {
  const given = tr.getMeta(writingKey) as Answer[] | undefined;
  const answers = (given ?? []).map((a) => relocate(tr.doc, a)).filter((a): a is Answer => a !== null);
  const mathOff = tr.getMeta(MATH_CHECK_OFF) === true;
  const dropIgnored = tr.getMeta(DROP_IGNORED) === true;
  if (!tr.docChanged && answers.length === 0 && !mathOff && !dropIgnored) return old;

  let byBlock: IssueMap = old.byBlock;
  let modelByBlock: IssueMap = old.modelByBlock;
  let mathByFormula: IssueMap = mathOff ? new Map() : old.mathByFormula;
  if (dropIgnored) {
    byBlock = withoutIgnored(byBlock);
    modelByBlock = withoutIgnored(modelByBlock);
    mathByFormula = withoutIgnored(mathByFormula);
  }
  let changedAt = old.changedAt;
  let ranges: { from: number; to: number }[] = [];
  if (tr.docChanged) {
    changedAt = Date.now();
    ranges = changedRanges(tr);
    byBlock = carryBlocks(byBlock, tr, ranges);
    modelByBlock = carryModel(modelByBlock, tr);
    mathByFormula = carryMath(mathByFormula, tr);
  }
  if (answers.length) {
    const maps = { none: new Map(byBlock), model: new Map(modelByBlock), math: new Map(mathByFormula) };
    for (const a of answers) {
      const map = maps[a.mark ?? "none"];
      if (a.issues.length) map.set(a.pos, a.issues);
      else map.delete(a.pos);
    }
    byBlock = maps.none;
    modelByBlock = maps.model;
    mathByFormula = maps.math;
  }
  const next = { byBlock, modelByBlock, mathByFormula };
  let decorations: DecorationSet;
  if (mathOff || dropIgnored || ranges.length + answers.length > REBUILD_LIMIT) {
    decorations = buildDecorations(tr.doc, next);
  } else {
    decorations = old.decorations.map(tr.mapping, tr.doc);
    const blocks: { from: number; to: number }[] = [];
    const note = (b: { from: number; to: number } | null) => {
      if (b && !blocks.some((x) => x.from === b.from)) blocks.push(b);
    };
    for (const r of ranges) {
      note(topBlockAround(tr.doc, r.from));
      note(topBlockAround(tr.doc, r.to));
    }
    for (const a of answers) note(topBlockAround(tr.doc, a.pos));
    if (blocks.length) {
      // Overlap rather than containment: a split inside an underlined word
      // stretches its decoration over the new block boundary.
      const stale = blocks.flatMap((b) => decorations.find(b.from, b.to).filter((d) => d.from < b.to && d.to > b.from));
      const fresh = blocks.flatMap((b) => decorationsOf(tr.doc, mergedIssues(next, b).values()));
      decorations = decorations.remove(stale).add(tr.doc, fresh);
    }
  }
  return { ...old, byBlock, modelByBlock, mathByFormula, decorations, changedAt };
}

/// The plugin state of an editor state (an empty one when the plugin is not installed).
export function writingStateOf(state: EditorState): WritingState {
  return writingKey.getState(state) ?? initialWritingState(state.doc, false);
}

/// The merged issues as {pos, issues}, ordered by position.
export function writingIssues(state: EditorState): { pos: number; issues: Issue[] }[] {
  return [...mergedIssues(writingStateOf(state))].sort((a, b) => a[0] - b[0]).map(([pos, issues]) => ({ pos, issues }));
}

/// The merged issues, other than code-block heads, whose range holds `pos`.
export function issuesAt(state: EditorState, pos: number): Issue[] {
  return writingIssues(state).flatMap((e) => e.issues.filter((i) => !i.head && i.from <= pos && pos <= i.to));
}

/// The issues of the code block at `pos` found in its head field `field`.
export function headIssuesOf(state: EditorState, pos: number, field: "title" | "note"): Issue[] {
  return (writingStateOf(state).byBlock.get(pos) ?? []).filter((i) => i.head?.field === field);
}

function listed(set: DecorationSet): string[] {
  return set.find().map((d) => `${d.from}-${d.to}:${(d.spec as { cls: string }).cls}`).sort();
}

/// The current decorations and those built afresh from the state, each as
/// a sorted list of "from-to:class" texts, for consistency checks.
export function writingDecorationsFresh(state: EditorState): { carried: string[]; fresh: string[] } {
  const s = writingStateOf(state);
  return { carried: listed(s.decorations), fresh: listed(buildDecorations(state.doc, s)) };
}
