import { describe, expect, it } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { applyLayout } from "./applyLayout";
import { schema } from "./schema";
import { p } from "./testDocuments";

function run(blocks: ReturnType<typeof p>[], layout: string, to = 3) {
  const doc = schema.node("doc", null, blocks);
  let state = EditorState.create({ doc, selection: TextSelection.create(doc, 1, to) });
  const applied = applyLayout(layout)(state, (tr) => (state = state.apply(tr)));
  return { applied, doc: state.doc };
}

describe("applying a layout", () => {
  it("makes headings of a sectioning name with the direction of the block", () => {
    const { doc } = run([p("שלום", { dir: "rtl" })], "Subsection*");
    expect(doc.firstChild!.type.name).toBe("heading");
    expect(doc.firstChild!.attrs).toMatchObject({ level: 3, starred: true, layout: "Subsection*", dir: "rtl" });
  });

  it("keeps title and label between two theorem-like layouts that are not proofs", () => {
    const { doc } = run([p("x", { layout: "Theorem", title: "Big", label: "t" })], "Lemma");
    expect(doc.firstChild!.attrs).toMatchObject({ layout: "Lemma", title: "Big", label: "t", opens: true });
    const proof = run([p("x", { layout: "Theorem", title: "Big", label: "t" })], "Proof").doc;
    expect(proof.firstChild!.attrs).toMatchObject({ layout: "Proof", title: null, label: null });
  });

  it("does nothing to a block that already has the layout", () => {
    expect(run([p("x", { layout: "Abstract", label: "keep" })], "Abstract").applied).toBe(false);
  });

  it.each([["Quote", "blockquote"], ["Itemize", "bullet_list"], ["Enumerate", "ordered_list"], ["Description", "description_list"]])(
    "%s wraps the blocks", (layout, type) => {
      const { doc } = run([p("one"), p("two")], layout, 7);
      expect(doc.childCount).toBe(1);
      expect(doc.firstChild!.type.name).toBe(type);
    },
  );
});
