// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { settingDefaults as defaultSettings } from "../document/settings";
import { exportHtml, paperRoom } from "./exportHtml";
import { fitPagesScript, fitPrintedPages } from "./fitPages";

/// A laid-out export page without a layout engine: each block is given the
/// box it would have, as a stack of paragraphs `lines` lines of 20 px each,
/// with a page end before the paragraphs that start a page.
function page(room: number, pages: number[][]): { blocks: HTMLElement[][]; page: HTMLElement } {
  document.documentElement.removeAttribute("data-fitted");
  document.body.innerHTML = `<div class="page-frame export-frame"><div class="page" data-page-room="${room}" data-page-width="150.00"></div></div>`;
  const el = document.querySelector<HTMLElement>(".page")!;
  const box = (top: number, height: number) => () => ({ top, bottom: top + height, height, left: 0, right: 500, width: 500, x: 0, y: top }) as DOMRect;
  el.getBoundingClientRect = box(0, 0);
  let y = 0;
  const blocks = pages.map((lines, n) => {
    if (n > 0) {
      const end = document.createElement("div");
      end.className = "export-page-end";
      end.getBoundingClientRect = box(y, 0);
      el.append(end);
    }
    return lines.map((count) => {
      const p = document.createElement("p");
      p.style.lineHeight = "20px";
      p.textContent = "Line";
      p.getBoundingClientRect = box(y, count * 20);
      y += count * 20;
      el.append(p);
      return p;
    });
  });
  return { blocks, page: el };
}

const heights = (blocks: HTMLElement[][]) => blocks.map((b) => b.map((p) => p.style.lineHeight));

describe("fitting the printed pages to the paper", () => {
  beforeEach(() => {
    document.body.innerHTML = "";
  });

  it.each([
    // room, lines of each paragraph on each page, the line heights after
    ["a page with room and grace to spare keeps its lines", 123, [[2, 2, 2]], [["20px", "20px", "20px"]]],
    ["an overrun under half a pixel is let be", 122.6, [[2, 2, 2]], [["20px", "20px", "20px"]]],
    ["3 px over the room less its grace is shared by six lines", 120, [[2, 2, 2]], [["19.5px", "19.5px", "19.5px"]]],
    ["a line is never drawn more than 12 % closer", 100, [[2, 2, 2]], [["17.6px", "17.6px", "17.6px"]]],
    ["only the page that overruns is fitted", 120, [[1, 1], [3, 3]], [["20px", "20px"], ["19.5px", "19.5px"]]],
  ])("%s", async (_what, room, lines, after) => {
    const { blocks, page: el } = page(room, lines);
    await fitPrintedPages(document);
    expect(heights(blocks)).toEqual(after);
    expect(el.style.width).toBe("150mm");
    expect(document.documentElement.getAttribute("data-fitted")).toBe("1");
  });

  it.each([
    // whether the window drops a line height's fraction, the heights given, the heights printed
    ["a window that drops the fraction: each height loses its own", true, ["20.6px", "20px", "normal", "17.25px"], ["20px", "20px", "normal", "17px"]],
    ["a window that keeps it: the heights stay", false, ["20.6px", "20px", "normal", "17.25px"], ["20.6px", "20px", "normal", "17.25px"]],
  ])("%s", async (_what, whole, given, printed) => {
    const { blocks, page: el } = page(1000, [[1, 1, 1, 1]]);
    if (whole) el.dataset.wholeLines = "1";
    blocks[0].forEach((p, i) => (p.style.lineHeight = given[i]));
    await fitPrintedPages(document);
    expect(heights(blocks)).toEqual([printed]);
  });

  it("fits each column of a multi-column page by itself, never the sheet as one page", async () => {
    document.documentElement.removeAttribute("data-fitted");
    document.body.innerHTML = `<div class="page-frame export-frame"><div class="page" data-page-room="120" data-page-width="150.00"></div></div>`;
    const el = document.querySelector<HTMLElement>(".page")!;
    const box = (top: number, height: number) => () => ({ top, bottom: top + height, height, left: 0, right: 500, width: 500, x: 0, y: top }) as DOMRect;
    el.getBoundingClientRect = box(0, 0);
    // Two sheets, each of two columns: lines per paragraph of each column;
    // only the second sheet's first column overruns the room.
    const columns = [[[2, 2], [3]], [[3, 3], [1]]].flatMap((sheet, n) => {
      const el2 = document.createElement("div");
      el2.className = "export-sheet";
      el.append(el2);
      return sheet.map((lines) => {
        const column = document.createElement("div");
        column.className = "export-column";
        column.getBoundingClientRect = box(n * 200, 0);
        let y = n * 200;
        const ps = lines.map((count) => {
          const p = document.createElement("p");
          p.style.lineHeight = "20px";
          p.textContent = "Line";
          p.getBoundingClientRect = box(y, count * 20);
          y += count * 20;
          column.append(p);
          return p;
        });
        el2.append(column);
        return ps;
      });
    });
    await fitPrintedPages(document);
    expect(heights(columns)).toEqual([["20px", "20px"], ["20px"], ["19.5px", "19.5px"], ["20px"]]);
  });

  it("leaves a page that was given no room as it is, and still marks it fitted", async () => {
    const { blocks } = page(0, [[40]]);
    await fitPrintedPages(document);
    expect(heights(blocks)).toEqual([["20px"]]);
    expect(document.documentElement.getAttribute("data-fitted")).toBe("1");
  });
});

