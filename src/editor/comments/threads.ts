/// Comment threads kept in the document: the messages live in the
/// `comments` setting, the words a thread is about carry the `comment` mark
/// with its id. Every change is one transaction, so one undo takes it back.
import type { Mark, Node as PMNode } from "prosemirror-model";
import { closeHistory } from "prosemirror-history";
import type { Command, EditorState, Transaction } from "prosemirror-state";
import { blockHolds } from "../document/blockHolds";
import { schema } from "../document/schema";
import { storedWriter } from "../versions/versionOps";

/// One message of a thread.
export interface ThreadMessage {
  by: string;
  at: number;
  text: string;
}

/// A comment thread as read from the document.
export interface Thread {
  id: string;
  messages: ThreadMessage[];
  resolved?: boolean;
}

/// Where a thread's marked text runs in the document.
export interface ThreadSpan {
  from: number;
  to: number;
}

/// Who writes and when, for the messages a command adds; the page's own
/// (the writer's name kept on this computer, the clock, `Math.random`) when absent.
export interface MessageSource {
  writer(): string | null;
  now(): number;
  random(): number;
}

function pageStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

const pageSource: MessageSource = {
  writer: () => storedWriter(pageStorage()),
  now: () => Date.now(),
  random: () => Math.random(),
};

type Raw = Record<string, unknown>;

const isRecord = (v: unknown): v is Raw => typeof v === "object" && v !== null && !Array.isArray(v);
const isThreadRecord = (v: unknown): v is Raw & { id: string } => isRecord(v) && typeof v.id === "string";

function readMessage(v: unknown): ThreadMessage | null {
  if (!isRecord(v) || typeof v.text !== "string") return null;
  return { by: typeof v.by === "string" ? v.by : "", at: typeof v.at === "number" ? v.at : 0, text: v.text };
}

// The setting as stored, entries of other shapes included: they are kept
// as they are when a thread is written, so nothing a newer program stored is lost.
function rawComments(doc: PMNode): unknown[] {
  const list = doc.attrs.comments;
  return Array.isArray(list) ? list : [];
}

/// The document's threads, in the order they are kept; entries that are not
/// records with a text `id` are left out, and messages without a text too.
export function threadsOf(doc: PMNode): Thread[] {
  return rawComments(doc).filter(isThreadRecord).map((raw) => {
    const messages = Array.isArray(raw.messages) ? raw.messages.map(readMessage).filter((m): m is ThreadMessage => m !== null) : [];
    const thread: Thread = { id: raw.id, messages };
    if (typeof raw.resolved === "boolean") thread.resolved = raw.resolved;
    return thread;
  });
}

// The spans are asked for after every change: only the blocks that hold
// commented words are walked.
const holdsComments = blockHolds((node) => node.isText && node.marks.some((m) => m.type === schema.marks.comment));

/// Each thread's span, from the first to the last position of text that
/// carries its mark; a thread whose text was deleted has none.
export function threadSpans(doc: PMNode): Record<string, ThreadSpan> {
  const spans: Record<string, ThreadSpan> = {};
  doc.forEach((block, offset) => {
    if (!holdsComments(block)) return;
    const read = (node: PMNode, pos: number) => {
      if (!node.isText) return true;
      for (const m of node.marks) {
        const id = m.type === schema.marks.comment ? String(m.attrs.thread ?? "") : "";
        if (!id) continue;
        const span = spans[id];
        if (span) span.to = Math.max(span.to, pos + node.nodeSize);
        else spans[id] = { from: pos, to: pos + node.nodeSize };
      }
      return false;
    };
    if (read(block, offset)) block.descendants((node, pos) => read(node, offset + 1 + pos));
  });
  return spans;
}

/// A new thread id: "c", the time in milliseconds in base 36 and five random base-36 characters.
export function newThreadId(source: Pick<MessageSource, "now" | "random"> = pageSource): string {
  let tail = "";
  for (let i = 0; i < 5; i++) tail += Math.min(35, Math.floor(source.random() * 36)).toString(36);
  return `c${source.now().toString(36)}${tail}`;
}

function message(text: string, source: MessageSource): ThreadMessage {
  return { by: source.writer()?.trim() ?? "", at: source.now(), text: text.trim() };
}

function withComments(tr: Transaction, list: unknown[]): Transaction {
  return closeHistory(tr.setDocAttribute("comments", list));
}

function findRaw(doc: PMNode, id: string): number {
  return rawComments(doc).findIndex((v) => isThreadRecord(v) && v.id === id);
}

// Changes one thread's stored record, keeping everything else of the list.
function updateThread(id: string, change: (raw: Raw) => Raw | null): Command {
  return (state, dispatch) => {
    const list = rawComments(state.doc);
    const index = findRaw(state.doc, id);
    if (index < 0) return false;
    const next = change(list[index] as Raw);
    if (next === null) return false;
    if (dispatch) dispatch(withComments(state.tr, list.map((v, i) => (i === index ? next : v))));
    return true;
  };
}

/// Starts a thread about the selected words: the mark with a new id over the
/// selection and the thread with its first message, in one transaction.
/// Not applicable with an empty selection, a blank text, or a selection
/// without text to carry the mark.
export function commentOnSelection(text: string, source: MessageSource = pageSource): Command {
  return (state, dispatch) => {
    if (state.selection.empty || !text.trim()) return false;
    const id = newThreadId(source);
    const tr = state.tr;
    const mark = schema.marks.comment.create({ thread: id });
    for (const r of state.selection.ranges) tr.addMark(r.$from.pos, r.$to.pos, mark);
    // A selection holding nothing that can carry the mark (a displayed
    // formula alone) would leave a thread about no words from the start.
    if (!threadSpans(tr.doc)[id]) return false;
    if (dispatch) dispatch(withComments(tr, [...rawComments(state.doc), { id, messages: [message(text, source)] }]));
    return true;
  };
}

/// Adds a message to a thread; not applicable when the thread is not there or the text is blank.
export function replyInThread(id: string, text: string, source: MessageSource = pageSource): Command {
  if (!text.trim()) return () => false;
  return updateThread(id, (raw) => ({ ...raw, messages: [...(Array.isArray(raw.messages) ? raw.messages : []), message(text, source)] }));
}

/// Marks a thread resolved or open again; applies whenever the thread is there.
export function markThreadResolved(id: string, resolved: boolean): Command {
  return updateThread(id, (raw) => ({ ...raw, resolved }));
}

/// Removes a thread and its mark (where its text still is), in one transaction.
export function dropThread(id: string): Command {
  return (state, dispatch) => {
    const index = findRaw(state.doc, id);
    if (index < 0) return false;
    if (dispatch) {
      const tr = state.tr;
      const span = threadSpans(state.doc)[id];
      if (span) tr.removeMark(span.from, span.to, schema.marks.comment.create({ thread: id }));
      dispatch(withComments(tr, rawComments(state.doc).filter((_, i) => i !== index)));
    }
    return true;
  };
}

function threadIn(marks: readonly Mark[] | null | undefined): string | null {
  const m = marks?.find((x) => x.type === schema.marks.comment && x.attrs.thread);
  return m ? String(m.attrs.thread) : null;
}

/// The thread of the `comment` mark at the cursor, else of the node just
/// before it (the mark does not reach past its last letter), else null.
export function threadAtCursor(state: EditorState): string | null {
  const $from = state.selection.$from;
  return threadIn($from.marks()) ?? threadIn($from.nodeBefore?.marks);
}
