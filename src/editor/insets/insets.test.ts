import { EditorState, TextSelection, type Command, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";
import { afterEach, describe, expect, it, vi } from "vitest";
import { schema } from "../document/schema";
import { readSettings } from "../document/settings";
import { doc, docWith, node, p } from "../document/testDocuments";
import { branchDecorations, branchesKey, branchesPlugin, branchNames, renameBranch, toggleBranch } from "./branches";
import { FieldClock, fieldFileName, fieldText, onFieldsFileName, tellFieldsFileName, type FieldClockHost } from "./fields";
import { deleteAtInset, deleteWordAtInset, typeIntoEmptyNote } from "./insetKeys";
import { footnotesAtFoot, selectWholeInset } from "./insetCommands";

const branch = (name: string, text: string) => schema.nodes.branch.create({ name }, p(text));

function apply(command: Command, state: EditorState): EditorState | null {
  let next: EditorState | null = null;
  command(state, (tr) => (next = state.apply(tr)));
  return next;
}

const branchClasses = (d: ReturnType<typeof doc>) => branchDecorations(d).find().map((x) => (x as unknown as { type: { attrs: { class: string } } }).type.attrs.class);

describe("branches", () => {
  it("renaming a switched-off branch keeps it off under its new name", () => {
    const state = EditorState.create({ doc: docWith({ branchesOff: ["Draft"] }, branch("Draft", "a"), branch("Other", "b"), branch(" Draft ", "c")) });
    const next = apply(renameBranch("Draft", "Final"), state)!;
    expect(branchNames(next.doc)).toEqual(["Final", "Other"]);
    expect(readSettings(next.doc.attrs).branchesOff).toEqual(["Final"]);
    expect(branchClasses(next.doc)).toEqual(["branch-off", "branch-on", "branch-off"]);
  });

  it.each([
    ["an empty new name", "Draft", " "],
    ["an empty old name", "", "Final"],
    ["the same name", "Draft", "Draft"],
  ])("changes nothing for %s", (_what, from, to) => {
    const state = EditorState.create({ doc: docWith({ branchesOff: ["Draft"] }, branch("Draft", "a")) });
    expect(apply(renameBranch(from, to), state)).toBeNull();
  });

  it("draws branch-on and branch-off as branchesOff says, and follows a toggle", () => {
    const state = EditorState.create({ doc: doc(branch("Draft", "a"), branch("Notes", "b")) });
    expect(branchClasses(state.doc)).toEqual(["branch-on", "branch-on"]);
    const off = apply(toggleBranch("Notes"), state)!;
    expect(branchClasses(off.doc)).toEqual(["branch-on", "branch-off"]);
    expect(branchClasses(apply(toggleBranch("Notes"), off)!.doc)).toEqual(["branch-on", "branch-on"]);
  });

  it("keeps through edits the decorations drawing anew would give", () => {
    const deleteBlock = (s: EditorState, which: (b: PMNode) => boolean) => {
      let at = -1;
      s.doc.forEach((b, pos) => { if (at < 0 && which(b)) at = pos; });
      return s.tr.delete(at, at + s.doc.nodeAt(at)!.nodeSize);
    };
    const drawn = (set: ReturnType<typeof branchDecorations>) =>
      set.find().map((d) => `${d.from}-${d.to}:${(d as unknown as { type: { attrs: { class: string } } }).type.attrs.class}`);
    // Each edit, applied in turn, beside text, inside a branch and around one.
    const edits: [string, (s: EditorState) => Transaction | null][] = [
      ["a letter in a paragraph before the branches", (s) => s.tr.insertText("x", 2)],
      ["a paragraph split before them", (s) => s.tr.split(3)],
      ["a letter inside a branch", (s) => s.tr.insertText("y", s.doc.child(0).nodeSize + s.doc.child(1).nodeSize + 3)],
      ["a branch switched off", (s) => { let tr: Transaction | null = null; toggleBranch("Notes")(s, (t) => (tr = t)); return tr; }],
      ["a branch pasted after a paragraph", (s) => s.tr.insert(s.doc.child(0).nodeSize, branch("Notes", "pasted"))],
      ["the paragraph between the branches deleted", (s) => deleteBlock(s, (b) => b.textContent === "between")],
      ["the first branch deleted", (s) => deleteBlock(s, (b) => b.type.name === "branch")],
    ];
    let state = EditorState.create({ schema, doc: doc(p("before"), p("more"), branch("Draft", "a"), p("between"), branch("Notes", "b"), p("after")), plugins: [branchesPlugin()] });
    for (const [what, edit] of edits) {
      const tr = edit(state)!;
      state = state.apply(tr);
      expect(drawn(branchesKey.getState(state)!), what).toEqual(drawn(branchDecorations(state.doc)));
    }
    expect(drawn(branchesKey.getState(state)!).some((d) => d.endsWith("branch-off"))).toBe(true);
  });
});

describe("fields", () => {
  afterEach(() => vi.useRealTimers());

  it("a filename field shows unsaved until the document is saved as a file", () => {
    const view = {};
    const told: string[] = [];
    const stop = onFieldsFileName(view, () => told.push(String(fieldFileName(view))));
    const now = new Date(2026, 2, 4, 9, 5);
    expect(fieldText("filename", "", { now, fileName: fieldFileName(view) })).toBe("unsaved");
    tellFieldsFileName(view, "paper.tsrl");
    tellFieldsFileName(view, "paper.tsrl");
    expect(fieldText("filename", "", { now, fileName: fieldFileName(view) })).toBe("paper.tsrl");
    expect(told).toEqual(["paper.tsrl"]);
    stop();
  });

  it.each([
    ["fixdate", "", "not set"],
    ["fixtime", "", "not set"],
    ["fixdate", "3/4/2026", "3/4/2026"],
    ["other", "kept", "kept"],
  ])("a %s field with the value %j shows %j", (kind, value, shown) => {
    expect(fieldText(kind, value, { now: new Date(), fileName: null })).toBe(shown);
  });

  // A clock on the fake timers, the page's visibility and rest set by the test.
  function clockOf(page: { shown: boolean; resting: boolean }) {
    const redrawn: string[][] = [];
    const host: FieldClockHost = {
      now: () => new Date(),
      setTimeout: (f, ms) => setTimeout(f, ms),
      clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
      shown: () => page.shown,
      resting: () => page.resting,
    };
    const clock = new FieldClock(host, (kinds) => redrawn.push([...kinds].sort()));
    return { clock, redrawn };
  }

  it("redraws the date and time every 30 s only while the page is shown and awake", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 4, 10, 0, 0));
    const page = { shown: true, resting: false };
    const { clock, redrawn } = clockOf(page);
    clock.start();
    vi.advanceTimersByTime(29_999);
    expect(redrawn).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(redrawn).toEqual([["date", "time"]]);
    page.resting = true;
    vi.advanceTimersByTime(90_000);
    page.resting = false;
    page.shown = false;
    vi.advanceTimersByTime(60_000);
    expect(redrawn).toHaveLength(1);
    page.shown = true;
    vi.advanceTimersByTime(30_000);
    expect(redrawn).toHaveLength(2);
    clock.stop();
    vi.advanceTimersByTime(120_000);
    expect(redrawn).toHaveLength(2);
  });

  it("redraws the date fields when the day changes", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 4, 23, 59, 50));
    const { clock, redrawn } = clockOf({ shown: true, resting: false });
    clock.start();
    vi.advanceTimersByTime(10_500);
    expect(redrawn).toEqual([["date"]]);
    clock.stop();
  });
});

