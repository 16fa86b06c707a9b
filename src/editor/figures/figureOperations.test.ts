// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorState, NodeSelection, type Command } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { dismissToast, onToasts, type Toast } from "../notices/notices";

// The native file reading: a picture for "/p/ok.png", a failure otherwise.
vi.mock("../files/fileOps", async (original) => ({
  ...(await original<typeof import("../files/fileOps")>()),
  readImageDataUrl: async (path: string) => {
    if (path === "/p/ok.png") return "data:image/png;base64,T0s=";
    throw new Error("not a picture");
  },
}));

const { figureOperations } = await import("./figureOperations");

const old = "data:image/png;base64,T0xE";
const blocks = () =>
  schema.nodeFromJSON({
    type: "doc",
    content: [
      { type: "paragraph", content: [{ type: "text", text: "Before." }] },
      { type: "figure", attrs: { src: old, alt: "The old one" }, content: [{ type: "caption" }] },
      { type: "paragraph", content: [{ type: "text", text: "After." }] },
    ],
  });

const views: EditorView[] = [];
function host() {
  const doc = blocks();
  const view = new EditorView(document.createElement("div"), { state: EditorState.create({ doc, selection: NodeSelection.create(doc, 9) }) });
  views.push(view);
  const run = (c: Command) => c(view.state, view.dispatch, view);
  return { view, ops: figureOperations({ view, readOnly: false, run, runInsert: run }) };
}
const srcs = (view: EditorView) => {
  const out: string[] = [];
  view.state.doc.forEach((n) => void (n.type.name === "figure" && out.push(String(n.attrs.src))));
  return out;
};

afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
});

describe("insertImage", () => {
  it("replaces the selected picture without a drop point, and puts in a new figure at one", async () => {
    const replacing = host();
    expect(await replacing.ops.insertImage("/p/ok.png")).toBe(true);
    expect(srcs(replacing.view)).toEqual(["data:image/png;base64,T0s="]);
    expect(replacing.view.state.doc.child(1).attrs).toMatchObject({ name: "ok.png", alt: "The old one" });

    const dropped = host();
    // Dropped in "After.", though the old picture is selected.
    expect(await dropped.ops.insertImage("/p/ok.png", dropped.view.state.doc.content.size - 2)).toBe(true);
    expect(srcs(dropped.view)).toEqual([old, "data:image/png;base64,T0s="]);
  });

  it("says why a picture could not be read, and changes nothing", async () => {
    const seen: Toast[] = [];
    const stop = onToasts((list) => seen.push(...list.filter((t) => !seen.includes(t))));
    const { view, ops } = host();
    const before = view.state.doc;
    expect(await ops.insertImage("/p/bad.txt")).toBe(false);
    expect(view.state.doc.eq(before)).toBe(true);
    expect(seen.map((t) => [t.kind, t.text])).toContainEqual(["error", "Could not read that image — not a picture"]);
    for (const t of seen) dismissToast(t.id);
    stop();
  });
});
