import { describe, expect, it } from "vitest";
import { EditorState, type Transaction } from "prosemirror-state";
import { schema } from "../document/schema";
import { doc, heading, node, p } from "../document/testDocuments";
import { outlineEntries } from "../document/outline";
import { headingPosAt, outlineOf, outlinePlugin } from "./outlinePlugin";

// Two sections, the first with a subsection, and a paragraph after each heading.
const thesis = () => doc(
  p("Preface."),
  heading(2, "Methods"), p("How it was done."),
  heading(3, "Sampling"), p("Every seventh wombat."),
  p("More of it."),
  heading(2, "Results"), p("Numbers."),
);

const stateOf = () => EditorState.create({ schema, doc: thesis(), plugins: [outlinePlugin()] });
/// The position just inside the first block whose text is `text`.
function inside(state: EditorState, text: string): number {
  let found = -1;
  state.doc.forEach((b, pos) => {
    if (found < 0 && b.textContent === text) found = pos + 1;
  });
  if (found < 0) throw new Error(`no block "${text}"`);
  return found;
}
const plain = (entries: ReturnType<typeof outlineOf>) => entries.map((e) => ({ ...e }));

describe("the outline kept through changes", () => {
  // Each change's outline must be what the whole document gives afresh.
  const changes: [string, (s: EditorState) => Transaction][] = [
    ["typing in a heading", (s) => s.tr.insertText("Early ", inside(s, "Methods"))],
    ["typing in the paragraph right after a heading", (s) => s.tr.insertText("Quite ", inside(s, "How it was done."))],
    ["typing before every heading", (s) => s.tr.insertText("A ", inside(s, "Preface."))],
    ["splitting a paragraph", (s) => s.tr.split(inside(s, "More of it.") + 4)],
    ["joining a heading into the paragraph before it", (s) => s.tr.join(inside(s, "Sampling") - 1)],
    ["deleting from a body into the next heading", (s) => s.tr.delete(inside(s, "More of it.") + 2, inside(s, "Results") + 3)],
    ["turning a paragraph into a heading", (s) => s.tr.setNodeMarkup(inside(s, "More of it.") - 1, schema.nodes.heading, { level: 3 })],
    ["putting the appendix between two paragraphs", (s) => s.tr.insert(inside(s, "More of it.") - 1, node("appendix", null))],
    ["numbering fewer levels", (s) => s.tr.setDocAttribute("numberDepth", 2)],
  ];
  it.each(changes)("%s", (_name, change) => {
    const before = stateOf();
    const after = before.apply(change(before));
    // A document read afresh from its JSON has no outline remembered for it.
    expect(plain(outlineOf(after))).toEqual(plain(outlineEntries(schema.nodeFromJSON(after.doc.toJSON()))));
  });

  it("keeps the entries a change in a body paragraph does not move, and the whole list when none moves", () => {
    const s0 = stateOf();
    const s1 = s0.apply(s0.tr.insertText("Many ", inside(s0, "Numbers.")));
    expect(outlineOf(s1)).toBe(outlineOf(s0));
    const s2 = s1.apply(s1.tr.insertText("Quite ", inside(s1, "Every seventh wombat.")));
    const [methods, sampling, results] = outlineOf(s2);
    expect(methods).toBe(outlineOf(s1)[0]);
    expect(sampling).toBe(outlineOf(s1)[1]);
    expect(results.pos).toBe(outlineOf(s1)[2].pos + "Quite ".length);
    expect(results.number).toBe("2");
  });
});

describe("the heading at a position", () => {
  it.each([
    ["before the first heading", (s: EditorState) => inside(s, "Preface."), null],
    ["inside a heading", (s: EditorState) => inside(s, "Sampling") + 2, "Sampling"],
    ["in a section's body", (s: EditorState) => inside(s, "More of it."), "Sampling"],
    ["in the last section", (s: EditorState) => inside(s, "Numbers."), "Results"],
  ] as const)("%s", (_name, at, text) => {
    const s = stateOf();
    const pos = headingPosAt(outlineOf(s), at(s));
    expect(pos === null ? null : s.doc.nodeAt(pos)?.textContent).toBe(text);
  });
});
