// The real window: a column border of a table dragged with real pointer
// actions widens the column; saved with Ctrl+S and opened again after a
// restart, the column keeps its width.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { Key, Origin } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const text = (t) => ({ type: "text", text: t });
const cell = (t) => ({ type: "table_cell", attrs: { colwidth: [200] }, content: [{ type: "paragraph", content: [text(t)] }] });
const fileText = () =>
  JSON.stringify({
    tessarel: 1,
    doc: { type: "doc", content: [
      { type: "paragraph", content: [text("Above the table.")] },
      { type: "table", content: [{ type: "table_row", content: [cell("left"), cell("right")] }, { type: "table_row", content: [cell("one"), cell("two")] }] },
    ] },
    versions: [],
    blobs: {},
  }, null, 2);

// The shown table's first-row cells: their drawn boxes and stored widths.
const firstRow = (driver) =>
  driver.executeScript(`
    const t = document.querySelector(".document:not([hidden]) .ProseMirror table.doc-table");
    if (!t) return null;
    return Array.from(t.querySelectorAll("tr:first-child > td"), (c) => {
      const r = c.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, stored: c.getAttribute("data-colwidth") };
    });`);

describe("tables in the window", { timeout: 180000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-tables-")));
    home = sessionHome();
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("a dragged border widens a column, and the width stays after saving and opening again", async () => {
    const file = path.join(dir, "Table.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file], home });
    const { driver } = app;
    // The window takes its fitted zoom about a second after the document
    // opens (later on a busy machine): the border is aimed at only once the
    // row has kept its place for 1.5 s.
    let seen = "";
    let since = Date.now();
    const before = await waitFor("the table, kept in its place", async () => {
      const row = await firstRow(driver);
      if (!(row?.length === 2 && row[0].width > 0)) return null;
      const now = JSON.stringify(row.map((c) => [c.left, c.right, c.top, c.bottom].map(Math.round)));
      if (now !== seen) {
        seen = now;
        since = Date.now();
      }
      return Date.now() - since >= 1500 && row;
    });
    const x = Math.round(before[0].right);
    const y = Math.round((before[0].top + before[0].bottom) / 2);
    await driver.actions().move({ origin: Origin.VIEWPORT, x: x - 30, y }).move({ origin: Origin.VIEWPORT, x, y }).perform();
    await driver.actions().press().move({ origin: Origin.VIEWPORT, x: x + 40, y, duration: 100 }).move({ origin: Origin.VIEWPORT, x: x + 80, y, duration: 100 }).release().perform();
    const dragged = await waitFor("the widths written", async () => {
      const row = await firstRow(driver);
      return row && row[0].stored !== "200" && row;
    });
    assert.ok(dragged[0].width > before[0].width + 40, `the left column widened: ${before[0].width} → ${dragged[0].width}`);
    const stored = Number(dragged[0].stored);
    assert.ok(stored > 240 && stored < 300, `stored ${stored}`);

    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    const saved = await waitFor("the save", async () => {
      const now = JSON.parse(readFileSync(file, "utf8"));
      const t = now.doc.content.find((b) => b.type === "table");
      return t?.content[0].content[0].attrs.colwidth?.[0] !== 200 && t;
    });
    assert.equal(saved.content[0].content[0].attrs.colwidth[0], stored);
    assert.equal(saved.content[1].content[0].attrs.colwidth[0], stored, "every cell of the column");
    await app.close();

    app = await startApp({ args: [file], home });
    const again = await waitFor("the table again", async () => {
      const row = await firstRow(app.driver);
      return row?.length === 2 && row[0].width > 0 && row;
    });
    assert.equal(Number(again[0].stored), stored);
    assert.ok(Math.abs(again[0].width - dragged[0].width) <= 2, `drawn again at ${again[0].width}, was ${dragged[0].width}`);
  });
});
