// @vitest-environment jsdom
// The numbers the editor draws come from the counters and citations
// plugins, as attributes on the drawn nodes; these are the numbers the
// compiled PDF of the same document must show.
import { afterEach, describe, expect, it } from "vitest";
import { DOMParser as PMDOMParser, Fragment, type Node as PMNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { compileFixturePhrases, referencePhrases, referencesFixture, shownNumbers, type ShownNumbers } from "../export/fixtures";
import { onToasts, type Toast } from "../notices/notices";
import { EditorCore } from "./editorCore";
import { citationsKey, countersKey, goToReference, keepBibliographyKey, pageTargets, referencePagesMeta, renumberMeta } from "./numberingPlugins";
import { NodeSelection } from "prosemirror-state";
import { zeroCounters } from "../document/numbering";
import { formatEntry } from "../document/citations";

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
  document.body.innerHTML = "";
});

/// The application's editor on a document, drawn into the page.
function drawn(doc: PMNode): { core: EditorCore; view: EditorView } {
  const core = new EditorCore({ doc });
  const place = document.createElement("div");
  document.body.append(place);
  const view = new EditorView(place, { state: core.state, dispatchTransaction: (tr) => core.apply(tr) });
  core.attach(view);
  views.push(view);
  return { core, view };
}

/// What the drawn page shows, read from its elements.
function readDrawn(view: EditorView): ShownNumbers {
  const all = (selector: string) => Array.from(view.dom.querySelectorAll<HTMLElement>(selector));
  // The reference list is not drawn as a list yet: its order is the plugin's.
  const { listed, style } = citationsKey.getState(view.state)!.citations;
  return {
    headings: all(".doc-h[data-number]").map((el) => ({ number: el.dataset.number!, text: el.textContent ?? "" })),
    captions: all(".doc-caption-body[data-caption-number]").map((el) => ({ label: el.dataset.captionNumber!, text: el.textContent ?? "" })),
    refs: all(".doc-ref").map((el) => el.dataset.shown ?? ""),
    cites: all(".doc-cite").map((el) => el.dataset.label ?? ""),
    listed: listed.map(({ entry }, i) => ({ number: String(i + 1), names: formatEntry(entry, style)[0].text.replace(/[\u2066-\u2069]/g, "").trim() })),
  };
}

const n = schema.nodes;
const text = (t: string) => schema.text(t);

