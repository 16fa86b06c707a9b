import { describe, expect, it } from "vitest";
import { fillCount, fillWidths } from "./fills";
import { schema } from "../document/schema";

// Boxes as the browser gives them: sides that are getters, not own fields.
const box = (left: number, right: number, top: number, bottom = top + 20) =>
  Object.create({ get left() { return left; }, get right() { return right; }, get top() { return top; }, get bottom() { return bottom; } }) as DOMRect;
const text = box(100, 500, 0, 60);

describe("fill widths from the drawn lines", () => {
  it.each<[string, Parameters<typeof fillWidths>, number[]]>([
    ["two fills on one line share its room", [[box(100, 300, 0)], [box(150, 150, 2, 18), box(250, 250, 2, 18)], text, false, 1], [99.7, 99.7]],
    ["a fill on a full line gets nothing", [[box(100, 500, 0)], [box(300, 300, 2, 18)], text, false, 1], [0]],
    ["each line shares its own room", [[box(100, 500, 0), box(100, 200, 20)], [box(300, 300, 2, 18), box(150, 150, 22, 38)], text, false, 1], [0, 299.5]],
    ["the room is measured in the page's own pixels", [[box(100, 300, 0)], [box(200, 200, 2, 18)], text, false, 2], [99.5]],
    ["a right-to-left line has its room on the left", [[box(260, 500, 0)], [box(400, 400, 2, 18)], text, true, 1], [159.5]],
    ["a right-to-left full line gets nothing", [[box(100, 500, 0)], [box(400, 400, 2, 18)], text, true, 1], [0]],
    ["pieces of one line are one line", [[box(100, 180, 0), box(180, 300, 1, 19)], [box(180, 180, 2, 18)], text, false, 1], [199.5]],
  ])("%s", (_what, args, widths) => {
    expect(fillWidths(...args)).toEqual(widths);
  });
});

describe("counting fills", () => {
  it("counts the fill kinds only", () => {
    const n = schema.nodes;
    const doc = n.doc.create(null, [
      n.paragraph.create(null, [schema.text("a"), n.hspace.create({ size: "hfill" }), n.hspace.create({ size: "quad" })]),
      n.paragraph.create(null, [n.hspace.create({ size: "dotfill" }), schema.text("b")]),
    ]);
    expect(fillCount(doc)).toBe(2);
  });
});
