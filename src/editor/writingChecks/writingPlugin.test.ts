// @vitest-environment jsdom
// The proofing plugin with real editor states, a stand-in view that applies
// what it is sent, scripted checkers and the test's own clock.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { TextScript } from "../language/letters";
import { schema } from "../document/schema";
import { checker } from "./checkers";
import type { Native } from "../native/bridge";
import type { Complaint } from "./issue";
import { applySuggestion, dropIgnored } from "./issueCommands";
import { addWord, loadUserWords } from "./userWords";
import { forgetIgnored, ignoreIssue, loadIgnored, rememberedCount } from "./ignored";
import { recheckAll, writingPlugin } from "./writingPlugin";
import { issuesAt, writingDecorationsFresh, writingIssues, writingStateOf } from "./writingState";
import { docOf, h, p } from "./testing";
import { onToasts } from "../notices/notices";

interface Call {
  language: TextScript;
  text: string;
  answer(complaints: Complaint[]): void;
  fail(): void;
}

// Complaints about each misspelt word of `text` ("recieved", "teh", "speling").
function misspelt(text: string): Complaint[] {
  const out: Complaint[] = [];
  for (const m of text.matchAll(/\b(recieved|teh|speling|שגיאהה)\b/gu)) {
    const from = [...text.slice(0, m.index)].length;
    out.push({ from, to: from + [...m[0]].length, message: "Did you mean to spell this differently?", kind: "Spelling", suggestions: ["x"] });
  }
  return out;
}

function setUp(doc: PMNode) {
  const calls: Call[] = [];
  const plugin = writingPlugin({
    enabled: true,
    checkerFor: (language) => (text) =>
      new Promise<Complaint[]>((resolve, reject) => calls.push({ language, text, answer: resolve, fail: () => reject(new Error("no")) })),
  });
  let state = EditorState.create({ doc, plugins: [plugin] });
  const view = {
    get state() {
      return state;
    },
    dispatch(tr: Transaction) {
      const prev = state;
      state = state.apply(tr);
      pluginView.update!(view as unknown as EditorView, prev);
    },
  };
  const pluginView = plugin.spec.view!(view as unknown as EditorView);
  const open = () => calls.filter((c) => !(c as { done?: boolean }).done);
  const settle = (c: Call, complaints = misspelt(c.text)) => {
    (c as { done?: boolean }).done = true;
    c.answer(complaints);
  };
  return {
    view: view as unknown as EditorView,
    calls,
    open,
    get state() {
      return state;
    },
    edit(make: (tr: Transaction) => Transaction) {
      view.dispatch(make(state.tr));
    },
    /// Opens another document in the same view, as the editor does.
    replace(next: PMNode) {
      const prev = state;
      state = EditorState.create({ doc: next, plugins: [plugin] });
      pluginView.update!(view as unknown as EditorView, prev);
    },
    /// Answers every open call with the complaints its text earns.
    async answerAll() {
      for (const c of open()) settle(c);
      await vi.advanceTimersByTimeAsync(0);
    },
    settle,
    underlined: () => writingIssues(state).flatMap((e) => e.issues.map((i) => state.doc.textBetween(i.from, i.to))),
    destroy: () => pluginView.destroy!(),
  };
}

let open: { destroy(): void }[] = [];
const make = (doc: PMNode) => {
  const e = setUp(doc);
  open.push(e);
  return e;
};

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  localStorage.clear();
  localStorage.setItem("tessarel.proofing.words", "[]");
  loadUserWords();
  forgetIgnored();
});
afterEach(() => {
  for (const e of open) e.destroy();
  open = [];
  vi.useRealTimers();
});

