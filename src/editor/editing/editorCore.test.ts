import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, Plugin, PluginKey, TextSelection, type Command } from "prosemirror-state";
import { toggleMark } from "prosemirror-commands";
import { undo, undoDepth } from "prosemirror-history";
import { schema } from "../document/schema";
import { EditorCore } from "./editorCore";
import { doc as docOf, p } from "../document/testDocuments";
import { formulaLinesMeta } from "../document/formulaSource";


/// A core with a listener counting snapshot refreshes and when they came.
function coreWith(doc: PMNode) {
  const core = new EditorCore({ doc });
  const refreshes: number[] = [];
  const start = Date.now();
  core.subscribe((e) => {
    if (e === "snapshot") refreshes.push(Date.now() - start);
  });
  return { core, refreshes };
}

function typeChar(core: EditorCore, ch = "a") {
  core.apply(core.state.tr.insertText(ch));
}

function putCaret(core: EditorCore, pos: number) {
  core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, pos)));
}

describe("status refresh timing", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("twenty keys at 50 ms refresh once, 300 ms after the last", () => {
    const { core, refreshes } = coreWith(docOf(p("")));
    for (let i = 0; i < 20; i++) {
      typeChar(core);
      vi.advanceTimersByTime(50);
    }
    expect(refreshes).toEqual([]);
    expect(core.snapshot.stats.characters).toBe(0);
    vi.advanceTimersByTime(250);
    expect(refreshes).toEqual([19 * 50 + 300]);
    expect(core.snapshot.stats.characters).toBe(20);
    vi.advanceTimersByTime(5000);
    expect(refreshes).toHaveLength(1);
  });

  it("typing that goes on refreshes every 1.5 s", () => {
    const { core, refreshes } = coreWith(docOf(p("")));
    for (let i = 0; i < 60; i++) {
      typeChar(core);
      vi.advanceTimersByTime(50);
    }
    vi.advanceTimersByTime(1000);
    expect(refreshes).toEqual([1500, 3000]);
  });

  it.each([
    ["a heading", schema.node("heading", { level: 1 }, [])],
    ["a quotation-layout paragraph", p("", { layout: "Quotation" })],
    ["a paragraph inside a box", schema.node("box", null, [p("")])],
  ])("typing in %s refreshes at once", (_name, block) => {
    const { core, refreshes } = coreWith(docOf(block));
    putCaret(core, block.type.name === "box" ? 2 : 1);
    refreshes.length = 0;
    typeChar(core);
    expect(refreshes).toEqual([0]);
  });

  it("typing in a Standard paragraph inside a quotation block waits", () => {
    const { core, refreshes } = coreWith(docOf(schema.node("blockquote", null, [p("")])));
    putCaret(core, 2);
    refreshes.length = 0;
    typeChar(core);
    expect(refreshes).toEqual([]);
    vi.advanceTimersByTime(300);
    expect(refreshes).toEqual([300]);
  });

  it("bold on a selection refreshes at once, dropping the pending typing refresh", () => {
    const { core, refreshes } = coreWith(docOf(p("")));
    typeChar(core, "w");
    typeChar(core, "x");
    vi.advanceTimersByTime(100);
    core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 1, 3)));
    refreshes.length = 0;
    expect(core.runCommand(toggleMark(schema.marks.strong))).toBe(true);
    expect(refreshes).toEqual([100]);
    expect(core.snapshot.active.strong).toBe(true);
    vi.advanceTimersByTime(2000);
    expect(refreshes).toHaveLength(1);
  });

  it("a new paragraph (Enter) refreshes at once", () => {
    const { core, refreshes } = coreWith(docOf(p("ab")));
    putCaret(core, 3);
    refreshes.length = 0;
    core.apply(core.state.tr.split(3));
    expect(refreshes).toEqual([0]);
  });
});