describe("the numbers the editor draws", () => {
  it("are those the compiled references document must show", () => {
    const { view } = drawn(referencesFixture());
    const shown = readDrawn(view);
    expect(shown).toEqual({
      headings: [{ number: "1", text: "Introduction" }, { number: "2", text: "Background" }, { number: "3", text: "Methods" }],
      captions: [{ label: "Figure 1: ", text: "A drawn square" }],
      refs: ["1", "3", "1"],
      cites: ["[3]", "[1]", "[2]"],
      listed: [
        { number: "1", names: "B. Brennick and C. van Dorn." },
        { number: "2", names: "D. Cordova." },
        { number: "3", names: "A. Halvek." },
      ],
    });
    expect(referencePhrases(shown)).toEqual(compileFixturePhrases().references);
  });

  it("mark a reference to an unnumbered figure as missing, saying why", () => {
    const doc = n.doc.create(null, [
      n.figure.create({ tikz: "\\draw (0,0)--(1,0);", drawing: true, numbered: false, label: "fig:plain" }, n.caption.create(null, text("Plain"))),
      n.paragraph.create(null, [text("See "), n.ref.create({ target: "fig:plain" })]),
    ]);
    const el = drawn(doc).view.dom.querySelector<HTMLElement>(".doc-ref")!;
    expect(el.dataset.shown).toBe("??");
    expect(el.classList.contains("missing")).toBe(true);
    expect(el.title).toBe("“fig:plain” is on a caption without a number: number it to show one here.");
  });

  it("follow a section put in before, and keep their places while text is typed", () => {
    const { core, view } = drawn(referencesFixture());
    core.apply(core.state.tr.insert(0, n.heading.create({ level: 2 }, text("Preface"))));
    expect(readDrawn(view).refs).toEqual(["2", "4", "1"]);
    const before = countersKey.getState(core.state)!;
    // Typing in a Standard paragraph keeps the numbers, mapped.
    const at = core.state.doc.child(0).nodeSize + core.state.doc.child(1).nodeSize + 2;
    core.apply(core.state.tr.insertText("Indeed, ", at));
    expect(countersKey.getState(core.state)!.counters.entries.length).toBe(before.counters.entries.length);
    expect(readDrawn(view)).toMatchObject({ refs: ["2", "4", "1"], cites: ["[3]", "[1]", "[2]"] });
  });

  it("renumber when a footnote goes with the text around it", () => {
    const doc = n.doc.create(null, [
      n.paragraph.create(null, [text("a"), n.footnote.create(null, text("one")), text("b"), n.footnote.create(null, text("two"))]),
    ]);
    const { core, view } = drawn(doc);
    const numbers = () => Array.from(view.dom.querySelectorAll<HTMLElement>(".inset-footnote")).map((el) => el.dataset.number);
    expect(numbers()).toEqual(["1", "2"]);
    const first = core.state.doc.child(0).child(1);
    core.apply(core.state.tr.delete(1, 2 + first.nodeSize));
    expect(numbers()).toEqual(["1"]);
  });

  it("count on from starting values a transaction brings", () => {
    const { core, view } = drawn(referencesFixture());
    core.apply(core.state.tr.setMeta(renumberMeta, { ...zeroCounters(), sections: [0, 0, 4, 0, 0, 0, 0] }));
    expect(readDrawn(view).headings.map((h) => h.number)).toEqual(["5", "6", "7"]);
  });

  it("say when references lose their number, with Undo", () => {
    const seen: Toast[][] = [];
    const stop = onToasts((list) => seen.push([...list]));
    try {
      const { core, view } = drawn(referencesFixture());
      // Select from the first heading through the Methods heading: both labels go.
      const methods = core.state.doc.child(0).nodeSize + core.state.doc.child(1).nodeSize + core.state.doc.child(2).nodeSize + core.state.doc.child(3).nodeSize;
      core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 1)).delete(0, methods));
      const last = seen[seen.length - 1];
      const notice = last[last.length - 1];
      expect(notice.text).toBe("2 cross-references no longer have a number to show.");
      expect(notice.action?.label).toBe("Undo");
      notice.action!.onChoose();
      expect(readDrawn(view).refs).toEqual(["1", "3", "1"]);
    } finally {
      stop();
    }
  });
});

/// The last notice shown while `body` runs.
function lastNotice(body: () => void): Toast | undefined {
  let last: Toast | undefined;
  const stop = onToasts((list) => (last = list[list.length - 1]));
  try {
    body();
  } finally {
    stop();
  }
  return last;
}

describe("page references", () => {
  // A section on one page, a reference of each kind to it, and a section after them.
  const pagesDoc = () =>
    n.doc.create(null, [
      n.heading.create({ layout: "Section", level: 2, label: "sec:a" }, text("Alpha")),
      n.paragraph.create(null, [
        n.ref.create({ target: "sec:a", kind: "pageref" }),
        text(" "),
        n.ref.create({ target: "sec:a", kind: "vpageref" }),
        text(" "),
        n.ref.create({ target: "sec:a", kind: "ref" }),
        text(" "),
        n.ref.create({ target: "sec:none", kind: "pageref" }),
      ]),
      n.heading.create({ layout: "Section", level: 2, label: "sec:b" }, text("Beta")),
    ]);
  const refs = (view: EditorView) => Array.from(view.dom.querySelectorAll<HTMLElement>(".doc-ref"), (el) => el.dataset.shown);

  // Positions in the document above: the section at 0, the paragraph's
  // references at 8 (pageref), 10 (vpageref), 12 (ref) and 14 (pageref to nothing).
  it("show ?? until the pages are told, then the target's page and where it lies; a reference by number is not asked a page", () => {
    const { core, view } = drawn(pagesDoc());
    expect(refs(view)).toEqual(["??", "??", "1", "??"]);
    // The target, and the reference that says where the target lies from it.
    expect(pageTargets(core.state)).toEqual([0, 10]);
    core.apply(core.state.tr.setMeta(referencePagesMeta, new Map([[0, 3], [10, 2]])));
    expect(refs(view)).toEqual(["3", "on the next page", "1", "??"]);
  });

  it("keep the told pages through typing and through a change that counts anew, until told again", () => {
    const { core, view } = drawn(pagesDoc());
    core.apply(core.state.tr.setMeta(referencePagesMeta, new Map([[0, 2], [10, 2]])));
    core.apply(core.state.tr.insertText("Ab", 1));
    expect(refs(view)).toEqual(["2", "on this page", "1", "??"]);
    // A section put in before moves the target and the references; their pages go with them.
    core.apply(core.state.tr.insert(0, n.heading.create({ layout: "Section", level: 2 }, text("Preface"))));
    expect(refs(view)).toEqual(["2", "on this page", "2", "??"]);
    const shift = core.state.doc.child(0).nodeSize;
    const asked = pageTargets(core.state);
    expect(asked).toEqual([shift, shift + 12]);
    core.apply(core.state.tr.setMeta(referencePagesMeta, new Map([[asked[0], 5], [asked[1], 6]])));
    expect(refs(view)).toEqual(["5", "on the previous page", "2", "??"]);
  });
});

