// @vitest-environment jsdom
// The numbers the editor draws come from the counters and citations
// plugins, as attributes on the drawn nodes; these are the numbers the
// compiled PDF of the same document must show.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { compileFixturePhrases, referencePhrases, referencesFixture, shownNumbers, type ShownNumbers } from "../export/fixtures";
import { onToasts, type Toast } from "../notices/notices";
import { EditorCore } from "./editorCore";
import { citationsKey, countersKey, renumberMeta } from "./numberingPlugins";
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
