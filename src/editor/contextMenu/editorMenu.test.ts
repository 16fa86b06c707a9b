import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { showContextMenu, currentContextMenu } from "../pageInput/contextMenu";
import { editorMenuGroups, type EditorMenuHandlers } from "./editorMenu";
import { menuSubjectAt } from "./menuSubject";

const n = schema.nodes;

// Handlers that apply commands to a state of their own and record the actions.
function recorder(start: EditorState) {
  const seen: string[] = [];
  let state = start;
  const h: EditorMenuHandlers = {
    platform: "linux",
    run: (command: Command) => {
      command(state, (tr) => (state = state.apply(tr)));
    },
    act: (id) => seen.push(id),
    cut: () => seen.push(`cut ${state.selection instanceof NodeSelection ? state.selection.node.type.name : "text"}`),
    copy: () => seen.push("copy"),
    paste: () => seen.push("paste"),
    openLink: (href) => seen.push(`open ${href}`),
  };
  return { h, seen, now: () => state };
}

function stateAt(d: PMNode, pos: number): EditorState {
  return EditorState.create({ schema, doc: d, selection: TextSelection.create(d, pos) });
}

const labels = (groups: readonly (readonly { label: string }[])[]) => groups.map((g) => g.map((i) => i.label));
const find = (groups: readonly (readonly { label: string }[])[], label: string) => groups.flat().find((i) => i.label === label) as
  | { label: string; disabled?: boolean; on?: boolean; keys?: string; why?: string; run(): void }
  | undefined;

const formula = n.math_inline.create({ tex: "x^2" });
const cell = (text: string) => n.table_cell.create(null, p(text));
const table = () => n.table.create(null, [n.table_row.create(null, [cell("a"), cell("b")])]);
const uncaptioned = doc(n.table_float.create({ captioned: false }, [n.caption.create(), table()]), p("after"));
const link = (href: string) => doc(p([schema.text("see here", [schema.marks.link.create({ href })])]));
const ref = (kind: string) => doc(p(["see ", n.ref.create({ target: "eq:one", kind })]));

