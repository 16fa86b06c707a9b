/// The comments panel: start a thread on the selected words, read, answer,
/// resolve, reopen and delete threads, and go to the words a thread is
/// about. Texts and names come from other people's files: they are drawn
/// as text only.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore, type KeyboardEvent } from "react";
import { t, textKey } from "../language/uiLanguage";
import type { EditorOperations } from "../provider/EditorProvider";
import { writerColour, writerInitials } from "../writer/writer";
import type { CommentOperations } from "./contextComments";
import { threadAtCursor, threadsOf, threadSpans, type Thread, type ThreadMessage, type ThreadSpan } from "./threads";
import "../writer/writer.css";
import "./comments.css";

export const commentPanelTexts = Object.freeze({
  title: textKey("Comments"),
  resolvedCount: textKey("{n} resolved"),
  hideResolved: textKey("Hide resolved"),
  on: textKey("On “{text}”"),
  write: textKey("Write a comment"),
  send: textKey("Comment"),
  selectSome: textKey("Select some text to comment on it."),
  none: textKey("No comments yet."),
  allResolved: textKey("Every comment has been resolved."),
  someone: textKey("Someone"),
  gone: textKey("The text this was about has been deleted."),
  reply: textKey("Reply"),
  resolve: textKey("Resolve"),
  reopen: textKey("Reopen"),
  remove: textKey("Delete"),
});

export type TimeText = (at: number, now: number) => string;

type Ops = Omit<EditorOperations, keyof CommentOperations> & Partial<CommentOperations>;

/// The selection as the new-comment line quotes it: cut to 60 characters and "…".
export function quoteOf(text: string): string {
  const chars = [...text.replace(/\s+/g, " ").trim()];
  return chars.length > 60 ? `${chars.slice(0, 60).join("")}…` : chars.join("");
}

/// Open threads first, then (when shown) the resolved ones, each group as kept.
export function threadsShown(threads: readonly Thread[], showResolved: boolean): Thread[] {
  const open = threads.filter((th) => !th.resolved);
  return showResolved ? [...open, ...threads.filter((th) => th.resolved)] : open;
}

function Message({ m, ago, now }: { m: ThreadMessage; ago: TimeText; now: number }) {
  const name = m.by.trim();
  return (
    <div className="cm-message">
      <div className="cm-message-head">
        <span className="writer-initials" style={name ? { background: writerColour(name) } : undefined} aria-hidden>
          {name ? writerInitials(name) : "?"}
        </span>
        <span className="cm-by">{name || t(commentPanelTexts.someone)}</span>
        <span className="file-time">{ago(m.at, now)}</span>
      </div>
      <div className="cm-text" dir="auto">{m.text}</div>
    </div>
  );
}

function ThreadCard({ thread, ops, anchored, current, ago, now }: { thread: Thread; ops: Ops; anchored: boolean; current: boolean; ago: TimeText; now: number }) {
  const [reply, setReply] = useState("");
  const go = () => {
    if (anchored) ops.goToComment?.(thread.id);
  };
  const onKey = (e: KeyboardEvent<HTMLLIElement>) => {
    if (e.key === "Enter" && e.target === e.currentTarget) {
      e.preventDefault();
      go();
    }
  };
  const send = () => {
    if (!reply.trim()) return;
    if (ops.replyToComment?.(thread.id, reply)) setReply("");
  };
  return (
    <li
      className={`cm-thread${current ? " current" : ""}${thread.resolved ? " resolved" : ""}${anchored ? "" : " unanchored"}`}
      data-id={thread.id}
      tabIndex={0}
      aria-current={current || undefined}
      onClick={(e) => {
        // Clicks on the thread's own controls do their own thing.
        if ((e.target as HTMLElement).closest("button, input, textarea")) return;
        go();
      }}
      onKeyDown={onKey}
    >
      {thread.messages.map((m, i) => <Message key={i} m={m} ago={ago} now={now} />)}
      {!anchored && <p className="cm-gone">{t(commentPanelTexts.gone)}</p>}
      <input
        type="text"
        className="ui-input cm-reply"
        placeholder={t(commentPanelTexts.reply)}
        aria-label={t(commentPanelTexts.reply)}
        value={reply}
        onChange={(e) => setReply(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            send();
          }
        }}
      />
      <div className="cm-actions">
        <button type="button" className="ui-btn cm-resolve" onClick={() => ops.resolveComment?.(thread.id, !thread.resolved)}>
          {t(thread.resolved ? commentPanelTexts.reopen : commentPanelTexts.resolve)}
        </button>
        <button type="button" className="ui-btn cm-delete" onClick={() => ops.deleteComment?.(thread.id)}>
          {t(commentPanelTexts.remove)}
        </button>
      </div>
    </li>
  );
}

