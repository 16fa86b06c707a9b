// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { printablePage, type ColumnCut, type ColumnSheets } from "./exportHtml";

/// A drawn page of two columns on two pages: a paragraph split between the
/// first two columns at its text, an ordered list split between two of its
/// items and inside the third, and a table split between its rows.
function drawn(): HTMLElement {
  document.body.innerHTML =
    `<div class="page" data-columns="2">` +
    `<div class="page-sheets"><div class="page-sheet">1</div></div>` +
    `<p id="a">Alpha beta gamma delta</p>` +
    `<ol class="doc-list" start="3"><li><p>one</p></li><li><p>two</p></li><li><p>three four</p></li></ol>` +
    `<table><colgroup><col style="width: 40px"></colgroup><tbody><tr><td>r1</td></tr><tr><td>r2</td></tr></tbody></table>` +
    `<p>Omega</p></div>`;
  return document.querySelector<HTMLElement>(".page")!;
}

const starts = (pages: number): ColumnSheets => ({ pages, columns: 2, width: 200, lefts: [0, 213.33], height: 900 });

/// The text each printed column holds, page by page.
const columnTexts = (clone: HTMLElement) =>
  Array.from(clone.querySelectorAll(".export-sheet")).map((sheet) => Array.from(sheet.querySelectorAll(".export-column")).map((c) => c.textContent));

describe("printing a multi-column document in its columns", () => {
  it("puts each piece in the column the editor drew it in, splitting text blocks, lists and tables where the columns start", () => {
    const live = drawn();
    const [para, list, table] = [live.querySelector("#a")!, live.querySelector("ol")!, live.querySelector("table")!];
    const rows = table.querySelectorAll("tr");
    const cuts: ColumnCut[] = [
      // At "gamma": the rest of the paragraph opens the second column.
      { node: para.firstChild!, offset: "Alpha beta ".length, area: 1 },
      // Before the list's second item: page 2, first column.
      { node: list, offset: 1, area: 2 },
      // Inside the third item's text.
      { node: list.children[2].querySelector("p")!.firstChild!, offset: "three ".length, area: 3 },
      // Before the table's second row: a page of its own.
      { node: rows[1].parentNode!, offset: 1, area: 4 },
    ];
    const clone = printablePage(live, { starts: starts(3), cuts });
    expect(columnTexts(clone)).toEqual([
      ["Alpha beta ", "gamma deltaone"],
      ["twothree ", "fourr1"],
      ["r2Omega", ""],
    ]);
    // The editor's page is left as it was drawn.
    expect(live.querySelector(".export-area-start")).toBeNull();
    expect(para.textContent).toBe("Alpha beta gamma delta");
    const columns = clone.querySelectorAll<HTMLElement>(".export-column");
    // The paragraph goes on without its first-line indent; the list goes on
    // numbering, and an item cut inside shows no second number.
    expect(columns[1].querySelector("p")!.classList.contains("export-continued")).toBe(true);
    expect(columns[2].querySelector("ol")!.getAttribute("start")).toBe("4");
    expect(columns[3].querySelector("ol")!.getAttribute("start")).toBe("5");
    expect(columns[3].querySelector("li")!.classList.contains("export-continued")).toBe(true);
    // The table's second part keeps its column widths.
    expect(columns[4].querySelector("table > colgroup > col")).not.toBeNull();
    // Each column stands at its place in the text's width.
    expect([columns[0].style.left, columns[1].style.left, columns[1].style.width]).toEqual(["0px", "213.33px", "200px"]);
    // Every page is a sheet, an empty last column included; nothing empty is left over from a cut.
    expect(clone.querySelectorAll(".export-sheet")).toHaveLength(3);
    expect(Array.from(clone.querySelectorAll("p, li, ol, table")).filter((el) => el.textContent === "")).toEqual([]);
    expect(clone.hasAttribute("data-columns")).toBe(false);
  });

  it("prints one column as before, in one flow", () => {
    const clone = printablePage(drawn());
    expect(clone.querySelector(".export-sheet, .export-column")).toBeNull();
    expect(clone.textContent).toBe("Alpha beta gamma deltaonetwothree fourr1r2Omega");
  });
});