describe("when blocks are checked", () => {
  it("checks after the pause, applies the answers in one batch once typing rests, and sends only what changed", async () => {
    const e = make(docOf(h("Letters"), p("She recieved the letter."), p("It was teh end."), p("Nothing here.")));
    await vi.advanceTimersByTimeAsync(499);
    expect(e.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(e.calls.map((c) => c.text)).toEqual(["Letters", "Letters. She recieved the letter.", "She recieved the letter. It was teh end.", "It was teh end. Nothing here."]);
    await e.answerAll();
    expect(e.underlined()).toEqual([]);
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual(["recieved", "teh"]);

    // Typing in the second paragraph: its underline goes at once; the pass
    // sends that paragraph and, through its lead, the next one only.
    const at = e.state.doc.resolve(1).end() + 2 + "She recieved the letter".length;
    e.edit((tr) => tr.insertText(" today", at));
    expect(e.underlined()).toEqual(["teh"]);
    e.calls.length = 0;
    await vi.advanceTimersByTimeAsync(500);
    expect(e.calls.map((c) => c.text)).toEqual(["Letters. She recieved the letter today.", "She recieved the letter today. It was teh end."]);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual(["recieved", "teh"]);
    expect(writingDecorationsFresh(e.state).carried).toEqual(writingDecorationsFresh(e.state).fresh);
  });

  it("waits for 400 ms of rest after the last change before showing answers", async () => {
    const e = make(docOf(p("She recieved the letter."), p("Other words here.")));
    await vi.advanceTimersByTimeAsync(500);
    const end = e.state.doc.content.size - 1;
    e.edit((tr) => tr.insertText(" More", end));
    e.settle(e.calls[0]);
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual([]);
    await vi.advanceTimersByTimeAsync(150);
    expect(e.underlined()).toEqual(["recieved"]);
  });

  it("routes each block by its own language: Hebrew to the Hebrew checker, Arabic to none", async () => {
    const e = make(docOf(p("An English lead sentence."), p("הוא כתב מכתב ארוך מאוד"), p("كتب رسالة طويلة جدا")));
    await vi.advanceTimersByTimeAsync(500);
    expect(e.calls.map((c) => [c.language, c.text])).toEqual([
      ["en", "An English lead sentence."],
      ["he", "An English lead sentence. הוא כתב מכתב ארוך מאוד"],
      ["ar", "הוא כתב מכתב ארוך מאוד " + "كتب رسالة طويلة جدا"],
    ]);
    const native: Native = {
      isDesktop: true,
      invoke: vi.fn(async () => [] as never),
      invokeBytes: vi.fn(),
      listenNative: vi.fn(),
    } as unknown as Native;
    expect(await checker("ar", native)("كتب رسالة")).toEqual([]);
    addWord("Tessarel");
    await checker("he", native)("שלום");
    await checker("en", native)("Hello");
    expect(vi.mocked(native.invoke).mock.calls).toEqual([
      ["check_hebrew", { text: "שלום", words: ["Tessarel"] }],
      ["check_text", { text: "Hello", words: ["Tessarel"] }],
    ]);
  });

  it("keeps at most four checks in flight, rechecking all included", async () => {
    const doc = docOf(...Array.from({ length: 9 }, (_, i) => p(`Paragraph number ${i} recieved.`)));
    const e = make(doc);
    await vi.advanceTimersByTimeAsync(500);
    expect(e.open()).toHaveLength(4);
    e.settle(e.open()[0]);
    await vi.advanceTimersByTimeAsync(0);
    expect(e.open()).toHaveLength(4);
    expect(e.calls).toHaveLength(5);
    recheckAll(e.view);
    await vi.advanceTimersByTimeAsync(0);
    expect(e.open()).toHaveLength(4);
    while (e.open().length) {
      await e.answerAll();
      expect(e.open().length).toBeLessThanOrEqual(4);
    }
    // The first five, then the nine of the recheck, less the four that were
    // already queued afresh when it came.
    expect(e.calls.length).toBeGreaterThanOrEqual(9 + 4);
    await vi.advanceTimersByTimeAsync(1000);
    expect(e.underlined()).toHaveLength(9);
  });
});

describe("answers that come late", () => {
  it("drops an answer for a block edited meanwhile, and sends the new text", async () => {
    const e = make(docOf(p("She recieved the letter.")));
    await vi.advanceTimersByTimeAsync(500);
    const [first] = e.calls;
    e.edit((tr) => tr.insertText("Then ", 1));
    e.settle(first);
    await vi.advanceTimersByTimeAsync(1000);
    expect(e.underlined()).toEqual([]);
    expect(e.calls.map((c) => c.text)).toEqual(["She recieved the letter.", "Then She recieved the letter."]);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(400);
    expect(e.underlined()).toEqual(["recieved"]);
  });

  it("moves an answer with its block when a paragraph is inserted above, and keeps shown underlines there too", async () => {
    const e = make(docOf(p("She recieved the letter."), p("It was teh end.")));
    await vi.advanceTimersByTimeAsync(500);
    e.settle(e.calls[0]);
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual(["recieved"]);
    const second = e.calls[1];
    e.edit((tr) => tr.insert(0, p("A new first paragraph.")));
    e.settle(second);
    await vi.advanceTimersByTimeAsync(400);
    expect(e.underlined()).toEqual(["recieved", "teh"]);
    const shift = p("A new first paragraph.").nodeSize;
    expect(writingIssues(e.state).map((x) => x.pos)).toEqual([shift, shift + p("She recieved the letter.").nodeSize]);
    expect(writingDecorationsFresh(e.state).carried).toEqual(writingDecorationsFresh(e.state).fresh);
  });

  it("sends a block again at the next pass when its check failed, keeping its old underlines", async () => {
    const e = make(docOf(p("She recieved the letter."), p("Second block.")));
    await vi.advanceTimersByTimeAsync(500);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(250);
    e.edit((tr) => tr.insertText(" Yes.", e.state.doc.content.size - 1));
    await vi.advanceTimersByTimeAsync(500);
    const retry = e.open();
    expect(retry.map((c) => c.text)).toEqual(["She recieved the letter. Second block. Yes."]);
    retry[0].fail();
    (retry[0] as { done?: boolean }).done = true;
    await vi.advanceTimersByTimeAsync(0);
    e.edit((tr) => tr.insertText("A", 2));
    await vi.advanceTimersByTimeAsync(500);
    expect(e.open().map((c) => c.text)).toEqual(["SAhe recieved the letter.", "SAhe recieved the letter. Second block. Yes."]);
  });
});

describe("Hebrew spelling that could not be checked", () => {
  it("shows what came, tells the user once per document, and asks for those blocks again at the next edit", async () => {
    const shown: string[] = [];
    const stop = onToasts((list) => shown.splice(0, shown.length, ...list.map((n) => n.text)));
    const e = make(docOf(p("שגיאהה אחת כאן"), p("שגיאהה שנייה כאן"), p("She recieved it.")));
    await vi.advanceTimersByTimeAsync(500);
    const [first, second, english] = e.calls;
    // The misspelt word's every place in the text sent (Hebrew letters are
    // one character each).
    const hebrew = (text: string): Complaint[] =>
      [...text.matchAll(/שגיאהה/gu)].map((m) => ({ from: m.index, to: m.index + 6, message: "x", kind: "Spelling", suggestions: [] }));
    const unchecked = (c: Call) =>
      e.settle(c, { complaints: hebrew(c.text), spelling: "unchecked", reason: "the speller stopped answering" } as never);
    unchecked(first);
    unchecked(second);
    e.settle(english);
    await vi.advanceTimersByTimeAsync(1000);
    expect(e.underlined()).toEqual(["שגיאהה", "שגיאהה", "recieved"]);
    expect(shown.filter((text) => text.startsWith("Hebrew spelling"))).toEqual([
      "Hebrew spelling could not be checked here: the speller stopped answering.",
    ]);

    // An edit elsewhere: the two Hebrew blocks go again, the English one,
    // answered in full and unchanged, does not.
    e.edit((tr) => tr.insertText(" Yes.", e.state.doc.content.size - 1));
    await vi.advanceTimersByTimeAsync(500);
    expect(e.open().map((c) => c.text)).toEqual([
      "שגיאהה אחת כאן",
      "שגיאהה אחת כאן שגיאהה שנייה כאן",
      "שגיאהה שנייה כאן She recieved it. Yes.",
    ]);
    const again = e.open();
    unchecked(again[0]);
    e.settle(again[1]);
    e.settle(again[2]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown.filter((text) => text.startsWith("Hebrew spelling"))).toHaveLength(1);
    e.edit((tr) => tr.insertText("!", e.state.doc.content.size - 1));
    await vi.advanceTimersByTimeAsync(500);
    expect(e.open().map((c) => c.text)).toEqual(["שגיאהה אחת כאן", "שגיאהה שנייה כאן She recieved it. Yes.!"]);
    for (const c of e.open()) unchecked(c);
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown.filter((text) => text.startsWith("Hebrew spelling"))).toHaveLength(1);

    // Another document in the same view is told again.
    e.replace(docOf(p("שגיאהה בקובץ אחר")));
    await vi.advanceTimersByTimeAsync(500);
    for (const c of e.open()) unchecked(c);
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown.filter((text) => text.startsWith("Hebrew spelling"))).toHaveLength(2);
    stop();
  });
});

