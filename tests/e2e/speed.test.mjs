// The speed measurement on a real editor view of 40 pages in Debian's
// Chromium: every figure measured, the version from the native side, the
// document left as it was.
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { openBuiltPage } from "./built-page.mjs";

let site;

before(async () => {
  site = await openBuiltPage("speed-page", { timeout: 30000 });
});
after(async () => {
  await site?.close();
});

// Paragraphs of about three lines each, in English and Hebrew by turns.
const text = (i) =>
  i % 2
    ? `פסקה ${i}: טקסט עברי שממלא שורות אחדות של העמוד, כדי שהעימוד יעבוד כמו במסמך אמיתי של ממש, עם מילים רבות ככל שצריך.`
    : `Paragraph ${i}: English text that fills a few lines of the page, so that pagination works as it would in a real document, with words.`;
const paragraphs = (n) => Array.from({ length: n }, (_, i) => ({ type: "paragraph", content: [{ type: "text", text: text(i) }] }));

describe("measuring the editor's speed", { timeout: 240000 }, () => {
  it("on 40 pages: the header, three measured typing lines, and openings that did not appear", async () => {
    const { page, origin } = site;
    await page.goto(`${origin}/?version=4.5.6-test`);
    await page.waitForFunction(() => window.speedTest?.ops?.view != null);
    await page.evaluate((content) => window.speedTest.load(content), paragraphs(640));
    await page.evaluate(() => window.speedTest.settled(60000));
    const pages = await page.evaluate(() => window.speedTest.pageState().pages);
    assert.ok(pages >= 40, `40 pages or more, not ${pages}`);
    const before = await page.evaluate(() => window.speedTest.doc());

    const report = await page.evaluate(() => window.speedTest.measure({ appearWaitMs: 300 }));
    const lines = report.split("\n");
    const ua = await page.evaluate(() => navigator.userAgent);
    assert.equal(lines[0], `Tessarel 4.5.6-test · ${ua}`);
    assert.match(lines[1], new RegExp(`^document: 640 blocks, ${pages} pages, \\d+ elements$`));
    assert.match(lines[2], /^window 1200×800 at \d+(\.\d+)?×$/);
    assert.deepEqual(lines.slice(3, 5), ["", "(ms; openings are first frame / on screen)"]);
    assert.match(lines[5], /^idle, 3s {19}busy \d+ \(longest \d+\)$/);

    for (const [i, label] of ["typing at the top", "typing in the middle", "typing at the end"].entries()) {
      const line = lines[6 + i];
      const m = line.match(/^(.{26}) key to frame (\d+) \(p90 (\d+)\) · busy after (\d+)$/);
      assert.ok(m, line);
      assert.equal(m[1].trimEnd(), label);
      const [median, p90] = [Number(m[2]), Number(m[3])];
      // Two frames after each change: never nothing, and the median within the 90th percentile.
      assert.ok(median > 0 && median <= p90, line);
    }
    // The page has no toolbar, settings or palette: every opening says so.
    const openings = lines.slice(9);
    const names = ["Document menu", "File menu", "Settings", "Command palette"];
    assert.deepEqual(
      openings,
      ["first", "second", "third"].flatMap((round) => names.map((n) => `${`${n}, ${round}`.padEnd(26)} did not appear`)),
    );

    // The typing went in outside the undo history and came out again.
    assert.deepEqual(await page.evaluate(() => window.speedTest.doc()), before);
    assert.equal(await page.evaluate(() => window.speedTest.undoDepth()), 0);
    assert.ok(await page.evaluate(() => !!document.activeElement?.closest(".ProseMirror")), "the document has the focus back");
    assert.ok((await page.evaluate(() => window.speedTest.calls)).includes("plugin:app|version"));
  });
});
