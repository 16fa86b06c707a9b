// Figures for the counters on a long document, without a browser: the
// counters plugin's own time for one key, beside a full count of the same
// document (the numbers and their decorations), in the same run.
//   npx vitest bench --run src/editor/editing/numbering.bench.ts
import { bench, describe } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { history } from "prosemirror-history";
import { schema } from "../document/schema";
import { countNumbers, zeroCounters } from "../document/numbering";
import { counterDecorations, countersPlugin, type CountersPluginState } from "./numberingPlugins";

const n = schema.nodes;
const text = (t: string) => schema.text(t);

// About 300 pages of ten paragraphs: a section every five pages, an
// equation, a figure, a footnote and a reference on every page.
function longDocument(pages: number): PMNode {
  const blocks: PMNode[] = [];
  for (let p = 0; p < pages; p++) {
    if (p % 5 === 0) blocks.push(n.heading.create({ level: 2, label: `sec:${p}` }, text(`Section ${p / 5 + 1}`)));
    for (let i = 0; i < 10; i++) {
      const words = text(`Line one of paragraph ${i} on page ${p}, then a second line and a third of plain words.`);
      if (i === 3) blocks.push(n.paragraph.create(null, [words, n.footnote.create(null, text(`A note on page ${p}.`))]));
      else if (i === 6) blocks.push(n.paragraph.create(null, [words, n.ref.create({ target: `eq:${p}` })]));
      else blocks.push(n.paragraph.create(null, words));
      if (i === 4) blocks.push(n.math_display.create({ tex: "a^2+b^2=c^2", numbered: true, label: `eq:${p}` }));
      if (i === 8) blocks.push(n.figure.create({ label: `fig:${p}` }, n.caption.create(null, text(`Figure of page ${p}`))));
    }
  }
  return n.doc.create(null, blocks);
}

const plugin = countersPlugin(zeroCounters());
const state = EditorState.create({ doc: longDocument(300), plugins: [history(), plugin] });
const value = plugin.getState(state) as CountersPluginState;
// The plugin's apply alone, on a transaction and the state it makes (made once, outside the timing).
const keyed = (tr: Transaction) => {
  const after = state.apply(tr);
  return () => void plugin.spec.state!.apply(tr, value, state, after);
};

// The caret in the first plain paragraph, far from anything numbered:
// block 0 is the heading, blocks 1 and 2 plain paragraphs.
const second = state.doc.child(0).nodeSize + state.doc.child(1).nodeSize;
const letter = keyed(state.tr.insertText("x", second + 10));
const enter = keyed(state.tr.split(second + 10));
const inHeading = keyed(state.tr.insertText("x", 3));

// Long enough, after a warm-up, that the compiler's first passes do not count.
const timed = { time: 2000, warmupTime: 1000, warmupIterations: 20 };

describe(`the counters on 300 pages (${value.counters.entries.length} numbered things)`, () => {
  bench("a letter in a plain paragraph: the counters' own time", letter, timed);
  bench("Enter in a plain paragraph: the counters' own time", enter, timed);
  bench("a letter in a heading (its texts read anew, its numbers kept): the counters' own time", inHeading, timed);
  bench("a full count: numbers and their decorations", () => {
    const counters = countNumbers(state.doc, zeroCounters());
    counterDecorations(state.doc, counters);
  }, timed);
});
