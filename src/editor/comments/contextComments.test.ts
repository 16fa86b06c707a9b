import type { Node as PMNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { doc, p } from "../document/testDocuments";
import { EditorCore } from "../editing/editorCore";
import type { KeepResult } from "../versions/versionOps";
import { commentOperations } from "./contextComments";
import { threadsOf } from "./threads";

function setup(start: PMNode) {
  const core = new EditorCore({ doc: start });
  const revealed: [number, number][] = [];
  const notices: string[] = [];
  const kept: string[] = [];
  const ops = commentOperations(
    {
      core,
      run: (command) => core.runCommand(command),
      revealRange: (from, to) => revealed.push([from, to]),
      versions: [],
      deletedVersions: [],
    },
    { keepVersion: async (name): Promise<KeepResult> => (kept.push(name), { kept: true, id: "v1" }) },
    (text) => notices.push(text),
  );
  const select = (from: number, to = from) => core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, from, to)));
  return { core, ops, revealed, notices, kept, select };
}

describe("the context's comment operations", () => {
  it("asks for a selection first, then starts a thread that goToComment reveals", () => {
    const s = setup(doc(p("one two")));
    s.select(2);
    expect(s.ops.addComment("note")).toBe(false);
    expect(s.notices).toEqual(["Select the words the comment is about first."]);
    s.select(5, 8);
    expect(s.ops.addComment("note")).toBe(true);
    const [thread] = threadsOf(s.core.state.doc);
    expect(s.ops.replyToComment(thread.id, "answer")).toBe(true);
    expect(s.ops.resolveComment(thread.id)).toBe(true);
    expect(threadsOf(s.core.state.doc)).toMatchObject([{ resolved: true, messages: [{ text: "note" }, { text: "answer" }] }]);
    expect(s.ops.goToComment(thread.id)).toBe(true);
    expect(s.revealed).toEqual([[5, 8]]);
    expect(s.ops.deleteComment(thread.id)).toBe(true);
    expect(s.ops.goToComment(thread.id)).toBe(false);
  });

  it("applies an agent's edit after keeping the document", async () => {
    const s = setup(doc(p("one")));
    expect(await s.ops.applyAgentEdit(doc(p("two")).toJSON(), "Claude", "why")).toBe("Before an edit by Claude");
    expect(s.kept).toEqual(["Before an edit by Claude"]);
    expect(s.core.state.doc.textContent).toBe("two");
  });
});
