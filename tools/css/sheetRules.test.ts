import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
// @ts-expect-error a plain script shared with the end-to-end suites
import { CONTROL_CLASSES, repeatedBaseRules } from "./sheet-rules.mjs";

const here = path.join(path.dirname(new URL(import.meta.url).pathname), "../../src/editor/styles");
// The page's own sheets, in the order the page loads them.
const SHEETS = ["tokens.css", "interface.css", "../view/view.css", "../view/sheet.css", "window.css", "../view/print.css", "../mathcore/surface/mathCore.css"];
const pageCss = () => SHEETS.map((s) => readFileSync(path.join(here, s), "utf8")).join("\n");

describe("one rule per control class", () => {
  it("no control class's base selector heads two rules of the page's sheets", () => {
    expect(repeatedBaseRules(pageCss(), CONTROL_CLASSES)).toEqual({});
  });

  it.each([
    ["a restated class further down", ".ui-btn { color: red }\n.a {}\n.ui-btn { color: blue }", { "ui-btn": 2 }],
    ["a class in two selector lists", ".seg, .x { a: b }\n.y, .seg { c: d }", { seg: 2 }],
    ["variants and media rules are not base rules", ".seg {}\n.seg:hover {}\n.seg.on {}\n@media (x) { .seg {} }", {}],
    ["a class named inside :is() or :where() is not a base rule", ".seg {}\n:is(.a, .seg):hover {}\nhtml.x :where(.b,\n  .seg) {}", {}],
    ["a class beside a :is() list still counts", ".seg {}\n:is(.a, .b), .seg {}", { seg: 2 }],
    ["comments and strings do not count", '/* .seg {} */ .seg { content: "}" }', {}],
  ])("%s", (_name, css, want) => {
    expect(repeatedBaseRules(css, CONTROL_CLASSES)).toEqual(want);
  });
});
