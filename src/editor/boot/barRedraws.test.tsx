// @vitest-environment jsdom
// The toolbar and the status bar follow every state of the active document,
// but draw themselves again only for a state that changes what they show:
// a letter typed in plain text draws neither, while a mark turned on draws
// the toolbar and Hebrew typed the status bar.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, Profiler } from "react";
import { createRoot, type Root } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { toggleMark } from "prosemirror-commands";
import { schema } from "../document/schema";
import { doc as docOf, p } from "../document/testDocuments";
import { EditorCore } from "../editing/editorCore";
import type { EditorOperations } from "../provider/EditorProvider";
import { StatusBar } from "../statusBar/StatusBar";
import { Toolbar, type ToolbarHost } from "../toolbar/Toolbar";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

class NoResizes {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

let root: Root;
let el: HTMLElement;
let core: EditorCore;
const drawn = { toolbar: 0, status: 0 };
// Tells the bars that the document's operations changed, as the window does.
const hearing = new Set<() => void>();
const operationsChanged = () => hearing.forEach((listener) => listener());

const frame = () => act(() => new Promise<void>((r) => requestAnimationFrame(() => r())));

beforeEach(() => {
  (globalThis as { ResizeObserver?: unknown }).ResizeObserver ??= NoResizes;
  core = new EditorCore({ doc: docOf(p("Some words"), p("")), plugins: [] });
  const ops = { core, view: null, fileName: "Notes", filePath: null, readOnly: false } as unknown as EditorOperations;
  const host: ToolbarHost = {
    registryHost: () => null,
    active: () => ops,
    subscribe: (listener) => {
      hearing.add(listener);
      const stop = core.subscribe(listener);
      return () => {
        hearing.delete(listener);
        stop();
      };
    },
    menuState: () => ({}) as ReturnType<ToolbarHost["menuState"]>,
  };
  drawn.toolbar = 0;
  drawn.status = 0;
  el = document.createElement("div");
  document.body.append(el);
  root = createRoot(el);
  act(() =>
    root.render(
      <>
        <Profiler id="toolbar" onRender={() => drawn.toolbar++}>
          <Toolbar host={host} />
        </Profiler>
        <Profiler id="status" onRender={() => drawn.status++}>
          <StatusBar host={host} />
        </Profiler>
      </>,
    ),
  );
  // Already changed: the first change also marks the document unsaved.
  act(() => core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 5)).insertText("s")));
});

afterEach(() => {
  act(() => root.unmount());
  el.remove();
  core.destroy();
});

const bold = () => el.querySelector('[data-action="mark.bold"]')?.getAttribute("aria-pressed");
const script = () => el.querySelector(".status-script")?.textContent;

describe("drawing the bars again for a new state", () => {
  // Turning a mark on also brings a new snapshot, which the status bar shows:
  // only the toolbar is looked at there.
  it.each([
    { change: "a letter in plain text", run: () => core.apply(core.state.tr.insertText("x")), toolbar: false, status: false },
    { change: "a Hebrew letter typed", run: () => core.apply(core.state.tr.insertText("ש")), toolbar: false, status: true },
    { change: "bold turned on at the caret", run: () => void toggleMark(schema.marks.strong)(core.state, (tr) => core.apply(tr)), toolbar: true, status: undefined },
  ])("$change", async ({ run, toolbar, status }) => {
    await frame();
    const before = { ...drawn };
    const wasBold = bold();
    act(run);
    await frame();
    await frame();
    expect(drawn.toolbar > before.toolbar).toBe(toolbar);
    // What they show is what the state says, drawn again or not.
    expect(bold()).toBe(toolbar ? "true" : wasBold);
    if (status !== undefined) {
      expect(drawn.status > before.status).toBe(status);
      expect(script()).toMatch(status ? /^Hebrew/ : /^English/);
    }
  });

  it("leaves the unsaved mark to the change of the operations, which draws both again", async () => {
    act(() => core.markSaved());
    act(() => operationsChanged());
    await frame();
    const before = { ...drawn };
    act(() => core.markUnsaved());
    await frame();
    expect(drawn).toEqual(before);
    act(() => operationsChanged());
    await frame();
    expect(drawn.toolbar).toBeGreaterThan(before.toolbar);
    expect(drawn.status).toBeGreaterThan(before.status);
    expect(el.querySelector(".status-save-text")?.textContent).toBe("Unsaved changes");
  });
});