describe("the editor's menu by what is under the pointer", () => {
  // position of the press, node pressed (−1 for none)
  const cases: { name: string; d: PMNode; pos: number; nodePos?: number; check(groups: ReturnType<typeof editorMenuGroups>, r: ReturnType<typeof recorder>): void }[] = [
    {
      name: "an inline formula: its tools, the marks, its delete item, and the clipboard on it",
      d: doc(p(["a ", formula, " b"])),
      pos: 1,
      nodePos: 3,
      check(menu, r) {
        expect(menu.about).toBe("math_inline");
        expect(labels(menu.groups)).toEqual([
          ["Calculate", "Explain this line", "Lay out vertically", "Make a macro of this…"],
          ["Bold", "Italic", "Underline"],
          ["Delete this formula"],
          ["Cut", "Copy", "Paste"],
        ]);
        expect(find(menu.groups, "Calculate")?.keys).toBe("Alt+M Shift+C");
        expect(find(menu.groups, "Cut")?.disabled).toBeFalsy();
        expect(find(menu.groups, "Copy")?.disabled).toBeFalsy();
        find(menu.groups, "Cut")!.run();
        expect(r.seen).toEqual(["cut math_inline"]);
        find(menu.groups, "Delete this formula")!.run();
        expect(r.now().doc.textContent).toBe("a  b");
        let formulas = 0;
        r.now().doc.descendants((x) => void (x.type === n.math_inline && formulas++));
        expect(formulas).toBe(0);
      },
    },
    {
      name: "a cell of a table float without a caption offers to add one, which turns it on",
      d: uncaptioned,
      pos: 5,
      check(menu, r) {
        expect(menu.about).toBe("table_cell");
        expect(labels(menu.groups).slice(0, 2)).toEqual([["Row above", "Row below", "Column before", "Column after"], ["Delete row", "Delete column"]]);
        find(menu.groups, "Add a caption")!.run();
        expect(r.now().doc.firstChild!.attrs.captioned).toBe(true);
      },
    },
    {
      name: "a long link address is cut to 32 characters",
      d: link("https://example.org/" + "a".repeat(20)),
      pos: 3,
      check(menu, r) {
        const open = find(menu.groups, "Open the link")!;
        expect(open.keys).toBe("https://example.org/aaaaaaaaaaaa…");
        open.run();
        expect(r.seen).toEqual([`open https://example.org/${"a".repeat(20)}`]);
      },
    },
    {
      name: "a short link address is shown whole",
      d: link("https://example.org/abcdefghijklmn"),
      pos: 3,
      check(menu) {
        expect(find(menu.groups, "Open the link")!.keys).toBe("https://example.org/abcdefghijklmn");
      },
    },
    {
      name: "a cross-reference lists its kinds with the current one on, and changes its kind",
      d: ref("eqref"),
      pos: 5,
      check(menu, r) {
        expect(menu.about).toBe("ref");
        const kinds = menu.groups[1];
        expect(kinds.map((i) => i.label)).toEqual([
          "The number", "The number in brackets", "The name and the number", "What it is called", "The page it is on",
          "Where it is", "The number and where it is", "The label itself",
        ]);
        expect(kinds.filter((i) => i.on).map((i) => i.label)).toEqual(["The number in brackets"]);
        expect(find(menu.groups, "Go to what it points at")!.disabled).toBe(true);
        find(menu.groups, "The page it is on")!.run();
        expect(r.now().doc.firstChild!.child(1).attrs.kind).toBe("pageref");
        expect(labels(menu.groups).at(-2)).toEqual(["Delete this cross-reference"]);
      },
    },
    {
      name: "prose without a selection: nothing to cut, copy or copy as LaTeX",
      d: doc(p("plain words")),
      pos: 3,
      check(menu) {
        expect(menu.about).toBe("prose");
        expect(find(menu.groups, "Cut")!.disabled).toBe(true);
        expect(find(menu.groups, "Copy as LaTeX")!.disabled).toBe(true);
        expect(find(menu.groups, "Delete this formula")).toBeUndefined();
        expect(find(menu.groups, "Outdent")).toMatchObject({ disabled: true, why: "Already at the margin." });
      },
    },
    {
      name: "an indented heading: promote, demote, and an outdent that can run",
      d: doc(n.heading.create({ level: 2, indent: 1 }, schema.text("Limits"))),
      pos: 2,
      check(menu, r) {
        expect(menu.about).toBe("heading");
        expect(labels(menu.groups).slice(0, 2)).toEqual([["Promote section", "Demote section"], ["Indent", "Outdent"]]);
        find(menu.groups, "Outdent")!.run();
        expect(r.seen).toEqual(["indent.out"]);
      },
    },
  ];
  it.each(cases)("$name", ({ d, pos, nodePos, check }) => {
    const state = stateAt(d, pos);
    const r = recorder(state);
    check(editorMenuGroups(state, pos, r.h, nodePos ?? -1), r);
  });
});

describe("what a menu is about", () => {
  it("takes the pressed node, then the node after, then before, then the enclosing one", () => {
    const d = doc(p(["a", formula, "b"]), n.table.create(null, [n.table_row.create(null, [cell("c")])]));
    const state = stateAt(d, 1);
    expect(menuSubjectAt(state, 1, 2).about).toBe("math_inline");
    expect(menuSubjectAt(state, 2).about).toBe("math_inline");
    expect(menuSubjectAt(state, 3)).toMatchObject({ about: "math_inline", from: 2, to: 3 });
    expect(menuSubjectAt(state, 1)).toMatchObject({ about: "prose", from: -1, to: -1 });
    const inCell = d.firstChild!.nodeSize + 4;
    expect(menuSubjectAt(state, inCell).about).toBe("table_cell");
  });
});

describe("the menu store", () => {
  it("opens nothing for groups that are all empty, and closes an open menu", () => {
    showContextMenu({ x: 1, y: 1, about: "prose", groups: [[{ label: "One", run: () => {} }]] });
    expect(currentContextMenu()?.about).toBe("prose");
    showContextMenu({ x: 1, y: 1, about: "prose", groups: [[], [null]] });
    expect(currentContextMenu()).toBeNull();
  });
});
