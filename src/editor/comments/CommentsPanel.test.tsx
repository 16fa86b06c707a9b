// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, useCallback } from "react";
import { createRoot, type Root } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { doc, p } from "../document/testDocuments";
import { EditorProvider, useEditor, type ContextOperations, type EditorOperations } from "../provider/EditorProvider";
import { commentOperations, type CommentOperations } from "./contextComments";
import { CommentsPanel, quoteOf, threadsShown } from "./CommentsPanel";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  localStorage.clear();
});

const notices: string[] = [];
const extend = (own: ContextOperations) =>
  commentOperations(own, { keepVersion: async () => ({ kept: true, id: "v" }) }, (text) => notices.push(text)) as unknown as Partial<EditorOperations>;

function Surface() {
  const ops = useEditor();
  const { mount } = ops;
  return (
    <>
      <div ref={useCallback((el: HTMLDivElement | null) => mount(el), [mount])} />
      <CommentsPanel ops={ops} ago={() => "just now"} />
    </>
  );
}

function open(): () => EditorOperations & CommentOperations {
  let ops: EditorOperations | null = null;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(
    <EditorProvider docId="comments" initialDoc={doc(p("The quick brown fox."), p("Second line."))} extend={extend} onApi={(o) => (ops = o)}>
      <Surface />
    </EditorProvider>,
  ));
  return () => ops as EditorOperations & CommentOperations;
}

const select = (ops: EditorOperations, from: number, to = from) =>
  act(() => ops.core.apply(ops.core.state.tr.setSelection(TextSelection.create(ops.core.state.doc, from, to))));
const panel = () => document.querySelector(".comments-panel")!;

describe("the comments panel", () => {
  it("asks for words first and changes nothing without a selection", () => {
    const ops = open();
    select(ops(), 3);
    const before = ops().core.state.doc;
    let added: boolean | null = null;
    act(() => void (added = ops().addComment("A note")));
    expect(added).toBe(false);
    expect(notices.at(-1)).toBe("Select the words the comment is about first.");
    expect(ops().core.state.doc.eq(before)).toBe(true);
    expect(panel().textContent).toContain("Select some text to comment on it.");
    expect(panel().textContent).toContain("No comments yet.");
  });

  it("keeps a thread whose words were all deleted, says so, and going to it leaves the caret", () => {
    const ops = open();
    select(ops(), 5, 10); // "quick"
    expect(panel().textContent).toContain("On “quick”");
    localStorage.setItem("tessarel.writer", "Ada King Lovelace");
    act(() => void ops().addComment("Too fast?"));
    const [thread] = ops().comments;
    expect(ops().commentAnchors[thread.id]).toEqual({ from: 5, to: 10 });
    expect(panel().querySelector(".writer-initials")?.textContent).toBe("AK");
    act(() => ops().core.apply(ops().core.state.tr.delete(5, 10)));
    const card = panel().querySelector<HTMLElement>(`.cm-thread[data-id="${thread.id}"]`)!;
    expect(card.textContent).toContain("The text this was about has been deleted.");
    // The status catches up once typing rests.
    act(() => vi.advanceTimersByTime(2000));
    expect(ops().comments.map((c) => c.id)).toEqual([thread.id]);
    expect(ops().commentAnchors[thread.id]).toBeUndefined();
    select(ops(), 14);
    act(() => card.click());
    act(() => void card.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(ops().core.state.selection.from).toBe(14);
    expect(ops().core.state.selection.empty).toBe(true);
  });

  it("draws comment texts and writers' names as text, never as markup", () => {
    const ops = open();
    select(ops(), 5, 10);
    localStorage.setItem("tessarel.writer", "<img src=x onerror=alert(1)>");
    act(() => void ops().addComment("<b>bold</b>"));
    expect(panel().querySelector("img, b")).toBeNull();
    expect(panel().textContent).toContain("<b>bold</b>");
    expect(panel().textContent).toContain("<img src=x onerror=alert(1)>");
  });

  it("hides resolved threads behind a count, and shows them after the open ones", () => {
    const threads = [{ id: "a", messages: [], resolved: true }, { id: "b", messages: [] }, { id: "c", messages: [], resolved: false }];
    expect(threadsShown(threads, false).map((x) => x.id)).toEqual(["b", "c"]);
    expect(threadsShown(threads, true).map((x) => x.id)).toEqual(["b", "c", "a"]);
    const ops = open();
    select(ops(), 5, 10);
    act(() => void ops().addComment("One"));
    act(() => void ops().resolveComment(ops().comments[0].id, true));
    expect(panel().textContent).toContain("Every comment has been resolved.");
    const show = panel().querySelector<HTMLButtonElement>(".cm-show-resolved")!;
    expect(show.textContent).toBe("1 resolved");
    act(() => show.click());
    expect(panel().querySelector(".cm-resolve")?.textContent).toBe("Reopen");
    expect(show.textContent).toBe("Hide resolved");
  });

  it("quotes a long selection cut to 60 characters", () => {
    expect(quoteOf("x".repeat(61))).toBe(`${"x".repeat(60)}…`);
    expect(quoteOf("  two\n words ")).toBe("two words");
  });
});
