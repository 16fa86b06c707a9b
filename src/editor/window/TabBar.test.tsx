// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { TabBar } from "./TabBar";
import type { OpenDocument } from "./openDocuments";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

function shown(documents: OpenDocument[]) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <TabBar documents={documents} activeId={documents[0].id} pair={null} onActivate={() => {}} onClose={() => {}} onReorder={() => {}} />,
    ),
  );
  return Array.from(host.querySelectorAll<HTMLButtonElement>(".document-tab"), (b) => [b.textContent, b.title]);
}

describe("the tab bar", () => {
  it("shows each document's name alone, with a dot while unsaved and the path as its tooltip, even when names repeat", () => {
    expect(
      shown([
        { id: "a", path: null, name: "Untitled", dirty: false, excerpt: "A tour of Tessarel" },
        { id: "b", path: null, name: "Untitled", dirty: true, excerpt: "" },
        { id: "c", path: "/work/Paper.tsrl", name: "Paper.tsrl", dirty: false, excerpt: "Abstract" },
        { id: "d", path: "/old/Paper.tsrl", name: "Paper.tsrl", dirty: true, excerpt: "שלום" },
      ]),
    ).toEqual([
      ["Untitled", ""],
      ["Untitled •", ""],
      ["Paper.tsrl", "/work/Paper.tsrl"],
      ["Paper.tsrl •", "/old/Paper.tsrl"],
    ]);
  });

  it("marks the body tabbed only while more than one document is open, and takes the mark away when unmounted", () => {
    const doc = (id: string): OpenDocument => ({ id, path: null, name: id, dirty: false, excerpt: "" });
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const draw = (documents: OpenDocument[]) =>
      act(() =>
        root!.render(<TabBar documents={documents} activeId={documents[0].id} pair={null} onActivate={() => {}} onClose={() => {}} onReorder={() => {}} />),
      );
    const seen: boolean[] = [];
    for (const n of [1, 2, 3, 1]) {
      draw(Array.from({ length: n }, (_, i) => doc(`d${i}`)));
      seen.push(document.body.classList.contains("tabbed"));
    }
    draw([doc("a"), doc("b")]);
    act(() => root!.unmount());
    root = null;
    expect([...seen, document.body.classList.contains("tabbed")]).toEqual([false, true, true, false, false]);
  });
});
