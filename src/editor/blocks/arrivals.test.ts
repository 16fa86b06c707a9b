import { history, undo, undoDepth } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Transaction } from "prosemirror-state";
import { insertTable } from "../tables/tableCommands";
import type { DecorationSet } from "prosemirror-view";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { arrivalsKey, arrivalsPlugin, type ArrivalClock } from "./arrivals";
import { glidingOf, mostGliding } from "./carryRules";

const cell = (text: string) => schema.nodes.table_cell.create(null, p(text));
const table = () => schema.nodes.table.create(null, [schema.nodes.table_row.create(null, [cell("a"), cell("b")])]);
const figure = () => schema.nodes.figure.create({ src: "" }, schema.nodes.caption.create());

// The test's clock: frames are 16 ms timers, all under Vitest's fake timers.
const clock: ArrivalClock = {
  frame: (run) => setTimeout(run, 16) as unknown as number,
  cancelFrame: (id) => clearTimeout(id),
  after: (ms, run) => setTimeout(run, ms) as unknown as number,
  cancel: (id) => clearTimeout(id),
};

/// An editor of `d` with history and arrivals, and its view's side.
function editor(d: PMNode) {
  const plugin = arrivalsPlugin(clock);
  const fake = {
    state: EditorState.create({ schema, doc: d, plugins: [history(), plugin] }),
    dispatch(tr: Transaction) {
      fake.state = fake.state.apply(tr);
      side.update(fake as never);
    },
  };
  const side = plugin.spec.view!(fake as never) as unknown as { update(v: never): void };
  const arriving = () => {
    const s = arrivalsKey.getState(fake.state)!;
    const found = (plugin.props.decorations!.call(plugin, fake.state) as DecorationSet).find();
    return { shown: s.shown, classes: found.map((d) => (d as unknown as { type: { attrs: { class: string } } }).type.attrs.class) };
  };
  return { fake, arriving };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("a block that arrives is shown arriving", () => {
  it("a table put in by a command arrives for 900 ms from the next frame, with no undo step", () => {
    const { fake, arriving } = editor(doc(p("one"), p("two")));
    const at = fake.state.doc.child(0).nodeSize;
    // As the insert command does: the table put in at the caret's block end.
    fake.dispatch(fake.state.tr.insert(at, table()));
    expect(arriving().classes).toEqual([]);
    vi.advanceTimersByTime(16);
    expect(arriving()).toEqual({ shown: at, classes: ["block-arrives"] });
    vi.advanceTimersByTime(899);
    expect(arriving().classes).toEqual(["block-arrives"]);
    vi.advanceTimersByTime(1);
    expect(arriving()).toEqual({ shown: null, classes: [] });
    expect(undoDepth(fake.state)).toBe(1);
  });

  it("the table command's new table arrives", () => {
    const { fake, arriving } = editor(doc(p("one"), p("two")));
    fake.dispatch(fake.state.tr.setSelection(TextSelection.create(fake.state.doc, 4)));
    expect(insertTable(2, 3)(fake.state, (tr) => fake.dispatch(tr))).toBe(true);
    vi.advanceTimersByTime(16);
    const { shown, classes } = arriving();
    expect(classes).toEqual(["block-arrives"]);
    expect(fake.state.doc.nodeAt(shown!)?.type.name).toBe("table_float");
  });

  it("follows the block when text is typed before it meanwhile", () => {
    const { fake, arriving } = editor(doc(p("one"), p("two")));
    fake.dispatch(fake.state.tr.insert(fake.state.doc.child(0).nodeSize, figure()));
    vi.advanceTimersByTime(16);
    fake.dispatch(fake.state.tr.insertText("more ", 1));
    const shown = arriving().shown!;
    expect(fake.state.doc.nodeAt(shown)?.type.name).toBe("figure");
  });

  type Fake = ReturnType<typeof editor>["fake"];
  const put = (extra: (tr: Transaction) => Transaction = (tr) => tr) => (f: Fake) => f.dispatch(extra(f.state.tr.insert(f.state.doc.content.size, table())));
  const none: { name: string; start: PMNode; run: (f: Fake) => void }[] = [
    { name: "a paste", start: doc(p("one")), run: put((tr) => tr.setMeta("uiEvent", "paste")) },
    { name: "a drop", start: doc(p("one")), run: put((tr) => tr.setMeta("uiEvent", "drop")) },
    { name: "a cut", start: doc(p("one")), run: put((tr) => tr.setMeta("uiEvent", "cut")) },
    { name: "a change kept out of the history", start: doc(p("one")), run: put((tr) => tr.setMeta("addToHistory", false)) },
    { name: "two tables at once", start: doc(p("one")), run: (f) => f.dispatch(f.state.tr.insert(f.state.doc.content.size, [table(), table()])) },
    { name: "a displayed formula", start: doc(p("one")), run: (f) => f.dispatch(f.state.tr.insert(f.state.doc.content.size, node("math_display", { tex: "x" }))) },
    {
      name: "a change that replaces most of a long document",
      start: doc(p("one one one"), p("two two two"), p("three three"), p("four four four"), p("five five")),
      run: (f) => f.dispatch(f.state.tr.replaceWith(0, f.state.doc.content.size, [p("new"), table()])),
    },
    {
      name: "an undo that puts a table back",
      start: doc(p("one"), table(), p("two")),
      run: (f) => {
        const from = f.state.doc.child(0).nodeSize;
        f.dispatch(f.state.tr.delete(from, from + f.state.doc.child(1).nodeSize));
        vi.advanceTimersByTime(1000);
        undo(f.state, (tr) => f.dispatch(tr));
        expect(f.state.doc.child(1).type.name).toBe("table");
      },
    },
  ];

  it.each(none)("$name does not", ({ name, start, run }) => {
    const { fake, arriving } = editor(start);
    run(fake);
    // The change was made (the undo case brought the document back).
    if (!name.startsWith("an undo")) expect(fake.state.doc.eq(start)).toBe(false);
    vi.advanceTimersByTime(100);
    expect(arriving()).toEqual({ shown: null, classes: [] });
  });

  it("a short document replaced whole still shows its one table", () => {
    const { fake, arriving } = editor(doc(p("one"), p("two")));
    fake.dispatch(fake.state.tr.replaceWith(0, fake.state.doc.content.size, [p("new"), table()]));
    vi.advanceTimersByTime(16);
    expect(arriving().classes).toEqual(["block-arrives"]);
  });
});

describe("gliding", () => {
  const moved = (n: number, dy = 10) => Array.from({ length: n }, (_, i) => ({ id: i, dy }));

  it.each([
    { name: "moves every block that moved a pixel or more", list: [...moved(3), { id: 9, dy: 0.5 }, { id: 10, dy: -1 }], o: { reducedMotion: false, columns: 1 }, ids: [0, 1, 2, 10] },
    { name: "at most 60 blocks", list: moved(75), o: { reducedMotion: false, columns: 1 }, ids: Array.from({ length: mostGliding }, (_, i) => i) },
    { name: "none with reduced motion", list: moved(3), o: { reducedMotion: true, columns: 1 }, ids: [] },
    { name: "none in several columns", list: moved(3), o: { reducedMotion: false, columns: 2 }, ids: [] },
  ])("$name", ({ list, o, ids }) => {
    expect(glidingOf(list, o).map((m) => m.id)).toEqual(ids);
  });
});
