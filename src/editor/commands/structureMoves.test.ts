import { EditorState, TextSelection, type Command } from "prosemirror-state";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { doc, heading, p } from "../document/testDocuments";
import { moveSection, selectSection, shiftSection } from "./structureMoves";

// The caret is put at the start of the text `at` names.
function stateAt(d: PMNode, at: string): EditorState {
  let pos = -1;
  d.descendants((n, p0) => {
    if (pos < 0 && n.isText && n.text!.includes(at)) pos = p0 + n.text!.indexOf(at);
  });
  return EditorState.create({ doc: d, selection: TextSelection.create(d, pos) });
}

function run(command: Command, state: EditorState): EditorState | null {
  let next: EditorState | null = null;
  return command(state, (tr) => (next = state.apply(tr))) ? next ?? state : null;
}

// Each top-level block as "h<level>:text" or "p:text".
const outline = (d: PMNode) => {
  const out: string[] = [];
  d.forEach((n) => out.push(n.type.name === "heading" ? `h${n.attrs.level}:${n.textContent}` : `p:${n.textContent}`));
  return out;
};

const thesis = () =>
  doc(
    heading(2, "One"), p("first body"), heading(3, "One.a"), p("sub body"),
    heading(2, "Two"), p("second body"),
    heading(2, "Three"), p("third body"),
  );

describe("section operations", () => {
  it("refuses to promote a Part or demote a section holding a Subparagraph, and shifts a section with its subsections", () => {
    expect(run(shiftSection(-1), stateAt(doc(heading(0, "Part"), p("x")), "x"))).toBeNull();
    expect(run(shiftSection(1), stateAt(doc(heading(2, "Sec"), heading(6, "Deep"), p("x")), "Sec"))).toBeNull();
    const shifted = run(shiftSection(1), stateAt(thesis(), "first"))!;
    expect(outline(shifted.doc).filter((b) => b.startsWith("h"))).toEqual(["h3:One", "h4:One.a", "h2:Two", "h2:Three"]);
  });

  it("moves the whole section from any of its blocks, the caret staying in the moved text", () => {
    const cases: [string, -1 | 1, string[] | null][] = [
      ["first body", 1, ["h2:Two", "p:second body", "h2:One", "p:first body", "h3:One.a", "p:sub body", "h2:Three", "p:third body"]],
      ["second body", -1, ["h2:Two", "p:second body", "h2:One", "p:first body", "h3:One.a", "p:sub body", "h2:Three", "p:third body"]],
      ["third", 1, null],
      ["first", -1, null],
      // The nearest heading opens the section: a subsection with no sibling after it stays.
      ["sub body", 1, null],
    ];
    for (const [at, delta, expected] of cases) {
      const before = stateAt(thesis(), at);
      const after = run(moveSection(delta), before);
      if (expected === null) {
        expect(after, `${at} ${delta}`).toBeNull();
        continue;
      }
      expect(outline(after!.doc), `${at} ${delta}`).toEqual(expected);
      const { $head } = after!.selection;
      expect([$head.parent.textContent, $head.parentOffset], `${at} ${delta}`).toEqual([at, 0]);
    }
  });

  it("does nothing before the first heading", () => {
    expect(run(moveSection(1), stateAt(doc(p("lead"), heading(2, "A"), heading(2, "B")), "lead"))).toBeNull();
  });

  it("selects a section up to the next heading of the same or a higher level", () => {
    const selected = (at: string) => {
      const s = run(selectSection(), stateAt(thesis(), at))!;
      return s.doc.textBetween(s.selection.from, s.selection.to, "|");
    };
    expect(selected("sub body")).toBe("One.a|sub body");
    expect(selected("first body")).toBe("One|first body|One.a|sub body");
    expect(selected("third")).toBe("Three|third body");
  });
});
