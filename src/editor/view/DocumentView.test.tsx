// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { EditorProvider, type EditorOperations } from "../provider/EditorProvider";
import { DocumentView } from "./DocumentView";
import { frameDrawn } from "../responsiveness/testing";
import { createEditorState } from "./editorState";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom lays nothing out; the view measures the caret to scroll it into view.
const noRect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 } as DOMRect;
const noRects = () => [] as unknown as DOMRectList;
Range.prototype.getClientRects ??= noRects;
Range.prototype.getBoundingClientRect ??= () => noRect;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

function show(initialDoc = newBlankDocument(), shown = true, strict = false) {
  const host = document.createElement("div");
  document.body.append(host);
  let ops: EditorOperations | null = null;
  root = createRoot(host);
  const tree = (
    <EditorProvider docId="d" initialDoc={initialDoc} createState={createEditorState} onApi={(o) => (ops = o)}>
      <DocumentView shown={shown} />
    </EditorProvider>
  );
  act(() => root!.render(strict ? <StrictMode>{tree}</StrictMode> : tree));
  return { host, ops: () => ops! };
}

function typeText(ops: EditorOperations, text: string) {
  const view = ops.view!;
  act(() => view.dispatch(view.state.tr.insertText(text)));
}

function key(ops: EditorOperations, init: KeyboardEventInit) {
  const view = ops.view!;
  act(() => void view.dom.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init })));
}

const name = (host: HTMLElement) => host.querySelector(".document-head")!.textContent;

describe("document view", () => {
  it.each([false, true])("shows the editable text with the caret in it, named Untitled and clean (strict mode: %s)", (strict) => {
    const { host, ops } = show(newBlankDocument(), true, strict);
    expect(host.querySelectorAll(".ProseMirror")).toHaveLength(1);
    const text = host.querySelector(".document-text .ProseMirror") as HTMLElement;
    expect(text.getAttribute("contenteditable")).toBe("true");
    expect(document.activeElement).toBe(text);
    expect(name(host)).toBe("Untitled");
    expect(ops().view!.dom).toBe(text);
  });

  it.each([false, true])("marks the name while the text differs from the saved one, and not once undone back (strict mode: %s)", async (strict) => {
    const { host, ops } = show(newBlankDocument(), true, strict);
    typeText(ops(), "Word");
    await act(frameDrawn);
    expect(name(host)).toBe("Untitled•");
    key(ops(), { key: "z", code: "KeyZ", ctrlKey: true });
    expect(ops().view!.state.doc.textContent).toBe("");
    await act(frameDrawn);
    expect(name(host)).toBe("Untitled");
  });

  it("splits the paragraph with Enter and joins it back with Backspace", () => {
    const { ops } = show();
    typeText(ops(), "ab");
    const view = ops().view!;
    act(() => view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 2))));
    key(ops(), { key: "Enter" });
    expect(view.state.doc.childCount).toBe(2);
    expect(view.state.doc.child(1).textContent).toBe("b");
    key(ops(), { key: "Backspace" });
    expect(view.state.doc.childCount).toBe(1);
    expect(view.state.doc.textContent).toBe("ab");
  });

  it.each([
    ["en", "ltr"],
    ["he", "rtl"],
    ["ar", "rtl"],
  ])("a document in %s is edited %s", (docLanguage, dir) => {
    const doc = schema.node("doc", { ...newBlankDocument().attrs, docLanguage }, [schema.node("paragraph", null, [schema.text("שלום world")])]);
    const { host } = show(doc);
    expect(host.querySelector(".ProseMirror")!.getAttribute("dir")).toBe(dir);
  });

  it("a document not shown keeps its view hidden and does not take the focus", () => {
    const { host } = show(newBlankDocument(), false);
    expect((host.querySelector(".document") as HTMLElement).hidden).toBe(true);
    expect(document.activeElement).toBe(document.body);
  });

  it("a document shown in place of the focused one takes the focus from it", () => {
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const two = (shownId: string) => (
      <>
        {["a", "b"].map((id) => (
          <EditorProvider key={id} docId={id} initialDoc={newBlankDocument()} createState={createEditorState}>
            <DocumentView shown={id === shownId} />
          </EditorProvider>
        ))}
      </>
    );
    act(() => root!.render(two("a")));
    const [first, second] = Array.from(host.querySelectorAll(".ProseMirror"));
    expect(document.activeElement).toBe(first);
    // As after Ctrl+N: the focused document is hidden, and its focus stays where it was.
    act(() => root!.render(two("b")));
    expect(document.activeElement).toBe(second);
  });
});