describe("theorem-like paragraphs", () => {
  it("draw their label, continue a group without one, and mark a proof's last formula", () => {
    const doc = n.doc.create(null, [
      n.paragraph.create({ layout: "Theorem", title: "Fundamental" }, text("Every integer.")),
      n.math_display.create({ tex: "n=\\prod p" }),
      n.paragraph.create({ layout: "Theorem" }, text("Unique.")),
      n.paragraph.create({ layout: "Lemma" }, text("Small.")),
      n.paragraph.create({ layout: "Proof" }, text("By induction.")),
      n.math_display.create({ tex: "n=ab" }),
      n.paragraph.create({ layout: "Theorem" }, text("משפט בעברית")),
    ]);
    const dom = drawn(doc).view.dom;
    const blocks = Array.from(dom.children) as HTMLElement[];
    expect(blocks.map((el) => el.dataset.reasoningLabel ?? null)).toEqual(["Theorem 1 (Fundamental).", null, null, "Lemma 2.", "Proof.", null, "משפט 3."]);
    expect(blocks.map((el) => el.className.includes("reasoning-cont") || el.className.includes("proof-end") ? el.className.match(/reasoning-cont|proof-end/)![0] : null))
      .toEqual([null, null, "reasoning-cont", null, null, "proof-end", null]);
  });
});

describe("following a reference", () => {
  it("moves the caret to its target, and not for a label that has none", () => {
    const { core, view } = drawn(referencesFixture());
    const refs: PMNode[] = [];
    core.state.doc.descendants((node) => void (node.type.name === "ref" && refs.push(node)));
    expect(goToReference(view, refs[1])).toBe(true);
    expect(core.state.selection.$from.parent.textContent).toBe("Methods");
    expect(goToReference(view, n.ref.create({ target: "nowhere" }))).toBe(false);
  });

  it("takes a click only with the held key", () => {
    const { core, view } = drawn(referencesFixture());
    const click = countersKey.get(core.state)!.props.handleClickOn!;
    const ref = n.ref.create({ target: "sec:methods" });
    expect(click.call(countersKey.get(core.state)!, view, 0, ref, 0, new MouseEvent("click"), true)).toBe(false);
    expect(click.call(countersKey.get(core.state)!, view, 0, ref, 0, new MouseEvent("click", { ctrlKey: true }), true)).toBe(true);
  });
});

