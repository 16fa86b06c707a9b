// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, useCallback } from "react";
import { createRoot, type Root } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { doc, heading, p } from "../document/testDocuments";
import { moveSection } from "../commands/structureMoves";
import { EditorProvider, useEditor, type EditorOperations } from "../provider/EditorProvider";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  vi.useRealTimers();
});

function Surface() {
  const { mount } = useEditor();
  return <div ref={useCallback((el: HTMLDivElement | null) => mount(el), [mount])} />;
}

/// A context on two sections, and a way to read its latest operations.
function contextOnThesis(): () => EditorOperations {
  let ops: EditorOperations | null = null;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  const thesis = doc(
    heading(2, "Methods"), p("How it was done."),
    heading(3, "Sampling"), p("Every seventh wombat."),
    heading(2, "Results"), p("Numbers."),
  );
  act(() => root!.render(
    <EditorProvider docId="outline" initialDoc={thesis} onApi={(o) => (ops = o)}>
      <Surface />
    </EditorProvider>,
  ));
  return () => ops!;
}

/// Puts the caret just inside the first block whose text is `text`.
function caretInto(ops: EditorOperations, text: string, offset = 0): void {
  const state = ops.core.state;
  let at = -1;
  state.doc.forEach((b, pos) => {
    if (at < 0 && b.textContent === text) at = pos + 1 + offset;
  });
  act(() => ops.core.apply(state.tr.setSelection(TextSelection.create(state.doc, at))));
}

/// Types as the keyboard does, then lets the status catch up.
function type(ops: EditorOperations, text: string): void {
  act(() => {
    for (const ch of text) ops.core.apply(ops.core.state.tr.insertText(ch));
  });
  act(() => vi.advanceTimersByTime(2000));
}

const shape = (ops: EditorOperations) => ops.outline.map((e) => `${e.number} ${e.text}`);

describe("the context's outline", () => {
  it("follows typing in a heading and a section's move, with the heading at the caret", () => {
    const ops = contextOnThesis();
    expect(shape(ops())).toEqual(["1 Methods", "1.1 Sampling", "2 Results"]);
    caretInto(ops(), "Results");
    type(ops(), "Early ");
    expect(shape(ops())).toEqual(["1 Methods", "1.1 Sampling", "2 Early Results"]);
    expect(ops().activeHeadingPos).toBe(ops().outline[2].pos);

    caretInto(ops(), "Every seventh wombat.", 3);
    expect(ops().activeHeadingPos).toBe(ops().outline[1].pos);
    caretInto(ops(), "How it was done.", 3);
    act(() => void ops().run(moveSection(1)));
    expect(shape(ops())).toEqual(["1 Early Results", "2 Methods", "2.1 Sampling"]);
    // The caret moved with its section, and so did the heading it is under.
    expect(ops().core.state.selection.$from.parent.textContent).toBe("How it was done.");
    expect(ops().activeHeadingPos).toBe(ops().outline[1].pos);
    for (const e of ops().outline) expect(ops().core.state.doc.nodeAt(e.pos)?.textContent).toBe(e.text);
  });

  it("stays the same list while a body paragraph is typed in", () => {
    const ops = contextOnThesis();
    const before = ops().outline;
    caretInto(ops(), "Numbers.", 4);
    type(ops(), " and more");
    expect(ops().core.state.doc.lastChild?.textContent).toBe("Numb and moreers.");
    expect(ops().outline).toBe(before);
  });
});