/// The panel of the document `ops` is of; `ago` says how long ago a message was written.
export function CommentsPanel({ ops: given, ago, now = Date.now }: { ops: EditorOperations; ago: TimeText; now?: () => number }) {
  const ops = given as Ops;
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), 30_000);
    return () => clearInterval(timer);
  }, []);
  const [showResolved, setShowResolved] = useState(false);
  const [draft, setDraft] = useState("");
  // Drawn from the editor's state as it is now, not the status (which waits
  // for typing to rest), so a deleted anchor shows at once.
  const core = ops.core;
  const state = useSyncExternalStore(
    useCallback((notify: () => void) => core.subscribe((e) => e === "state" && notify()), [core]),
    () => core.state,
  );
  const threads = useMemo(() => threadsOf(state.doc), [state.doc]);
  const anchors: Record<string, ThreadSpan> = useMemo(() => threadSpans(state.doc), [state.doc]);
  const currentId = threadAtCursor(state);
  const resolved = threads.filter((th) => th.resolved).length;
  const shown = threadsShown(threads, showResolved);
  const { selection, doc } = state;
  const selected = selection.empty ? "" : doc.textBetween(selection.from, selection.to, " ", " ");
  const at = now();
  const send = () => {
    if (!draft.trim()) return;
    if (ops.addComment?.(draft)) setDraft("");
  };
  return (
    <section className="comments-panel" aria-label={t(commentPanelTexts.title)}>
      <div className="panel-heading">
        {t(commentPanelTexts.title)}
        {resolved > 0 && (
          <button type="button" className="ui-btn cm-show-resolved" aria-pressed={showResolved} onClick={() => setShowResolved(!showResolved)}>
            {showResolved ? t(commentPanelTexts.hideResolved) : t(commentPanelTexts.resolvedCount, { n: resolved })}
          </button>
        )}
      </div>
      {selection.empty ? (
        <p className="cm-hint">{t(commentPanelTexts.selectSome)}</p>
      ) : (
        <div className="cm-new">
          <div className="cm-quote" dir="auto">{t(commentPanelTexts.on, { text: quoteOf(selected) })}</div>
          <input
            type="text"
            className="ui-input cm-write"
            placeholder={t(commentPanelTexts.write)}
            aria-label={t(commentPanelTexts.write)}
            value={draft}
            onChange={(e) => setDraft(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                send();
              }
            }}
          />
          <button type="button" className="ui-btn cm-send" disabled={!draft.trim()} onClick={send}>
            {t(commentPanelTexts.send)}
          </button>
        </div>
      )}
      {threads.length === 0 ? (
        <p className="panel-empty">{t(commentPanelTexts.none)}</p>
      ) : shown.length === 0 ? (
        <p className="panel-empty">{t(commentPanelTexts.allResolved)}</p>
      ) : (
        <ul className="cm-list">
          {shown.map((th) => (
            <ThreadCard key={th.id} thread={th} ops={ops} anchored={!!anchors[th.id]} current={currentId === th.id} ago={ago} now={at} />
          ))}
        </ul>
      )}
    </section>
  );
}