describe("keeping the reference list", () => {
  const withList = () => referencesFixture().copy(referencesFixture().content.append(Fragment.from(n.paragraph.create(null, text("After.")))));
  const key = (key: string, repeat = false) => new KeyboardEvent("keydown", { key, repeat });

  it("selects the list on Backspace after it and Delete before it, and a held key leaves it", () => {
    const { core, view } = drawn(withList());
    const after = core.state.doc.content.size - "After.".length - 1;
    core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, after)));
    expect(keepBibliographyKey(view, key("Backspace"))).toBe(true);
    expect((core.state.selection as NodeSelection).node.type.name).toBe("bibliography");
    expect(keepBibliographyKey(view, key("Backspace", true))).toBe(true);
    expect((core.state.selection as NodeSelection).node.type.name).toBe("bibliography");
    // The paragraph before the list: Delete at its end.
    const before = core.state.doc.child(core.state.doc.childCount - 3);
    let end = 0;
    core.state.doc.forEach((node, pos) => void (node === before && (end = pos + node.nodeSize - 1)));
    core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, end)));
    expect(keepBibliographyKey(view, key("Delete"))).toBe(true);
    expect((core.state.selection as NodeSelection).node.type.name).toBe("bibliography");
    expect(keepBibliographyKey(view, key("x"))).toBe(false);
  });

  it("says what went when the selected list is removed, and Undo brings it back", () => {
    const { core } = drawn(withList());
    let at = 0;
    core.state.doc.forEach((node, pos) => void (node.type.name === "bibliography" && (at = pos)));
    core.apply(core.state.tr.setSelection(NodeSelection.create(core.state.doc, at)));
    const notice = lastNotice(() => core.apply(core.state.tr.deleteSelection()));
    expect(notice?.text).toBe("Removed the reference list and its entries: 3.");
    notice!.action!.onChoose();
    expect(core.state.doc.child(at === 0 ? 0 : core.state.doc.childCount - 2).type.name).toBe("bibliography");
  });

  it("drops a pasted list when the document has one", () => {
    const { core, view } = drawn(withList());
    core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 2)));
    // jsdom has no clipboard events: the pasted content goes through the
    // view's paste transforms as a paste would.
    const el = document.createElement("div");
    el.innerHTML = '<p>pasted</p><div class="inset inset-bibliography"><div class="inset-body">@book{x, title={X}}</div></div>';
    let slice = PMDOMParser.fromSchema(schema).parseSlice(el);
    view.someProp("transformPasted", (f) => void (slice = f(slice, view, false)));
    core.apply(core.state.tr.replaceSelection(slice));
    let lists = 0;
    core.state.doc.descendants((node) => void (node.type.name === "bibliography" && lists++));
    expect(lists).toBe(1);
    expect(core.state.doc.textContent).toContain("pasted");
  });
});

describe("contents entries in the editor", () => {
  const entry = (t: string) => n.contentsentry.create({ text: t, layout: "Subsection" });

  it("step consecutive entries in, and show each one's text and hover", () => {
    const doc = n.doc.create(null, [n.paragraph.create(null, [entry("One"), entry("Two"), entry("Three"), text(" x "), entry("Four")])]);
    const spans = Array.from(drawn(doc).view.dom.querySelectorAll<HTMLElement>(".doc-tocentry"));
    expect(spans.map((s) => s.style.getPropertyValue("--toc-step") || null)).toEqual([null, "1", "2", null]);
    expect(spans.map((s) => s.textContent)).toEqual(["One", "Two", "Three", "Four"]);
    expect(spans[0].title).toBe("One — in the contents as a subsection, and not printed here");
    expect(spans[0].getAttribute("contenteditable")).toBe("false");
  });

  it("move an entry that a change puts in a heading out of it", () => {
    const doc = n.doc.create(null, [n.heading.create({ level: 2 }, text("Head")), n.paragraph.create(null, text("body"))]);
    const { core } = drawn(doc);
    core.apply(core.state.tr.insert(3, entry("Row")));
    expect(core.state.doc.child(0).childCount).toBe(1);
    expect(core.state.doc.child(1).firstChild!.type.name).toBe("contentsentry");
  });

  it("move an entry out of a heading that the paragraph holding it is joined into", () => {
    const doc = n.doc.create(null, [n.heading.create({ level: 2 }, text("Head")), n.paragraph.create(null, [entry("Row"), text("body")])]);
    const { core } = drawn(doc);
    core.apply(core.state.tr.join(6));
    expect(core.state.doc.child(0).textContent).toBe("Headbody");
    expect(core.state.doc.child(0).childCount).toBe(1);
    expect(core.state.doc.child(1).firstChild!.type.name).toBe("contentsentry");
  });

  it("open an entry's field on a double click", () => {
    const doc = n.doc.create(null, [n.paragraph.create(null, [text("a"), entry("Row")])]);
    const { core, view } = drawn(doc);
    const heard: unknown[] = [];
    const listen = (e: Event) => heard.push((e as CustomEvent).detail);
    window.addEventListener("tessarel-contents-entry", listen);
    try {
      const plugin = countersKey.get(core.state)!;
      expect(plugin.props.handleDoubleClickOn!.call(plugin, view, 2, core.state.doc.nodeAt(2)!, 2, new MouseEvent("dblclick"), true)).toBe(true);
    } finally {
      window.removeEventListener("tessarel-contents-entry", listen);
    }
    expect(heard).toEqual([{ pos: 2 }]);
  });
});

