import { describe, expect, it } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { schema } from "../document/schema";
import { doc, heading, p } from "../document/testDocuments";
import { exportLatex } from "../export/latex";
import { setTrackBaseline, trackedPlugin, trackState } from "../versions/trackingPlugin";
import { commentOnSelection, replyInThread, threadsOf } from "./threads";

const source = { writer: () => "Ada King", now: () => 1_700_000_000_000, random: () => 0.5 };

describe("what the LaTeX export prints", () => {
  it("is the same text with comments and tracking on as without them", () => {
    const plain = doc(
      heading(2, "Results"),
      p(["The rate ", schema.text("doubles", [schema.marks.strong.create()]), " when ", schema.nodes.math_inline.create({ tex: "x>1" }), "."]),
      p("A second paragraph, <with> & odd {characters}."),
    );
    let state = EditorState.create({ schema, doc: plain, plugins: [trackedPlugin()] });
    const run = (command: ReturnType<typeof commentOnSelection>) => command(state, (tr) => (state = state.apply(tr)));
    state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 10, 23)));
    expect(run(commentOnSelection("Is it <b>really</b>?", source))).toBe(true);
    const [thread] = threadsOf(state.doc);
    expect(run(replyInThread(thread.id, "Yes — see \\ref{x}", source))).toBe(true);
    const earlier = doc(heading(2, "Results"), p("The rate grows."));
    state = state.apply(setTrackBaseline(state.tr, { id: "v", name: "Draft", doc: earlier, later: [] }));
    expect(trackState(state)!.runs.length).toBeGreaterThan(0);
    expect(state.doc.eq(plain)).toBe(false);
    expect(exportLatex(state.doc).latex).toBe(exportLatex(plain).latex);
  });
});