// The export page of the page element in the body, as text and as read back.
function printPage(): { html: string; printed: Document } {
  const html = exportHtml({
    page: document.querySelector<HTMLElement>(".page")!,
    settings: defaultSettings,
    title: null,
    titleFallback: null,
    pageNumbers: false,
    colour: null,
    styles: { katexCss: "", facesCss: "", tokensCss: "", appCss: "", editorCss: "" },
  });
  return { html, printed: new DOMParser().parseFromString(html, "text/html") };
}

describe("the export page tells the script of its paper", () => {
  it.each([
    // A4 at the default margins: 1123 px less 2 × 80 px high; 794 px less 2 × 96 px = 602 px = 159.279 mm wide.
    [{}, { room: "963", width: "159.27" }],
    // Letter, 25 mm above and below (94 px each), 20 mm at the sides (76 px each): 1056 − 188 px high, 816 − 152 px = 175.683 mm wide.
    [{ paper: "letter", margins: { top: 25, bottom: 25, left: 20, right: 20 } }, { room: "868", width: "175.68" }],
  ])("%j", (given, expected) => {
    expect(paperRoom({ ...defaultSettings, ...given } as typeof defaultSettings)).toEqual(expected);
  });

  it("carries the room on its page element and the script after the page", () => {
    document.body.innerHTML = `<div class="page"><p>Text</p></div>`;
    const { html, printed } = printPage();
    const el = printed.querySelector<HTMLElement>(".export-frame > .page")!;
    expect(el.dataset.pageRoom).toBe(paperRoom(defaultSettings).room);
    expect(el.dataset.pageWidth).toBe(paperRoom(defaultSettings).width);
    expect(printed.body.lastElementChild?.tagName).toBe("SCRIPT");
    expect(html).toContain(fitPagesScript());
  });

  it("draws on paper every block whose drawing the screen skips, keeping the block's own style", () => {
    document.body.innerHTML = `<div class="page"><p style="content-visibility: hidden; contain-intrinsic-block-size: 86px">Far</p><p style="content-visibility: hidden; contain-intrinsic-block-size: 57.34375px; text-indent: 2em">Farther</p></div>`;
    const { printed } = printPage();
    const ps = [...printed.querySelectorAll<HTMLElement>(".export-frame > .page > p")];
    expect(ps.map((p) => [p.textContent, p.getAttribute("style")])).toEqual([["Far", null], ["Farther", "text-indent: 2em;"]]);
  });

  it("prints a formula the editor cut at a page end as its two parts, the room opened for the sheets' gap left out", () => {
    document.body.innerHTML =
      `<div class="page"><p>Before</p><span class="math-block page-split-formula" data-cut-top="120" data-cut-gap="45" data-cut-line="3">` +
      `<span class="katex">rows</span></span><p>After</p></div>`;
    const { printed } = printPage();
    const blocks = [...printed.querySelectorAll<HTMLElement>(".export-frame > .page > *")];
    expect(blocks.map((b) => b.className)).toEqual(["", "export-cut-formula", "export-page-end", "export-cut-formula export-continued", ""]);
    const [, first, , rest] = blocks;
    expect(first.style.height).toBe("120px");
    expect(first.querySelector<HTMLElement>(".page-split-formula")!.style.margin).toBe("0px");
    // The second part shows the drawing from where the moved rows start.
    expect(rest.querySelector<HTMLElement>(".page-split-formula")!.style.marginTop).toBe("-165px");
    expect([first, rest].map((b) => b.textContent)).toEqual(["rows", "rows"]);
  });

  it("keeps a page end that stood inside a note to the writer, which does not print", () => {
    document.body.innerHTML =
      `<div class="page"><p>One</p><div class="inset-note"><p>Note</p><div class="page-gap"></div><p>More</p></div><p>Two</p>` +
      `<ul><li>A</li><div class="inset-note"><div class="page-gap"></div></div><li>B</li></ul></div>`;
    const { printed } = printPage();
    const page = printed.querySelector(".export-frame > .page")!;
    expect([...page.children].map((b) => `${b.tagName}.${b.className}`)).toEqual(["P.", "DIV.export-page-end", "P.", "UL."]);
    expect([...page.querySelector("ul")!.children].map((b) => `${b.tagName}.${b.className}`)).toEqual(["LI.", "LI.export-page-end", "LI."]);
    expect(page.textContent).toBe("OneTwoAB");
  });

  it("ends the page between two rows of a table where the editor broke it, the rest of the table in a copy with its columns", () => {
    document.body.innerHTML =
      `<div class="page"><p>One</p><table class="doc-table"><colgroup><col style="width: 40%"><col style="width: 60%"></colgroup><tbody>` +
      `<tr><td>A</td><td>a</td></tr><tr class="page-gap"></tr><tr><td>B</td><td>b</td></tr></tbody></table><p>Two</p></div>`;
    const { printed } = printPage();
    const page = printed.querySelector(".export-frame > .page")!;
    expect([...page.children].map((b) => `${b.tagName}.${b.className}`)).toEqual(["P.", "TABLE.doc-table", "DIV.export-page-end", "TABLE.doc-table", "P."]);
    const [upper, lower] = [...page.querySelectorAll("table")];
    expect([upper.textContent, lower.textContent]).toEqual(["Aa", "Bb"]);
    expect([...lower.querySelectorAll(":scope > colgroup > col")].map((c) => c.getAttribute("style"))).toEqual(["width: 40%", "width: 60%"]);
  });

  describe("footnotes, folded or open", () => {
    const note = (open: boolean, n: string, words: string) =>
      `<span class="inset inset-footnote${open ? " open" : ""}"><button class="inset-marker">${n}</button><span class="inset-body">${words}</span></span>`;
    const sheet = (place: string) =>
      `<div class="page" data-footnotes="${place}"><p>One${note(false, "1", "First <em>note</em>")} two${note(true, "2", "Second")}.</p><div class="page-gap"></div><p>Three</p></div>`;

    it("print every word in the sentence when notes are set at the foot", () => {
      document.body.innerHTML = sheet("foot");
      const page = printPage().printed.querySelector(".export-frame > .page")!;
      expect(page.querySelector("p")!.textContent).toBe("OneFirst note twoSecond.");
      expect(page.querySelector(".export-endnotes")).toBeNull();
    });

    it("print as their numbers with their words listed after the text when collected at the end", () => {
      document.body.innerHTML = sheet("end");
      const page = printPage().printed.querySelector(".export-frame > .page")!;
      expect([...page.children].map((b) => `${b.tagName}.${b.className}`)).toEqual(["P.", "DIV.export-page-end", "P.", "SECTION.export-endnotes"]);
      expect(page.querySelector("p")!.textContent).toBe("One1 two2.");
      expect([...page.querySelectorAll("p .export-note-mark")].map((m) => m.textContent)).toEqual(["1", "2"]);
      const list = page.querySelector(".export-endnotes")!;
      expect(list.querySelector(".export-endnotes-title")!.textContent).toBe("Notes");
      expect([...list.querySelectorAll("li")].map((li) => [li.value, li.innerHTML])).toEqual([[1, "First <em>note</em>"], [2, "Second"]]);
    });
  });
});