describe("the reference list as drawn", () => {
  const rows = (view: EditorView) =>
    Array.from(view.dom.querySelectorAll<HTMLElement>(".doc-bibliography p")).map((p) => p.textContent!.replace(/[\u2066-\u2069]/g, ""));

  it("lists the cited entries with their numbers, and follows the citations", () => {
    const { core, view } = drawn(referencesFixture());
    expect(rows(view)).toEqual([
      "[1] B. Brennick and C. van Dorn. Zeta Values. Lowland Press, Leiden, 2002.",
      "[2] D. Cordova. Sums of Squares. In Proceedings of the Sums Meeting, pp. 10–20, 1988.",
      "[3] A. Halvek. On Counting Primes. Annals of Counting, 3:1–9, 1907.",
    ]);
    expect(view.dom.querySelector(".doc-bibliography em")?.textContent).toBe("Proceedings of the Sums Meeting");
    // Citing nothing but Halvek leaves one entry, numbered 1.
    const cites: number[] = [];
    core.state.doc.descendants((node, pos) => void (node.type.name === "cite" && cites.push(pos)));
    const tr = core.state.tr;
    for (const pos of cites.slice(1).reverse()) tr.delete(pos, pos + 1);
    core.apply(tr);
    expect(rows(view)).toEqual(["[1] A. Halvek. On Counting Primes. Annals of Counting, 3:1–9, 1907."]);
  });

  it("says so when nothing is cited", () => {
    const doc = n.doc.create(null, [n.paragraph.create(null, text("No citations.")), n.bibliography.create(null, text("@book{k, title={T}}"))]);
    expect(rows(drawn(doc).view)).toEqual(["Nothing is cited yet, so nothing is listed."]);
  });
});

describe("contents lists", () => {
  it("receive the headings within the contents depth, or the floats they list", () => {
    const doc = n.doc.create({ listDepth: 3 }, [
      n.contents.create(),
      n.contents.create({ of: "figures" }),
      n.heading.create({ level: 2 }, text("One")),
      n.heading.create({ level: 3 }, text("Sub")),
      n.heading.create({ level: 4 }, text("Too deep")),
      n.figure.create({ tikz: "\\draw (0,0)--(1,0);", drawing: true }, n.caption.create(null, text("Line"))),
    ]);
    const { core } = drawn(doc);
    const decorations = countersKey.getState(core.state)!.decorations;
    const listed = (pos: number) =>
      decorations.find(pos, pos + 1).filter((d) => d.from === pos).flatMap((d) => ((d as unknown as { spec: { contents?: { text: string; number: string | null }[] } }).spec.contents ?? []))
        .map((e) => `${e.number} ${e.text}`);
    expect(listed(0)).toEqual(["1 One", "1.1 Sub"]);
    expect(listed(1)).toEqual(["1 Line"]);
  });
});