describe("dirtiness and history", () => {
  it("an equal-document transaction adds no undo step and leaves the document clean", () => {
    const core = new EditorCore({ doc: docOf(p("same")) });
    // Replace the text with the same text: the document changed by step but is equal.
    const sameAgain: Command = (state, dispatch) => {
      dispatch?.(state.tr.insertText("same", 1, 5));
      return true;
    };
    expect(core.runCommand(sameAgain)).toBe(true);
    expect(undoDepth(core.state)).toBe(0);
    expect(core.dirty).toBe(false);
  });

  it("undoing back to the saved state makes the document clean", () => {
    const core = new EditorCore({ doc: docOf(p("saved")) });
    putCaret(core, 6);
    core.apply(core.state.tr.insertText("!"));
    expect(core.dirty).toBe(true);
    expect(core.runCommand(undo)).toBe(true);
    expect(core.dirty).toBe(false);
  });

  it("typing the same text back makes it clean again without undo", () => {
    const core = new EditorCore({ doc: docOf(p("ab")) });
    core.apply(core.state.tr.delete(2, 3));
    expect(core.dirty).toBe(true);
    core.apply(core.state.tr.insertText("b", 2));
    expect(core.dirty).toBe(false);
  });

  it("a selection move alone never makes the document dirty", () => {
    const core = new EditorCore({ doc: docOf(p("ab")) });
    putCaret(core, 2);
    expect(core.dirty).toBe(false);
  });

  describe("the lines the program makes in a displayed formula", () => {
    const long = "a=b+c=d+e";
    const broken = "\\begin{aligned}a & =b+c=\\\\ & =d+e\\end{aligned}";
    const withFormula = () => docOf(p("x"), schema.nodes.math_display.create({ tex: long }));
    const posOf = (core: EditorCore) => { let at = -1; core.state.doc.forEach((n, off) => { if (n.type.name === "math_display") at = off; }); return at; };
    // What the node view commits when fitting a formula it is not being typed in.
    const fitLines = (core: EditorCore, tex: string) => {
      const pos = posOf(core);
      const node = core.state.doc.nodeAt(pos)!;
      core.apply(core.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, tex, autoBroken: true, brokenFor: 300 })
        .setMeta("addToHistory", false).setMeta(formulaLinesMeta, true));
    };

    it("leave a saved document saved, add no undo step, and are what the next save writes", () => {
      const core = new EditorCore({ doc: withFormula() });
      fitLines(core, broken);
      expect(core.dirty).toBe(false);
      expect(undoDepth(core.state)).toBe(0);
      expect(core.state.doc.nodeAt(posOf(core))!.attrs.tex).toBe(broken);
      // A later edit that is undone comes back to the document with its lines: saved.
      putCaret(core, 2);
      typeChar(core);
      expect(core.dirty).toBe(true);
      core.runCommand(undo);
      expect(core.dirty).toBe(false);
    });

    it("keep an unsaved document unsaved", () => {
      const core = new EditorCore({ doc: withFormula() });
      putCaret(core, 2);
      typeChar(core);
      fitLines(core, broken);
      expect(core.dirty).toBe(true);
    });
  });

  it("a change made while saving keeps the document dirty", () => {
    const core = new EditorCore({ doc: docOf(p("a")) });
    core.apply(core.state.tr.insertText("b", 2));
    const written = core.state.doc;
    core.apply(core.state.tr.insertText("c", 3));
    core.markSaved(written);
    expect(core.dirty).toBe(true);
    core.markSaved();
    expect(core.dirty).toBe(false);
  });

  it("replacing the document makes it the saved one and raises the nonce; a restored dirty one stays dirty", () => {
    const core = new EditorCore();
    const seen: PMNode[] = [];
    core.attach({ updateState: (s) => seen.push(s.doc) });
    const opened = docOf(p("opened"));
    core.replaceDocument(opened);
    expect([core.dirty, core.docNonce, core.snapshot.stats.words, seen.at(-1)]).toEqual([false, 1, 1, opened]);
    core.replaceDocument(docOf(p("unsaved work")), true);
    expect([core.dirty, core.docNonce]).toEqual([true, 2]);
    // Deleting everything must not make a never-saved document look saved.
    core.apply(core.state.tr.delete(1, core.state.doc.content.size - 1));
    expect(core.dirty).toBe(true);
  });

  it("refuses a transaction made from another state", () => {
    const core = new EditorCore({ doc: docOf(p("a")) });
    const stale = core.state.tr.insertText("x", 1);
    core.apply(core.state.tr.insertText("y", 1));
    expect(() => core.apply(stale)).toThrow(/current editor state/);
  });
});

