// The command table on the page's root in Debian's Chromium: the steps it
// hands on reach the listeners the window has, in the order they were
// installed, and each is served or answered with why.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("commands-page");
  ({ origin, page } = site);
});

after(async () => {
  await site?.close();
});

async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForSelector(".ProseMirror");
  await page.evaluate(() => window.commandsTest.listenLast());
}

// The open documents' ids in tab order, and the shown one.
const tabs = () =>
  page.evaluate(() => {
    const slots = [...document.querySelectorAll(".document-tab-slot")];
    return {
      ids: slots.map((s) => s.dataset.id),
      active: slots.find((s) => s.querySelector(".document-tab")?.getAttribute("aria-pressed") === "true")?.dataset.id ?? null,
    };
  });

const run = (text) => page.evaluate((t) => window.commandsTest.run(t), text);
const steps = () => page.evaluate(() => ({ before: window.commandsTest.before, after: window.commandsTest.after }));

describe("the command table's steps on the page", { timeout: 60000 }, () => {
  it("reach the documents side in order, which serves the tab calls", async () => {
    await fresh();
    assert.equal(await run("buffer-new"), true);
    assert.equal(await run("buffer-new"), true);
    await page.waitForFunction(() => document.querySelectorAll(".document-tab-slot").length === 3);
    const { ids } = await tabs();
    assert.equal((await tabs()).active, ids[2]);

    for (const text of ["buffer-next", "buffer-next", "buffer-previous", "buffer-move-next", "buffer-switch nowhere.tsrl"]) {
      assert.equal(await run(text), true, text);
    }
    await page.waitForFunction((first) => {
      const slots = [...document.querySelectorAll(".document-tab-slot")].map((s) => s.dataset.id);
      return slots[1] === first;
    }, ids[0]);
    // Next from the third wraps to the first, again to the second, back
    // to the first, which then moves one place on.
    assert.deepEqual(await tabs(), { ids: [ids[1], ids[0], ids[2]], active: ids[0] });

    const { before: seenFirst, after: seenLast } = await steps();
    const expected = [
      ["file.new", []],
      ["file.new", []],
      ["tab-next", []],
      ["tab-next", []],
      ["tab-previous", []],
      ["tab-move", ["1"]],
      ["tab-switch", ["nowhere.tsrl"]],
    ];
    assert.deepEqual(seenFirst, expected.map(([name, args]) => ({ name, args, done: false, why: "" })));
    assert.deepEqual(seenLast, expected.map(([name, args]) => ({ name, args, done: true, why: "" })));

    assert.equal(await run("buffer-close"), true);
    await page.waitForFunction(() => document.querySelectorAll(".document-tab-slot").length === 2);
    assert.ok(!(await tabs()).ids.includes(ids[0]));
  });

  it("show why a step cannot be served, as a notice", async () => {
    await fresh();
    assert.equal(await run("tab-group-next"), true);
    assert.equal(await run("buffer-chktex"), true);
    const { after: seen } = await steps();
    assert.deepEqual(seen, [
      { name: "other-pane", args: [], done: false, why: "There is one pane. Split the view to have a second." },
      { name: "tools.chktex", args: [], done: true, why: "" },
    ]);
    await page.waitForFunction(() => document.querySelectorAll(".notice-text").length >= 2);
    const shown = await page.$$eval(".notice-text", (els) => els.map((e) => e.textContent));
    assert.ok(shown.includes("There is one pane. Split the view to have a second."), shown.join(" | "));
    // A command whose part of the window is still to come says what it waits for.
    assert.ok(shown.includes("The LaTeX check is not part of Tessarel yet."), shown.join(" | "));
  });
});