describe("numbers kept across a change without counting anew", () => {
  // Each change is applied to the editor, whose plugins map their numbers
  // when the change leaves every counted node alone; what the editor then
  // draws must be what an editor opened on the changed document draws.
  const para = (s: string, layout = "Standard") => n.paragraph.create({ layout }, text(s));
  const base = () => n.doc.create(null, [
    n.heading.create({ level: 2, label: "sec:a" }, text("Alpha")),
    para("Plain one."),
    para("First claim.", "Theorem"),
    para("Between."),
    para("Second claim.", "Theorem"),
    n.paragraph.create({ layout: "Standard" }, [text("See "), n.ref.create({ target: "sec:b" }), text(" and "), n.cite.create({ keys: "halvek" })]),
    n.heading.create({ level: 2, label: "sec:b" }, text("Beta")),
    n.paragraph.create({ layout: "Standard" }, [text("Noted"), n.footnote.create(null, text("a note")), text(".")]),
    para("Guessed.", "Guess"),
    n.contents.create(),
    n.bibliography.create(null, text("@book{halvek, author={A. Halvek}, title={On Counting Primes}, year={1907}}\n@book{brennick, author={B. Brennick}, title={Zeta Values}, year={2002}}")),
  ]);
  // The start of top-level block i, and of the text inside it.
  const at = (doc: PMNode, i: number) => {
    let pos = 0;
    for (let k = 0; k < i; k++) pos += doc.child(k).nodeSize;
    return pos;
  };
  const macros = (s: string) => n.macros.create(null, text(s));
  const cases: { name: string; doc?: () => PMNode; change: (core: EditorCore) => void }[] = [
    { name: "Enter in a plain paragraph", change: (c) => c.apply(c.state.tr.split(at(c.state.doc, 1) + 6)) },
    { name: "a letter typed at the start of a plain paragraph", change: (c) => c.apply(c.state.tr.insertText("x", at(c.state.doc, 1) + 1)) },
    { name: "Enter in a theorem, whose new half continues it", change: (c) => c.apply(c.state.tr.split(at(c.state.doc, 2) + 6)) },
    { name: "the paragraph between two theorems removed", change: (c) => c.apply(c.state.tr.delete(at(c.state.doc, 3), at(c.state.doc, 4))) },
    { name: "a plain paragraph put between a theorem and its continuation", doc: () => n.doc.create(null, [para("Claim.", "Theorem"), para("Goes on.", "Theorem")]),
      change: (c) => c.apply(c.state.tr.insert(at(c.state.doc, 1), para("Wedged."))) },
    { name: "a plain paragraph put between formulas that a theorem continues past",
      doc: () => n.doc.create(null, [para("Claim.", "Theorem"), n.math_display.create({ tex: "x", numbered: true }), n.math_display.create({ tex: "y", numbered: true }), para("Goes on.", "Theorem")]),
      change: (c) => c.apply(c.state.tr.insert(at(c.state.doc, 2), para("Wedged."))) },
    { name: "a plain paragraph put inside a group of subequations",
      doc: () => n.doc.create(null, [para("Before."), ...["a", "b"].map((tex) => n.math_display.create({ tex, numbered: true, subequations: { group: "g", label: null } })), para("After.")]),
      change: (c) => c.apply(c.state.tr.insert(at(c.state.doc, 2), para("Wedged."))) },
    { name: "Enter in a plain paragraph beside a heading and a formula",
      doc: () => n.doc.create(null, [n.heading.create({ level: 2 }, text("Alpha")), para("Plain words."), n.math_display.create({ tex: "x", numbered: true })]),
      change: (c) => c.apply(c.state.tr.split(at(c.state.doc, 1) + 6)) },
    { name: "a plain paragraph turned into a theorem", change: (c) => c.apply(c.state.tr.setNodeAttribute(at(c.state.doc, 1), "layout", "Lemma")) },
    { name: "a heading's text typed in", change: (c) => c.apply(c.state.tr.insertText("er", at(c.state.doc, 6) + 5)) },
    { name: "the paragraph holding the footnote removed", change: (c) => c.apply(c.state.tr.delete(at(c.state.doc, 7), at(c.state.doc, 8))) },
    { name: "the paragraph holding the reference and the citation removed", change: (c) => c.apply(c.state.tr.delete(at(c.state.doc, 5), at(c.state.doc, 6))) },
    { name: "a theorem kind declared in a macros block", change: (c) => c.apply(c.state.tr.insert(0, macros("\\newtheorem{guess}{Guess}"))) },
    { name: "a plain paragraph after the declared kind split", change: (c) => {
      c.apply(c.state.tr.insert(0, macros("\\newtheorem{guess}{Guess}")));
      c.apply(c.state.tr.insert(at(c.state.doc, 10), para("After it.")));
      c.apply(c.state.tr.split(at(c.state.doc, 10) + 3));
    } },
    { name: "the paragraph holding the reference replaced by its equal", change: (c) => c.apply(c.state.tr.replaceWith(at(c.state.doc, 5), at(c.state.doc, 6), c.state.doc.child(5))) },
    { name: "Enter at the end of a heading", change: (c) => c.apply(c.state.tr.split(at(c.state.doc, 1) - 1)) },
    { name: "the numbering depth changed", change: (c) => c.apply(c.state.tr.setDocAttribute("numberDepth", 1)) },
  ];
  const shown = (view: EditorView) => view.dom.innerHTML;
  it.each(cases)("draw as counted afresh after $name", ({ doc, change }) => {
    const { core, view } = drawn((doc ?? base)());
    change(core);
    const fresh = drawn(core.state.doc).view;
    expect(shown(view)).toBe(shown(fresh));
    expect(countersKey.getState(core.state)!.counters.entries).toEqual(countersKey.getState(fresh.state)!.counters.entries);
    expect(citationsKey.getState(core.state)!.citations.number).toEqual(citationsKey.getState(fresh.state)!.citations.number);
  });
});
