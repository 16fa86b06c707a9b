// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, useCallback } from "react";
import { createRoot, type Root } from "react-dom/client";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { packFile } from "../document/tsrlFile";
import { fakeDesktop, type FakeDesktop } from "../files/fakeDesktop";
import { useFileHost } from "../files/fileOps";
import { pageOpenings } from "../files/progress";
import { onToasts, type Toast } from "../notices/notices";
import { nativeFrom } from "../native/bridge";
import { EditorProvider, useEditor, type EditorOperations } from "./EditorProvider";
import { frameDrawn } from "../responsiveness/testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let desk: FakeDesktop;
beforeEach(() => {
  desk = fakeDesktop();
  useFileHost(desk.native);
  localStorage.clear();
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  useFileHost(nativeFrom(undefined));
});

function Surface() {
  const { mount } = useEditor();
  return <div ref={useCallback((el: HTMLDivElement | null) => mount(el), [mount])} />;
}

/// Waits in act until the page's openings have timed an opening of `name`:
/// it is in, and its later stages have run.
const opened = (name: string) =>
  act(() => vi.waitFor(() => expect(pageOpenings().times.map((t) => t.name)).toContain(name)));

describe("EditorProvider's file operations", () => {
  it("opens its openAt path once, tells onState, and its save shows the page's notice", async () => {
    const doc = schema.node("doc", newBlankDocument().attrs, [schema.node("paragraph", null, [schema.text("On disk")])]);
    desk.put("/d/Essay.tsrl", packFile(doc, []));
    let ops: EditorOperations | null = null;
    const onState = vi.fn();
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const draw = () => root!.render(
      <EditorProvider docId="f1" openAt="/d/Essay.tsrl" onApi={(o) => (ops = o)} onState={onState}>
        <Surface />
      </EditorProvider>,
    );
    act(draw);
    await opened("Essay.tsrl");
    // Drawn again with the same path, it does not open it again.
    act(draw);
    expect(desk.calls.filter((c) => c.name === "read_text_file")).toHaveLength(1);
    expect(host.textContent).toBe("On disk");
    expect(onState).toHaveBeenLastCalledWith({ path: "/d/Essay.tsrl", name: "Essay.tsrl", dirty: false });
    expect(ops!.recent.map((r) => r.path)).toEqual(["/d/Essay.tsrl"]);

    let shown: readonly Toast[] = [];
    const stop = onToasts((l) => (shown = l));
    act(() => ops!.core.apply(ops!.core.state.tr.insertText("!", 8)));
    await act(frameDrawn);
    expect(ops!.dirty).toBe(true);
    await act(async () => {
      expect(await ops!.save()).toBe(true);
    });
    expect(ops!.dirty).toBe(false);
    expect(shown.at(-1)).toMatchObject({ kind: "success", text: "Saved Essay.tsrl", action: { label: "Show" } });
    shown.at(-1)!.action!.onChoose();
    expect(desk.calls.at(-1)).toEqual({ name: "reveal_in_folder", args: { path: "/d/Essay.tsrl" } });
    stop();
  });
});