describe("the user's words and ignored issues", () => {
  it("stops flagging an added word at the next check, and hides an ignored issue everywhere", async () => {
    const e = make(docOf(p("She recieved teh letter."), p("It was teh end.")));
    await vi.advanceTimersByTimeAsync(500);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual(["recieved", "teh", "teh"]);
    const teh = issuesAt(e.state, 2 + "She recieved ".length).find((i) => i.phrase === "teh")!;
    ignoreIssue(teh);
    dropIgnored(e.view);
    expect(e.underlined()).toEqual(["recieved"]);
    expect(writingDecorationsFresh(e.state).carried).toEqual(writingDecorationsFresh(e.state).fresh);
    expect(JSON.parse(localStorage.getItem("tessarel.proofing.ignored")!)).toEqual(["spelling|Did you mean to spell this differently?|teh"]);

    addWord("RECIEVED");
    expect(JSON.parse(localStorage.getItem("tessarel.proofing.words")!)).toEqual(["RECIEVED"]);
    recheckAll(e.view);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(250);
    expect(e.underlined()).toEqual([]);

    // What a later start reads back; unreadable storage keeps what is known.
    forgetIgnored();
    localStorage.setItem("tessarel.proofing.ignored", JSON.stringify(["a|b|c", 3, "d|e|f"]));
    loadIgnored();
    expect(rememberedCount()).toBe(2);
    localStorage.setItem("tessarel.proofing.ignored", "{not json");
    loadIgnored();
    expect(rememberedCount()).toBe(2);
  });
});

