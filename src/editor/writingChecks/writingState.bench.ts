// Figures for the proofing state on a long document, without a browser:
// carrying a long document's issues along one key, with the checker's
// answers already in.
//   npx vitest bench --run src/editor/writingChecks/writingState.bench.ts
import { bench, describe } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { schema } from "../document/schema";
import type { Answer, Issue } from "./issue";
import { applyWriting, initialWritingState, writingKey, type WritingState } from "./writingState";
import { blockTextOf } from "./blocks";

const n = schema.nodes;
const text = (t: string) => schema.text(t);

// About 300 pages of ten paragraphs and a short list, with misspelt words
// in one paragraph of three, as a technical text has them.
function longDocument(pages: number): PMNode {
  const blocks: PMNode[] = [];
  for (let p = 0; p < pages; p++) {
    for (let i = 0; i < 10; i++) blocks.push(n.paragraph.create(null, text(`Line one of paragraf ${i} on page ${p}, then a secnd line and a third of plain words.`)));
    const item = (t: string) => n.list_item.create(null, n.paragraph.create(null, text(t)));
    blocks.push(n.bullet_list.create(null, [item(`An itme of page ${p}.`), item("Another item.")]));
  }
  return n.doc.create(null, blocks);
}

// An answer for every third textblock: its misspelt words flagged.
function answersOf(doc: PMNode): Answer[] {
  const answers: Answer[] = [];
  let k = 0;
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    if (k++ % 3 !== 0) return false;
    const body = blockTextOf(node);
    const issues: Issue[] = [];
    for (const word of ["paragraf", "secnd", "itme"]) {
      const at = body.indexOf(word);
      if (at < 0) continue;
      issues.push({ from: pos + 1 + at, to: pos + 1 + at + word.length, message: "Possible spelling mistake.", kind: "spelling", suggestions: [word.slice(0, 3)], text: body, phrase: word });
    }
    answers.push({ pos, node, issues });
    return false;
  });
  return answers;
}

const base = EditorState.create({ doc: longDocument(300) });
const answered = base.tr.setMeta(writingKey, answersOf(base.doc));
const value: WritingState = applyWriting(answered, initialWritingState(base.doc, true));
const state = base.apply(answered);
const issueCount = [...value.byBlock.values()].reduce((sum, list) => sum + list.length, 0);

// The apply alone, on a transaction made once outside the timing.
const keyed = (tr: Transaction) => () => void applyWriting(tr, value);
const blockStart = (index: number) => {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += state.doc.child(i).nodeSize;
  return pos;
};
const onPage = (page: number) => blockStart(page * 11 + 1) + 12;

const timed = { time: 2000, warmupTime: 1000, warmupIterations: 20 };

describe(`the proofing state on 300 pages (${value.byBlock.size} blocks holding ${issueCount} issues)`, () => {
  bench("a letter on page 1", keyed(state.tr.insertText("x", onPage(0))), timed);
  bench("Enter on page 1", keyed(state.tr.split(onPage(0))), timed);
  bench("a letter on page 150", keyed(state.tr.insertText("x", onPage(150))), timed);
  bench("a letter in a flagged paragraph on page 1", keyed(state.tr.insertText("x", blockStart(0) + 12)), timed);
});