describe("plugins a view adds", () => {
  it("join the current state and every later one, keep the document and selection, and leave again", () => {
    const core = new EditorCore({ doc: docOf(p("Hello world")) });
    putCaret(core, 3);
    const seen: EditorState[] = [];
    core.attach({ updateState: (s) => seen.push(s) });
    const key = new PluginKey<number>("added");
    const added = new Plugin<number>({ key, state: { init: () => 0, apply: (_tr, n) => n + 1 } });
    const remove = core.addPlugins([added]);
    expect(key.getState(core.state)).toBe(0);
    expect(core.state.doc.textContent).toBe("Hello world");
    expect(core.state.selection.from).toBe(3);
    expect(seen.at(-1)).toBe(core.state);
    typeChar(core);
    expect(key.getState(core.state)).toBe(1);
    core.replaceDocument(docOf(p("Other")));
    expect(key.getState(core.state)).toBe(0);
    remove();
    expect(key.getState(core.state)).toBeUndefined();
    expect(core.state.doc.textContent).toBe("Other");
  });
});

describe("editor direction", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("follows the document's language, re-read at most once a second while typing", () => {
    const { core } = coreWith(docOf(p("")));
    const turns: number[] = [];
    const start = Date.now();
    core.subscribe((e) => e === "direction" && turns.push(Date.now() - start));
    expect(core.direction).toBe("ltr");
    // The first key is read at once (nothing read for a second); Hebrew
    // letters typed after it wait for the next read a second later.
    typeChar(core, "a");
    for (let i = 0; i < 5; i++) {
      vi.advanceTimersByTime(50);
      typeChar(core, "ש");
    }
    expect(core.direction).toBe("ltr");
    vi.advanceTimersByTime(1000);
    expect([core.direction, turns]).toEqual(["rtl", [1000]]);
  });

  it("turns at most twice for ten transactions in one second that each change the language, on an injected clock", () => {
    let clock = 0;
    const due: { at: number; run: () => void }[] = [];
    const timers = {
      now: () => clock,
      setTimeout: (run: () => void, ms: number) => {
        const timer = { at: clock + ms, run };
        due.push(timer);
        return timer;
      },
      clearTimeout: (timer: unknown) => {
        const i = due.indexOf(timer as (typeof due)[number]);
        if (i >= 0) due.splice(i, 1);
      },
    };
    const advance = (ms: number) => {
      clock += ms;
      for (let timer = due.find((d) => d.at <= clock); timer; timer = due.find((d) => d.at <= clock)) {
        due.splice(due.indexOf(timer), 1);
        timer.run();
      }
    };
    const core = new EditorCore({ doc: docOf(p("start")), timers });
    const turns: number[] = [];
    core.subscribe((e) => e === "direction" && turns.push(clock));
    // Each transaction puts a word of the other script in place of the paragraph's text.
    for (let i = 0; i < 10; i++) {
      const size = core.state.doc.firstChild!.content.size;
      core.apply(core.state.tr.insertText(i % 2 === 0 ? "שלום" : "hello", 1, 1 + size));
      advance(100);
    }
    expect(turns.length).toBeLessThanOrEqual(2);
    advance(1000);
    expect(core.direction).toBe("ltr");
    expect(turns.length).toBeLessThanOrEqual(3);
  });

  it("takes the language setting at once when it changes", () => {
    const { core } = coreWith(docOf(p("english words")));
    core.apply(core.state.tr.setDocAttribute("docLanguage", "ar"));
    expect(core.direction).toBe("rtl");
  });
});