describe("code blocks' titles and notes", () => {
  it("checks each field alone, marks the whole block, and a suggestion mends the field", async () => {
    const code = schema.node("code_block", { head: { title: "A speling title", note: "x" } }, [schema.text("let x = 1;")]);
    const e = make(docOf(p("Some text here."), code));
    await vi.advanceTimersByTimeAsync(500);
    expect(e.calls.map((c) => c.text)).toEqual(["A speling title", "Some text here."]);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(250);
    const at = p("Some text here.").nodeSize;
    const [issue] = writingIssues(e.state).find((x) => x.pos === at)!.issues;
    expect(issue).toMatchObject({ from: at, to: at + code.nodeSize, phrase: "speling", text: "A speling title", head: { field: "title", at: 2, length: 7 } });
    expect(writingDecorationsFresh(e.state).carried).toEqual([`${at}-${at + code.nodeSize}:writing-in-head writing-in-title`]);

    // Editing the program keeps the head's issues; a suggestion mends the title.
    e.edit((tr) => tr.insertText(" ", at + 1));
    expect(writingIssues(e.state)).toHaveLength(1);
    expect(applySuggestion(writingIssues(e.state)[0].issues[0], "spelling")(e.state, (tr) => e.edit(() => tr))).toBe(true);
    expect(e.state.doc.lastChild!.attrs.head.title).toBe("A spelling title");
    expect(writingIssues(e.state)).toEqual([]);
  });
});

