/// The editor context's operations on comment threads, run faces and outside
/// edits, over the commands of this folder.
import type { FontRecord } from "../document/settings";
import { t, textKey } from "../language/uiLanguage";
import { toast, type NoticeKind } from "../notices/notices";
import type { ContextOperations } from "../provider/EditorProvider";
import type { VersionOperations } from "../versions/versionOps";
import { setFace } from "./faces";
import { applyOutsideEdit } from "./outsideEdit";
import { commentOnSelection, dropThread, markThreadResolved, replyInThread, threadAtCursor, threadsOf, threadSpans, type Thread, type ThreadSpan } from "./threads";

export const commentTexts = Object.freeze({
  selectFirst: textKey("Select the words the comment is about first."),
});

/// The operations these helpers give the context.
export interface CommentOperations {
  /// The document's threads, in the order they are kept.
  readonly comments: Thread[];
  /// Each thread's anchor; a thread whose text was deleted has none.
  readonly commentAnchors: Record<string, ThreadSpan>;
  /// The thread of the comment at the caret (or on the character before it), else null.
  readonly currentComment: Thread | null;
  /// Starts a thread about the selected words; with nothing selected says what to do.
  addComment(text: string): boolean;
  replyToComment(id: string, text: string): boolean;
  /// Marks a thread resolved (or, with false, open again).
  resolveComment(id: string, resolved?: boolean): boolean;
  deleteComment(id: string): boolean;
  /// Selects and reveals a thread's words; false when its text is gone.
  goToComment(id: string): boolean;
  setRunFace(face: string, font?: FontRecord | null): boolean;
  /// Puts an agent's document in; answers the kept version's name (see `applyOutsideEdit`).
  applyAgentEdit(docJson: unknown, agent: string, message?: string): Promise<string | null>;
}

/// The operations over `own`, keeping versions through `versions`.
export function commentOperations(
  own: Pick<ContextOperations, "core" | "run" | "revealRange" | "versions" | "deletedVersions">,
  versions: Pick<VersionOperations, "keepVersion">,
  notify: (text: string, kind: NoticeKind) => void = (text, kind) => toast(text, kind),
): CommentOperations {
  const state = own.core.state;
  const comments = threadsOf(state.doc);
  const at = threadAtCursor(state);
  return {
    comments,
    commentAnchors: threadSpans(state.doc),
    currentComment: comments.find((c) => c.id === at) ?? null,
    addComment(text) {
      if (own.core.state.selection.empty) {
        notify(t(commentTexts.selectFirst), "info");
        return false;
      }
      return own.run(commentOnSelection(text));
    },
    replyToComment: (id, text) => own.run(replyInThread(id, text)),
    resolveComment: (id, resolved = true) => own.run(markThreadResolved(id, resolved)),
    deleteComment: (id) => own.run(dropThread(id)),
    goToComment(id) {
      const span = threadSpans(own.core.state.doc)[id];
      if (!span) return false;
      own.revealRange(span.from, span.to);
      return true;
    },
    setRunFace: (face, font) => own.run(setFace(face, font)),
    applyAgentEdit: (docJson, agent, message) =>
      applyOutsideEdit(
        {
          view: { get state() { return own.core.state; }, dispatch: (tr) => own.core.apply(tr) },
          versionNames: () => [...own.versions, ...own.deletedVersions].map((v) => v.name),
          keepVersion: (name, why) => versions.keepVersion(name, why),
          notify: (text) => notify(text, "info"),
        },
        docJson,
        agent,
        message,
      ),
  };
}