describe("keys in notes in the text", () => {
  const stateAt = (d: ReturnType<typeof doc>, pos: number) => EditorState.create({ doc: d, selection: TextSelection.create(d, pos) });
  // "ab" then a footnote holding "x yz" then "c": the footnote opens at 3.
  const withNote = () => doc(p(["ab", node("footnote", { open: true }, "x yz"), "c"]));

  it.each([
    ["Backspace in an empty footnote removes it", deleteAtInset(-1), doc(p(["ab", node("footnote", { open: true }), "c"])), 4, "abc"],
    ["Backspace at a footnote's inside start does nothing", deleteAtInset(-1), withNote(), 4, "unchanged"],
    ["Delete at a footnote's inside end does nothing", deleteAtInset(1), withNote(), 8, "unchanged"],
    ["Ctrl+Backspace deletes to the word's start, never before the footnote", deleteWordAtInset(-1), withNote(), 8, "ab[x ]c"],
    ["Ctrl+Backspace after a blank deletes the blank and the word", deleteWordAtInset(-1), withNote(), 6, "ab[yz]c"],
  ])("%s", (_what, command, d, pos, expected) => {
    const state = stateAt(d, pos);
    let next: EditorState | null = null;
    const applied = command(state, (tr) => (next = state.apply(tr)));
    expect(applied).toBe(true);
    if (expected === "unchanged") {
      expect(next).toBeNull();
      return;
    }
    const shown = next!.doc.firstChild!.content.content.map((n) => (n.isText ? n.text : `[${n.textContent}]`)).join("");
    expect(shown).toBe(expected);
  });

  it("Backspace right after a footnote selects it", () => {
    const next = apply(deleteAtInset(-1), stateAt(withNote(), 9))!;
    expect(next.selection.from).toBe(3);
    expect((next.selection as unknown as { node: { type: { name: string } } }).node.type.name).toBe("footnote");
  });

  it.each([
    ["a letter in an empty footnote goes into it", doc(p(["ab", node("footnote", { open: true }), "c"])), 4, "insertText", "ab[M]c"],
    ["a footnote holding text is left to the page's own typing", withNote(), 6, "insertText", null],
    ["the caret beside the note is left to the page", doc(p(["ab", node("footnote", { open: true }), "c"])), 3, "insertText", null],
    ["a deletion is left to the keys", doc(p(["ab", node("footnote", { open: true }), "c"])), 4, "deleteContentBackward", null],
  ])("typing: %s", (_what, d, pos, inputType, expected) => {
    let state = stateAt(d, pos);
    const view = { get state() { return state; }, composing: false, dispatch: (tr: Transaction) => (state = state.apply(tr)) };
    const event = { inputType, data: "M", isComposing: false, preventDefault: vi.fn() };
    const taken = typeIntoEmptyNote(view as unknown as EditorView, event as unknown as InputEvent);
    expect(taken).toBe(expected !== null);
    expect(event.preventDefault).toHaveBeenCalledTimes(expected === null ? 0 : 1);
    if (expected === null) return;
    expect(state.doc.firstChild!.content.content.map((n) => (n.isText ? n.text : `[${n.textContent}]`)).join("")).toBe(expected);
    expect(state.selection.head).toBe(5);
  });

  it("Ctrl+A inside a footnote selects its content, and a second does not apply", () => {
    const first = apply(selectWholeInset, stateAt(withNote(), 5))!;
    expect([first.selection.from, first.selection.to]).toEqual([4, 8]);
    expect(selectWholeInset(first)).toBe(false);
  });
});

describe("whether footnotes stand at the pages' feet", () => {
  // The page takes the document's setting on its next layout: until then
  // it reads as the document before, and the document decides.
  it.each([
    [{ footnotes: "foot" }, "foot", "", true],
    [{ footnotes: "end" }, "foot", "", false],
    [{ footnotes: "foot" }, "end", "", false],
    [{ footnotes: "foot", columns: 2 }, "foot", "", false],
    [{ footnotes: "foot" }, "foot", "free-writing", false],
  ])("a document of %j on a page drawn %s %s: %s", (attrs, drawn, look, want) => {
    const state = EditorState.create({ schema, doc: schema.nodes.doc.create(attrs, p("Text")) });
    const dom = { closest: () => null, getAttribute: (name: string) => (name === "data-footnotes" ? drawn : null), classList: { contains: (c: string) => c === look } };
    expect(footnotesAtFoot({ dom: dom as unknown as Element, state })).toBe(want);
  });
});