describe("applying a suggestion", () => {
  it("replaces the range keeping the marks over it, and refuses an empty range", () => {
    const strong = schema.marks.strong ?? Object.values(schema.marks)[0];
    const doc = docOf(schema.node("paragraph", null, [schema.text("She "), schema.text("recieved", [strong.create()]), schema.text(" it.")]));
    let state = EditorState.create({ doc });
    const issue = { from: 5, to: 13, message: "m", kind: "spelling", suggestions: ["received"], text: "She recieved it.", phrase: "recieved" };
    expect(applySuggestion(issue, "received")(state, (tr) => (state = state.apply(tr)))).toBe(true);
    expect(state.doc.textContent).toBe("She received it.");
    expect(state.doc.nodeAt(5)!.marks.map((m) => m.type.name)).toEqual([strong.name]);
    expect(applySuggestion({ ...issue, to: 5 }, "x")(state)).toBe(false);
    expect(applySuggestion(issue, "")(state, (tr) => (state = state.apply(tr)))).toBe(true);
    expect(state.doc.textContent).toBe("She  it.");
  });
});

// A small random source the test can repeat.
function random(seed: number) {
  let s = seed >>> 0;
  return (n: number) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

describe("carried decorations", () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])("equal fresh ones after random edits (seed %i)", async (seed) => {
    const pick = random(seed);
    const words = ["recieved", "teh", "speling", "letter", "the", "and"];
    const sentence = () => Array.from({ length: 3 + pick(5) }, () => words[pick(words.length)]).join(" ") + ".";
    const e = make(docOf(h("A teh title"), ...Array.from({ length: 6 }, () => p(sentence()))));
    const edits: ((tr: Transaction) => Transaction)[] = [
      (tr) => tr.insertText(words[pick(words.length)] + " ", textPos(tr.doc)),
      (tr) => {
        const a = textPos(tr.doc);
        const $a = tr.doc.resolve(a);
        return tr.delete(a, Math.min($a.end(), a + 1 + pick(6)));
      },
      (tr) => tr.insert(blockStart(tr.doc), p(sentence())),
      (tr) => tr.split(textPos(tr.doc)),
      (tr) => {
        const at = blockStart(tr.doc);
        return at > 0 ? tr.join(at) : tr;
      },
      (tr) => {
        const at = blockStart(tr.doc);
        const node = tr.doc.nodeAt(at)!;
        return node.type.name === "paragraph" ? tr.setNodeMarkup(at, undefined, { ...node.attrs, align: pick(2) ? "center" : null }) : tr;
      },
      (tr) => tr.setSelection(TextSelection.create(tr.doc, textPos(tr.doc))),
    ];
    function textPos(doc: PMNode): number {
      const starts: number[] = [];
      doc.forEach((node, offset) => starts.push(offset));
      const i = pick(starts.length);
      const node = doc.child(i);
      return starts[i] + 1 + pick(node.content.size + 1);
    }
    function blockStart(doc: PMNode): number {
      const starts: number[] = [];
      doc.forEach((_node, offset) => starts.push(offset));
      return starts[pick(starts.length)];
    }
    for (let round = 0; round < 40; round++) {
      const n = 1 + pick(3);
      for (let k = 0; k < n; k++) {
        const which = pick(edits.length);
        e.edit(edits[which]);
        const { carried, fresh } = writingDecorationsFresh(e.state);
        expect(carried, `after edit ${which} of round ${round}`).toEqual(fresh);
      }
      if (pick(2)) await vi.advanceTimersByTimeAsync(500);
      // Answers come in any order, some after further edits.
      for (const c of e.open()) if (pick(3)) e.settle(c);
      await vi.advanceTimersByTimeAsync(pick(2) ? 400 : 100);
      const after = writingDecorationsFresh(e.state);
      expect(after.carried).toEqual(after.fresh);
    }
    // Once typing stops, every underline left covers a misspelt word.
    await vi.advanceTimersByTimeAsync(500);
    await e.answerAll();
    await vi.advanceTimersByTimeAsync(1000);
    expect(new Set(e.underlined())).toEqual(new Set(writingIssues(e.state).flatMap((x) => x.issues.map((i) => i.phrase))));
    expect(e.underlined().every((w) => ["recieved", "teh", "speling"].includes(w))).toBe(true);
    expect(writingStateOf(e.state).byBlock.size).toBeGreaterThan(0);
  });
});
