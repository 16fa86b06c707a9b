// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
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

describe("insertDrawing", () => {
  // A figure view whose code field, as the real one, arrives a little after the figure.
  function drawingHost(readOnly: boolean) {
    const doc = blocks();
    const view = new EditorView(document.body.appendChild(document.createElement("div")), {
      state: EditorState.create({ doc, selection: TextSelection.create(doc, 1) }),
      nodeViews: {
        figure: () => {
          const dom = document.createElement("figure");
          setTimeout(() => dom.append(Object.assign(document.createElement("textarea"), { className: "figure-code-text" })), 120);
          return { dom };
        },
      },
    });
    views.push(view);
    const run = (c: Command) => c(view.state, view.dispatch, view);
    return { view, ops: figureOperations({ view, readOnly, run, runInsert: run }) };
  }

  it("puts in an empty drawing, selected, and gives the keys to its code field once that is drawn", async () => {
    const { view, ops } = drawingHost(false);
    expect(ops.insertDrawing()).toBe(true);
    const sel = view.state.selection as NodeSelection;
    expect(sel).toBeInstanceOf(NodeSelection);
    expect(sel.node.attrs).toMatchObject({ src: "", tikz: "", drawing: true, alt: "Drawing", name: "drawing" });
    expect(sel.node.textContent).toBe("");
    await vi.waitFor(() => expect(document.activeElement?.className).toBe("figure-code-text"), { timeout: 1500 });
  });

  it("puts nothing in a read-only document", () => {
    const { view, ops } = drawingHost(true);
    const before = view.state.doc;
    expect(ops.insertDrawing()).toBe(false);
    expect(view.state.doc.eq(before)).toBe(true);
  });
});
