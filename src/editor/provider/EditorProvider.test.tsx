// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, useCallback } from "react";
import { createRoot, type Root } from "react-dom/client";
import { NodeSelection, TextSelection } from "prosemirror-state";
import { undo } from "prosemirror-history";
import { schema } from "../document/schema";
import { EditorProvider, useEditor, type EditorOperations, type RestoredDocument } from "./EditorProvider";
import type { Command } from "prosemirror-state";
import { doc, p } from "../document/testDocuments";
import { frameDrawn } from "../responsiveness/testing";

const helloDoc = () => doc(p("hello world"));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;


let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

function Surface() {
  const { mount } = useEditor();
  return <div ref={useCallback((el: HTMLDivElement | null) => mount(el), [mount])} />;
}

function render(onApi: (ops: EditorOperations | null) => void, onState = vi.fn(), restore: RestoredDocument | null = null, onNotice = vi.fn()) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(
    <EditorProvider docId="t1" initialDoc={helloDoc()} onApi={onApi} onState={onState} restore={restore} onNotice={onNotice}>
      <Surface />
    </EditorProvider>,
  ));
  return { host, onState };
}

describe("EditorProvider", () => {
  it("useEditor outside a context fails with its message", () => {
    function Lost() {
      useEditor();
      return null;
    }
    const host = document.createElement("div");
    root = createRoot(host);
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => act(() => root!.render(<Lost />))).toThrow("useEditor must be used within <EditorProvider>");
    quiet.mockRestore();
  });

  it("mounts one editable view without autocorrection and runs a mark through the run-command rule", () => {
    let ops: EditorOperations | null = null;
    const { host } = render((o) => (ops = o));
    const editable = host.querySelector("[contenteditable]") as HTMLElement;
    expect(editable.getAttribute("autocorrect")).toBe("off");
    expect(editable.getAttribute("autocapitalize")).toBe("off");
    expect(editable.getAttribute("dir")).toBe("ltr");
    act(() => ops!.core.apply(ops!.core.state.tr.setDocAttribute("docLanguage", "he")));
    expect(editable.getAttribute("dir")).toBe("rtl");
    act(() => ops!.core.apply(ops!.core.state.tr.setSelection(TextSelection.create(ops!.core.state.doc, 1, 6))));
    let applied = false;
    act(() => {
      applied = ops!.toggleMark("strong");
    });
    expect(applied).toBe(true);
    expect(ops!.snapshot.active.strong).toBe(true);
    expect(document.activeElement).toBe(editable);
  });

  it("reports dirtiness to onState once the change's frame is drawn, and clears it when undone", async () => {
    let ops: EditorOperations | null = null;
    const { onState } = render((o) => (ops = o));
    expect(onState).toHaveBeenLastCalledWith({ path: null, name: "Untitled", dirty: false });
    act(() => ops!.core.apply(ops!.core.state.tr.insertText("!", 12)));
    // The key's own frame draws only the text.
    expect(onState).toHaveBeenLastCalledWith({ path: null, name: "Untitled", dirty: false });
    await act(frameDrawn);
    expect(onState).toHaveBeenLastCalledWith({ path: null, name: "Untitled", dirty: true });
    act(() => {
      ops!.run(undo);
    });
    await act(frameDrawn);
    expect(onState).toHaveBeenLastCalledWith({ path: null, name: "Untitled", dirty: false });
  });

  it("holdSelection puts the selection back only while the document is unchanged", () => {
    let ops: EditorOperations | null = null;
    render((o) => (ops = o));
    const core = () => ops!.core;
    const select = (a: number, b: number) => act(() => core().apply(core().state.tr.setSelection(TextSelection.create(core().state.doc, a, b))));
    select(1, 3);
    let restore = ops!.holdSelection();
    select(5, 5);
    act(() => restore());
    expect([core().state.selection.from, core().state.selection.to]).toEqual([1, 3]);
    restore = ops!.holdSelection();
    act(() => core().apply(core().state.tr.insertText("x", 1)));
    const after = core().state.selection.toJSON();
    act(() => restore());
    expect(core().state.selection.toJSON()).toEqual(after);
  });

  it("calls onApi with nothing when the context goes", () => {
    const onApi = vi.fn();
    render(onApi);
    act(() => root!.unmount());
    root = null;
    expect(onApi).toHaveBeenLastCalledWith(null);
  });

  it("leaves the focus where a command moved it outside the editor", () => {
    let ops: EditorOperations | null = null;
    render((o) => (ops = o));
    const field = document.createElement("input");
    document.body.append(field);
    const opensField: Command = () => {
      field.focus();
      return true;
    };
    act(() => {
      ops!.run(opensField);
    });
    expect(document.activeElement).toBe(field);
  });

  it.each([
    ["a clean document with a name", { name: "Notes", clean: true }, { path: null, name: "Notes", dirty: false }],
    ["a dirty one with a path", { path: "/home/a/paper.tsrl", name: "paper" }, { path: "/home/a/paper.tsrl", name: "paper.tsrl", dirty: true }],
    ["one named Untitled", { name: "Untitled", clean: false }, { path: null, name: "Untitled", dirty: true }],
  ])("brings back %s", (_name, given, expected) => {
    let ops: EditorOperations | null = null;
    const { onState } = render((o) => (ops = o), vi.fn(), { doc: helloDoc().toJSON(), ...given });
    expect(onState).toHaveBeenLastCalledWith(expected);
    expect(ops!.docNonce).toBe(1);
    act(() => ops!.newDoc());
    expect(onState).toHaveBeenLastCalledWith({ path: null, name: "Untitled", dirty: false });
    expect(ops!.core.state.doc.textContent).toBe("");
  });

  it("says so when an unsaved document cannot be read back", () => {
    const onNotice = vi.fn();
    render(() => {}, vi.fn(), { doc: { type: "paragraph" } }, onNotice);
    expect(onNotice).toHaveBeenCalledWith({ kind: "error", text: "That unsaved document could not be read back" });
  });

  it("an insertion over a selected formula goes after it", () => {
    let ops: EditorOperations | null = null;
    render((o) => (ops = o));
    const core = () => ops!.core;
    act(() => core().apply(core().state.tr.insert(1, schema.node("math_inline", { tex: "x" }))));
    act(() => core().apply(core().state.tr.setSelection(NodeSelection.create(core().state.doc, 1))));
    const star: Command = (state, dispatch) => {
      dispatch?.(state.tr.insertText("*"));
      return true;
    };
    act(() => {
      expect(ops!.runInsert(star)).toBe(true);
    });
    const para = core().state.doc.firstChild!;
    expect([para.child(0).type.name, para.textContent]).toEqual(["math_inline", "*hello world"]);
  });

  it("a split shows one state in both views, and commands go to the view that had the focus", () => {
    let ops: EditorOperations | null = null;
    function Split() {
      const { mountSplit } = useEditor();
      return <div ref={useCallback((el: HTMLDivElement | null) => mountSplit(el), [mountSplit])} />;
    }
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(
      <EditorProvider docId="t2" initialDoc={helloDoc()} onApi={(o) => (ops = o)}>
        <Surface />
        <Split />
      </EditorProvider>,
    ));
    const [main, second] = Array.from(host.querySelectorAll("[contenteditable]")) as HTMLElement[];
    act(() => ops!.core.apply(ops!.core.state.tr.insertText("!", 12)));
    expect([main.textContent, second.textContent]).toEqual(["hello world!", "hello world!"]);
    act(() => second.focus());
    act(() => {
      ops!.run((_state, dispatch) => {
        dispatch?.(ops!.core.state.tr.insertText("?"));
        return true;
      });
    });
    expect(document.activeElement).toBe(second);
    act(() => ops!.setReadOnly(true));
    expect([main.getAttribute("contenteditable"), second.getAttribute("contenteditable")]).toEqual(["false", "false"]);
  });
});
