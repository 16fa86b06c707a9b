// A command's preview in Debian's Chromium: the sample of "Bold" in a
// read-only editor plays through its timings (rest, the selection, the
// press, the result in bold) and starts again; with reduced motion it
// shows the result once and stays.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;

before(async () => {
  site = await openBuiltPage("preview-page", { viewport: { width: 800, height: 400 } });
});

after(async () => {
  await site?.close();
});

const seen = () => site.page.evaluate(() => window.previewTest.seen);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

describe("a command's preview", { timeout: 60000 }, () => {
  it("plays Bold through its timings in a read-only editor, and loops", async () => {
    const { page, origin } = site;
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await page.goto(`${origin}/?id=mark.bold`);
    // Two whole rounds and the start of a third.
    await page.waitForFunction(() => window.previewTest.seen.filter((s) => s.phase === "rest").length >= 3, null, { timeout: 15000 });
    const all = await seen();
    const from = all.findIndex((s) => s.phase === "rest");
    const round = all.slice(from, from + 5);
    assert.deepEqual(round.map((s) => s.phase), ["rest", "caret", "press", "result", "rest"]);
    const [rest, caret, press, result, again] = round;
    // The sample before: no bold, nothing selected; then the word selected.
    assert.equal(rest.text, "Every convergent sequence is bounded.The converse is false, as the sequence of signs shows.");
    assert.deepEqual([rest.bold, rest.selected, rest.editable], [[], "", "false"]);
    assert.deepEqual([caret.bold, caret.selected], [[], "convergent"]);
    assert.deepEqual(press.bold, []);
    assert.deepEqual(result.bold, ["convergent"]);
    // And back to the sample as it was.
    assert.deepEqual([again.bold, again.selected], [[], ""]);
    // Drawn at 0.74 of the document's size, and never taller than 150 px.
    const size = await page.evaluate(() => {
      const sample = document.querySelector(".command-preview-sample");
      return { scale: sample.getBoundingClientRect().width / sample.offsetWidth, height: document.querySelector(".command-preview").getBoundingClientRect().height };
    });
    assert.ok(Math.abs(size.scale - 0.74) < 0.01 && size.height <= 150, JSON.stringify(size));
    // Each phase lasts its time (timers only ever run late, and a little).
    const lasted = [caret.at - rest.at, press.at - caret.at, result.at - press.at, again.at - result.at];
    for (const [got, want] of lasted.map((d, i) => [d, [420, 460, 300, 1700][i]])) {
      assert.ok(got >= want - 20 && got < want + 250, JSON.stringify({ lasted }));
    }
  });

  it("with reduced motion shows the result once, without the loop", async () => {
    const { page, origin } = site;
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.goto(`${origin}/?id=mark.bold`);
    await page.waitForFunction(() => window.previewTest.seen.some((s) => s.phase === "result"));
    await pause(3500);
    const all = await seen();
    // At most the first frame's rest before it, and nothing after it.
    const phases = all.map((s) => s.phase);
    assert.ok(phases.join() === "result" || phases.join() === "rest,result", phases.join());
    const shown = all.at(-1);
    assert.deepEqual([shown.bold, shown.caret, shown.selected], [["convergent"], false, ""]);
  });
});
