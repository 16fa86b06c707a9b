import { describe, expect, it } from "vitest";
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { schema } from "./schema";
import { contentsEntryRefusal, entriesOutOfHeadings, pastedEntries, setContentsEntry, setContentsEntryLayout } from "./contentsEntries";

const n = schema.nodes;
const text = (t: string, ...marks: string[]) => schema.text(t, marks.map((m) => schema.marks[m].create()));
const entry = (t: string, layout = "Subsection") => n.contentsentry.create({ text: t, layout });

function at(doc: PMNode, pos: number, node = false): EditorState {
  const state = EditorState.create({ schema, doc });
  return state.apply(state.tr.setSelection(node ? NodeSelection.create(doc, pos) : TextSelection.create(doc, pos)));
}

function run(command: Command, state: EditorState): EditorState | null {
  let next: EditorState | null = null;
  return command(state, (tr) => (next = state.apply(tr))) ? next : null;
}

/// The entries of a document as "layout:text" in order.
const entries = (doc: PMNode) => {
  const out: string[] = [];
  doc.descendants((node) => void (node.type.name === "contentsentry" && out.push(`${node.attrs.layout}:${node.attrs.text}`)));
  return out;
};

describe("setting a contents entry", () => {
  it.each([
    ["with no heading before it, a Section", [n.paragraph.create(null, text("body"))], 3, "Section"],
    ["after a Section, a Subsection", [n.heading.create({ level: 2 }, text("S")), n.paragraph.create(null, text("body"))], 6, "Subsection"],
    ["after a Subparagraph, still a Subparagraph", [n.heading.create({ level: 6 }, text("S")), n.paragraph.create(null, text("body"))], 6, "Subparagraph"],
  ])("inserts one %s", (_, blocks, pos, level) => {
    const next = run(setContentsEntry("Row"), at(n.doc.create(null, blocks), pos))!;
    expect(entries(next.doc)).toEqual([`${level}:Row`]);
  });

  it("takes the caret's marks", () => {
    const next = run(setContentsEntry("Row"), at(n.doc.create(null, [n.paragraph.create(null, text("bold", "strong"))]), 3))!;
    let marks: string[] = [];
    next.doc.descendants((node) => void (node.type.name === "contentsentry" && (marks = node.marks.map((m) => m.type.name))));
    expect(marks).toEqual(["strong"]);
  });

  it("sets the selected entry's text, or deletes it for an empty one, the caret after it", () => {
    const doc = n.doc.create(null, [n.paragraph.create(null, [text("a"), entry("Old"), text("b")])]);
    const renamed = run(setContentsEntry("New"), at(doc, 2, true))!;
    expect(entries(renamed.doc)).toEqual(["Subsection:New"]);
    expect(renamed.selection.from).toBe(3);
    const gone = run(setContentsEntry(""), at(doc, 2, true))!;
    expect(entries(gone.doc)).toEqual([]);
    expect(gone.doc.textContent).toBe("ab");
  });

  it.each([
    ["in a heading", n.doc.create(null, [n.heading.create({ level: 2 }, text("Head"))]), 2, false, "Put the caret where the row should be, in a paragraph of the text."],
    ["in a footnote", n.doc.create(null, [n.paragraph.create(null, [text("a"), n.footnote.create(null, text("note"))])]), 4, false, "Put the caret where the row should be, in a paragraph of the text."],
    ["with a formula selected", n.doc.create(null, [n.math_display.create({ tex: "x" })]), 0, true, "A contents entry goes in a paragraph of the text, not in a heading, a caption, a note or a list's term."],
  ])("refuses one %s, saying where it goes", (_, doc, pos, node, why) => {
    const state = at(doc, pos, node);
    expect(contentsEntryRefusal(state)).toBe(why);
    expect(run(setContentsEntry("Row"), state)).toBeNull();
  });

  it("changes an entry's level only to another heading level", () => {
    const doc = n.doc.create(null, [n.paragraph.create(null, [text("a"), entry("Row")])]);
    expect(entries(run(setContentsEntryLayout(2, "Part"), at(doc, 1))!.doc)).toEqual(["Part:Row"]);
    expect(run(setContentsEntryLayout(2, "Subsection"), at(doc, 1))).toBeNull();
    expect(run(setContentsEntryLayout(2, "Appendix"), at(doc, 1))).toBeNull();
    expect(run(setContentsEntryLayout(1, "Part"), at(doc, 1))).toBeNull();
  });
});

describe("entries that end up in a heading", () => {
  it.each([
    [
      "go to the start of the paragraph after it, without marks",
      [n.heading.create({ level: 2 }, [text("Head"), n.contentsentry.create({ text: "Row" }, null, [schema.marks.em.create()])]), n.paragraph.create(null, text("body"))],
      ["heading:Head", "paragraph:\u0000body"],
    ],
    [
      "go into a new paragraph when none follows",
      [n.heading.create({ level: 2 }, [entry("One"), text("Head"), entry("Two")]), n.math_display.create({ tex: "x" })],
      ["heading:Head", "paragraph:\u0000\u0000", "math_display:"],
    ],
  ])("%s", (_, blocks, shape) => {
    const state = EditorState.create({ schema, doc: n.doc.create(null, blocks) });
    const next = state.apply(entriesOutOfHeadings(state)!);
    expect(next.doc.content.content.map((b) => `${b.type.name}:${b.textBetween(0, b.content.size, "", "\u0000")}`)).toEqual(shape);
    next.doc.descendants((node) => {
      if (node.type.name === "contentsentry") expect(node.marks).toEqual([]);
      return true;
    });
  });

  it("leave a document whose headings hold none alone", () => {
    expect(entriesOutOfHeadings(EditorState.create({ schema, doc: n.doc.create(null, [n.heading.create({ level: 2 }, text("H"))]) }))).toBeNull();
  });
});

describe("pasted entries", () => {
  const slice = (...content: PMNode[]) => new Slice(Fragment.from(content), 0, 0);

  it("drop empty ones and make a Chapter a Section where the class has no chapters", () => {
    const state = at(n.doc.create(null, [n.paragraph.create(null, text("body"))]), 2);
    const { slice: fitted, leftOut } = pastedEntries(slice(entry("", "Section"), entry("Ch", "Chapter"), entry("Sub", "Subsection")), state);
    expect(leftOut).toBeNull();
    expect(fitted.content.content.map((e) => `${e.attrs.layout}:${e.attrs.text}`)).toEqual(["Section:Ch", "Subsection:Sub"]);
  });

  it("keep a Chapter in a report, and make every level a Subsection in a letter", () => {
    const report = at(n.doc.create({ docClass: "report" }, [n.paragraph.create(null, text("body"))]), 2);
    expect(pastedEntries(slice(entry("Ch", "Chapter")), report).slice.content.firstChild!.attrs.layout).toBe("Chapter");
    const letter = at(n.doc.create({ docClass: "letter" }, [n.paragraph.create(null, text("body"))]), 2);
    expect(pastedEntries(slice(entry("P", "Part")), letter).slice.content.firstChild!.attrs.layout).toBe("Subsection");
  });

  it("are left out when pasted into a heading, with a sentence that says so", () => {
    const state = at(n.doc.create(null, [n.heading.create({ level: 2 }, text("Head"))]), 2);
    const { slice: fitted, leftOut } = pastedEntries(slice(text("x"), entry("Row")), state);
    expect(fitted.content.content.map((c) => c.type.name)).toEqual(["text"]);
    expect(leftOut).toBe("A contents entry was left out: it goes in the text itself, not in a heading, a caption or a note.");
  });
});
