// Figures for the wrap decision on every keystroke, without a browser: a
// document of 100 pages (ten paragraphs of three lines a page) holding 50
// figures and table floats set to a side, and one letter typed on page 1.
//   npx vitest bench --run src/editor/wrap/wrapDecision.bench.ts
import { EditorState } from "prosemirror-state";
import { Transform } from "prosemirror-transform";
import { bench, describe } from "vitest";
import { schema } from "../document/schema";
import { docWith, p } from "../document/testDocuments";
import { wrapDecisions } from "./wrapDecision";
import { wrapPlugin } from "./wrapPlugin";

const sentence = "The decision reads sizes in characters and millimetres and never a drawn pixel of the page. ";
const caption = () => schema.nodes.caption.create(null, schema.text("A caption"));
const cell = (t: string) => schema.nodes.table_cell.create(null, p(t));
const blocks = [];
for (let page = 0; page < 100; page++) {
  for (let i = 0; i < 10; i++) {
    if (i === 0 && page % 2 === 0) {
      blocks.push(
        page % 4 === 0
          ? schema.nodes.figure.create({ src: "", wrap: "r", width: 35, ratio: 0.6 }, caption())
          : schema.nodes.table_float.create({ wrap: "l" }, [caption(), schema.nodes.table.create(null, [0, 1, 2, 3].map((r) => schema.nodes.table_row.create(null, [cell(`row ${r}`), cell("value")])))]),
      );
    }
    blocks.push(p(sentence.repeat(3)));
  }
}
const doc = docWith({}, ...blocks);
const state = EditorState.create({ schema, doc, plugins: [wrapPlugin()] });
let typed = state;
let typedDoc = doc;
const letter = () => {
  typed = typed.apply(typed.tr.insertText("x", 3));
};

describe(`${doc.childCount} blocks, ${wrapDecisions(doc).length} floats set to a side`, () => {
  bench("a letter typed on page 1: the decision", () => {
    typedDoc = new Transform(typedDoc).insert(3, schema.text("x")).doc;
    wrapDecisions(typedDoc);
  });
  bench("a letter typed on page 1: the change alone, for comparison", () => {
    typedDoc = new Transform(typedDoc).insert(3, schema.text("x")).doc;
  });
  bench("a letter typed on page 1: the plugin's state and decorations", letter);
  bench("the decision for a document never seen (nothing kept)", () => {
    wrapDecisions(docWith({}, ...doc.content.content.map((b) => b.type.create(b.attrs, b.content, b.marks))));
  });
});
