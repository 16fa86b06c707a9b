// Settings on the page's root in Debian's Chromium, against the real native
// commands (the test build's loopback bridge): the rows of the Appearance
// and Editor panes and what each changes at once; how Ctrl+, the window event,
// the palette and the close button open, switch and close it; the rail's
// arrows; the Escape rule with an option chooser, a formula editor, a
// control that keeps Escape and a rename in place; typing in the document
// while it is open; deferred work after the morph; then the arrow-key focus
// of rails and rows and the option chooser on fixtures of their own.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";
import { lineMatching } from "./lines.mjs";

let opened;
let page;
let origin;
let bridge;
let work;
// The native commands the page sent, in order.
const calls = [];

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-settings-"));
  mkdirSync(join(work, "data"), { mode: 0o700 });
  // The bridge keeps its data (copies of unsaved work) here, not in the user's folder.
  process.env.XDG_DATA_HOME = join(work, "data");
  opened = await openBridgedPage("settings-page", { viewport: { width: 1200, height: 900 }, onCall: (command) => calls.push(command) });
  ({ origin, page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const editor = ".document:not([hidden]) .ProseMirror";
const panel = ".settings-panel";

async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.waitForSelector(editor);
  await page.click(editor);
}

// The dialog as the user sees it: gone, or open on a section.
const dialog = () =>
  page.evaluate(() => {
    const p = document.querySelector(".settings-panel");
    if (!p) return "closed";
    if (p.classList.contains("closing")) return "closing";
    return p.querySelector('[role="tabpanel"]')?.getAttribute("data-section") ?? "?";
  });
const waitDialog = async (want) => {
  await page.waitForFunction((w) => {
    const p = document.querySelector(".settings-panel");
    const now = !p ? "closed" : p.classList.contains("closing") ? "closing" : p.querySelector('[role="tabpanel"]')?.getAttribute("data-section");
    return now === w;
  }, want, { timeout: 5000 }).catch(async (e) => {
    throw new Error(`${e.message}: the dialog is ${await dialog()}, not ${want}`);
  });
};
const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.getAttribute("data-section") || document.activeElement?.className || "");
const send = (detail) => page.evaluate((d) => window.dispatchEvent(new CustomEvent("tessarel-settings", { detail: d })), detail);
const rail = (id) => page.click(`.settings-rail [data-section="${id}"]`);

// Each row: its name, and the steps, each an action then the dialog after it.
const steps = {
  ctrlComma: () => page.keyboard.press("Control+Comma"),
  escape: () => page.keyboard.press("Escape"),
  closeButton: () => page.click(".settings-close"),
  palette: (words) => async () => {
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette-field");
    await page.keyboard.type(words);
    await page.waitForFunction((w) => document.querySelector(".palette-row.chosen")?.textContent?.includes(w), words, { timeout: 5000 }).catch(async (e) => {
      const rows = await page.evaluate(() => Array.from(document.querySelectorAll(".palette-row"), (r) => `${r.classList.contains("chosen") ? "*" : ""}${r.textContent}`));
      throw new Error(`${e.message}: the rows are ${JSON.stringify(rows.slice(0, 6))}`);
    });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.querySelector(".palette-panel"), null, { timeout: 5000 });
  },
};

const cases = [
  {
    name: "Ctrl+, opens on the section shown last and a second Ctrl+, closes",
    run: [
      [steps.ctrlComma, "appearance"],
      [() => rail("editor"), "editor"],
      [steps.ctrlComma, "closed"],
      [steps.ctrlComma, "editor"],
      [steps.closeButton, "closed"],
    ],
  },
  {
    name: "a palette entry never closes an open dialog, it only switches",
    run: [
      [steps.ctrlComma, "appearance"],
      [steps.palette("About Tessarel"), "about"],
      [steps.palette("Calculations"), "working"],
      [() => send({}), "closed"],
      [steps.palette("About Tessarel"), "about"],
    ],
  },
  {
    name: "the event naming about while open on editor switches and stays open; a bare one toggles",
    run: [
      [() => send({ pane: "editor" }), "editor"],
      [() => send({ pane: "about" }), "about"],
      [() => send({ pane: "about" }), "about"],
      [() => send(null), "closed"],
      [() => send(null), "about"],
    ],
  },
  {
    name: "ArrowDown on the last rail item shows the first, ArrowUp goes back round",
    run: [
      [() => send({ pane: "about" }), "about"],
      [() => page.focus('.settings-rail [data-section="about"]'), "about"],
      [() => page.keyboard.press("ArrowDown"), "appearance"],
      [() => page.keyboard.press("ArrowUp"), "about"],
      [() => page.keyboard.press("Home"), "appearance"],
      [() => page.keyboard.press("End"), "about"],
    ],
  },
  {
    name: "Escape closes only an open chooser, then the dialog",
    run: [
      [() => send({ pane: "editor" }), "editor"],
      [() => page.click(".settings-pane .picker-trigger"), "editor"],
      [() => page.waitForSelector(".picker-menu.open"), "editor"],
      [steps.escape, "editor"],
      [() => page.waitForFunction(() => !document.querySelector(".picker-menu")), "editor"],
      [steps.escape, "closed"],
    ],
  },
  {
    name: "Escape does nothing to the dialog from inside a formula editor or a control that keeps it",
    run: [
      [() => send({ pane: "editor" }), "editor"],
      [() => page.focus("#formula"), "editor"],
      [steps.escape, "editor"],
      [() => page.focus("#own-escape"), "editor"],
      [steps.escape, "editor"],
      [() => page.focus('.settings-rail [data-section="editor"]'), "editor"],
      [steps.escape, "closed"],
    ],
  },
  {
    name: "Escape ends a rename in place first and leaves the dialog open",
    run: [
      [() => send({ pane: "editor" }), "editor"],
      [() => page.click("#rename"), "editor"],
      [() => page.waitForSelector("#renaming"), "editor"],
      [steps.escape, "editor"],
      [() => page.waitForFunction(() => !document.querySelector("#renaming")), "editor"],
      [steps.escape, "closed"],
    ],
  },
];

describe("Settings on the page", { timeout: 120000 }, () => {
  for (const c of cases) {
    it(c.name, async () => {
      await fresh();
      for (const [i, [act, want]] of c.run.entries()) {
        await act();
        await waitDialog(want).catch((e) => {
          throw new Error(`step ${i + 1}: ${e.message}`);
        });
      }
    });
  }

  it("lets the document be typed in while it is open", async () => {
    await fresh();
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Delete");
    await send({ pane: "appearance" });
    await waitDialog("appearance");
    // A point of the document the panel does not cover.
    const point = await page.evaluate(() => {
      const doc = document.querySelector(".document:not([hidden]) .ProseMirror");
      const p = document.querySelector(".settings-panel").getBoundingClientRect();
      const d = doc.getBoundingClientRect();
      for (let y = Math.max(d.top + 4, 0); y < Math.min(d.bottom, innerHeight); y += 4) {
        for (const x of [d.left + 40, (d.left + d.right) / 2, d.right - 40]) {
          if (x >= p.left && x <= p.right && y >= p.top && y <= p.bottom) continue;
          const el = document.elementFromPoint(x, y);
          if (el && doc.contains(el)) return { x, y };
        }
      }
      return null;
    });
    assert.ok(point, "some of the document shows beside the panel");
    await page.mouse.click(point.x, point.y);
    await page.keyboard.type("Typed beside Settings");
    await page.waitForFunction((sel) => document.querySelector(sel).textContent.includes("Typed beside Settings"), editor, { timeout: 5000 });
    assert.equal(await dialog(), "appearance");
  });

  it("makes the panel see-through for 750 ms on a peek, restarted by each", async () => {
    await fresh();
    await send({ pane: "editor" });
    await waitDialog("editor");
    const peeking = () => page.$eval(panel, (p) => p.classList.contains("peeking"));
    await page.click("#peek");
    assert.equal(await peeking(), true);
    await page.waitForTimeout(500);
    await page.click("#peek");
    // 500 ms after the first and well within 750 ms of the second, it still peeks.
    await page.waitForTimeout(500);
    assert.equal(await peeking(), true);
    await page.waitForFunction((sel) => !document.querySelector(sel).classList.contains("peeking"), panel, { timeout: 2000 });
  });

  it("starts a pane's deferred work 210 ms after a morph, and at once without one", async () => {
    await fresh();
    await page.evaluate(() => (window.settingsTest.work.length = 0));
    await page.click('.toolbar [data-action="settings.open"]');
    await waitDialog("appearance");
    await rail("uses");
    // The pane shown after the opening may start at once.
    await page.waitForSelector("#uses-work");
    await page.click('.toolbar [data-action="settings.open"]');
    await waitDialog("closed");
    await page.evaluate(() => (window.settingsTest.work.length = 0));
    await page.click('.toolbar [data-action="settings.open"]');
    await waitDialog("uses");
    await page.waitForFunction(() => document.querySelector("#uses-work")?.textContent === "working", null, { timeout: 5000 });
    const [grown] = await page.evaluate(() => window.settingsTest.work.map((w) => w.allowedAt - w.drawnAt));
    assert.ok(grown >= 205, `work began ${grown} ms after the morph began`);
    await steps.ctrlComma();
    await waitDialog("closed");
    await page.evaluate(() => (window.settingsTest.work.length = 0));
    await steps.ctrlComma();
    await page.waitForFunction(() => document.querySelector("#uses-work")?.textContent === "working", null, { timeout: 5000 });
    const [faded] = await page.evaluate(() => window.settingsTest.work.map((w) => w.allowedAt - w.drawnAt));
    // Without a morph nothing waits for one: the work starts before a
    // morph's wait would have ended (the render itself may be slow on a
    // loaded machine, so no tighter bound is read).
    assert.ok(faded < 205, `work began ${faded} ms after a fade began`);
  });
});

// The bars: a row of buttons with a text input, and a rail of tabs.
const row = '<button id="b1">one</button><button id="b2">two</button><input id="field" value="abc"><button id="b3" disabled>off</button><button id="b4">four</button>';
const railBar = '<div role="tab" tabindex="0" id="t1">one</div><div role="tab" tabindex="0" id="t2">two</div><div role="tab" tabindex="0" id="t3">three</div>';

// Each row: the bar, its kind and direction, where the focus starts (and
// the input's caret), the keys, and where the focus ends.
const arrowCases = [
  { name: "a rail wraps from the last to the first", bar: railBar, kind: "rail", dir: "ltr", from: "t3", keys: ["ArrowDown"], clicks: ["t1"], end: "t1" },
  { name: "a rail goes up round to the last, and activates", bar: railBar, kind: "rail", dir: "ltr", from: "t1", keys: ["ArrowUp"], clicks: ["t3"], end: "t3" },
  { name: "a rail leaves the row's arrows alone", bar: railBar, kind: "rail", dir: "ltr", from: "t1", keys: ["ArrowRight"], clicks: [], end: "t1" },
  { name: "a row moves right in a left-to-right bar", bar: row, kind: "row", dir: "ltr", from: "b2", keys: ["ArrowRight"], clicks: [], end: "field" },
  { name: "a row swaps the arrows right to left: ArrowRight goes to the one before", bar: row, kind: "row", dir: "rtl", from: "b2", keys: ["ArrowRight"], clicks: [], end: "b1" },
  { name: "a row wraps and does not activate", bar: row, kind: "row", dir: "ltr", from: "b4", keys: ["ArrowRight"], clicks: [], end: "b1" },
  { name: "Home and End go to the first and the last", bar: row, kind: "row", dir: "ltr", from: "b2", keys: ["End", "Home"], clicks: [], end: "b1" },
  { name: "a modified arrow is left alone", bar: row, kind: "row", dir: "ltr", from: "b2", keys: ["Shift+ArrowRight"], clicks: [], end: "b2" },
  { name: "in an input, ArrowRight with the caret inside moves the caret, not the focus", bar: row, kind: "row", dir: "ltr", from: "field", caret: 1, keys: ["ArrowRight"], clicks: [], end: "field", caretAfter: 2 },
  { name: "in an input, ArrowRight with the caret at the end moves on, past what is disabled", bar: row, kind: "row", dir: "ltr", from: "field", caret: 3, keys: ["ArrowRight"], clicks: [], end: "b4" },
  { name: "in an input, ArrowLeft with the caret at the start moves back", bar: row, kind: "row", dir: "ltr", from: "field", caret: 0, keys: ["ArrowLeft"], clicks: [], end: "b2" },
  { name: "in an input with text selected, the arrow stays in the input", bar: row, kind: "row", dir: "ltr", from: "field", caret: [1, 3], keys: ["ArrowRight"], clicks: [], end: "field" },
];

describe("the arrow-key focus of bars", { timeout: 60000 }, () => {
  it("moves as each case says", async () => {
    await fresh();
    for (const c of arrowCases) {
      await page.evaluate(({ bar, kind, dir }) => window.settingsTest.mountBar(bar, kind, dir), c);
      await page.evaluate(() => {
        window.clicked = [];
        for (const el of document.querySelectorAll("#bar [id]")) el.addEventListener("click", () => window.clicked.push(el.id));
      });
      await page.focus(`#${c.from}`);
      if (c.caret !== undefined) {
        const [a, b] = Array.isArray(c.caret) ? c.caret : [c.caret, c.caret];
        await page.evaluate(([s, e]) => document.getElementById("field").setSelectionRange(s, e), [a, b]);
      }
      for (const k of c.keys) await page.keyboard.press(k);
      // The move after an input's own handling of the key waits a task.
      await page.evaluate(() => new Promise((r) => setTimeout(r, 30)));
      const got = await page.evaluate(() => ({ at: document.activeElement?.id, clicks: window.clicked, caret: document.getElementById("field")?.selectionStart }));
      assert.equal(got.at, c.end, `${c.name}: the focus`);
      assert.deepEqual(got.clicks, c.clicks, `${c.name}: the clicks`);
      if (c.caretAfter !== undefined) assert.equal(got.caret, c.caretAfter, `${c.name}: the caret`);
    }
  });
});

describe("the option chooser", { timeout: 60000 }, () => {
  const state = () =>
    page.evaluate(() => {
      const menu = document.querySelector(".picker-menu.open");
      const active = menu?.querySelector(".picker-item.active .picker-item-label")?.textContent ?? null;
      return {
        open: !!menu,
        active,
        shown: document.querySelector("#fixtures .picker-value")?.textContent,
        focus: document.activeElement?.id || document.activeElement?.className,
      };
    });

  it("opens upwards at most 240 high with 150 px below and 400 above", async () => {
    await fresh();
    await page.evaluate(() => window.settingsTest.mountChooser(413, "c"));
    await page.waitForSelector("#fixtures .picker-trigger");
    const h = await page.$eval("#fixtures .picker-trigger", (b) => b.getBoundingClientRect().height);
    // 400 px above its top and 150 below its bottom, each less the gap and margin.
    await page.setViewportSize({ width: 1200, height: Math.round(413 + h + 13 + 150) });
    try {
      await page.click("#fixtures .picker-trigger");
      await page.waitForSelector(".picker-menu.open");
      const placed = await page.evaluate(() => {
        const m = document.querySelector(".picker-menu");
        const r = m.getBoundingClientRect();
        const t = document.querySelector("#fixtures .picker-trigger").getBoundingClientRect();
        return { bottomGap: Math.round(t.top - r.bottom), maxHeight: getComputedStyle(m).maxHeight, wide: r.width >= t.width };
      });
      assert.deepEqual(placed, { bottomGap: 5, maxHeight: "240px", wide: true });
    } finally {
      await page.setViewportSize({ width: 1200, height: 900 });
    }
  });

  it("answers its keys: opening on the chosen option, stopping at the ends, Home and End, Enter and Tab", async () => {
    await fresh();
    await page.evaluate(() => window.settingsTest.mountChooser(120, "c"));
    await page.waitForSelector("#fixtures .picker-trigger");
    await page.focus("#fixtures .picker-trigger");
    const after = [];
    for (const key of ["ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "Home", "ArrowUp", "End", "ArrowUp"]) {
      await page.keyboard.press(key);
      // The list is drawn once the trigger has opened it.
      await page.waitForFunction(() => document.querySelector(".picker-menu.open .picker-item.active"), null, { timeout: 5000 });
      after.push((await state()).active);
    }
    assert.deepEqual(after, ["Gamma", "Delta", "Epsilon", "Epsilon", "Alpha", "Alpha", "Epsilon", "Delta"]);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => !document.querySelector(".picker-menu"));
    const chosen = await state();
    assert.deepEqual(
      { open: chosen.open, shown: chosen.shown, focus: chosen.focus, calls: await page.evaluate(() => window.settingsTest.chosen.slice(-1)) },
      { open: false, shown: "Delta", focus: "picker-trigger", calls: ["d"] },
    );
    await page.keyboard.press("ArrowUp");
    await page.waitForFunction(() => document.querySelector(".picker-menu.open .picker-item.active"), null, { timeout: 5000 });
    assert.equal((await state()).active, "Delta");
    await page.keyboard.press("Tab");
    await page.waitForFunction(() => !document.querySelector(".picker-menu.open"));
    assert.equal((await state()).focus, "after");
  });
});

// The application's own panes: each row changes its setting where it is
// read, at once.
describe("the panes' rows", { timeout: 120000 }, () => {
  const hebrew = JSON.parse(readFileSync(new URL("../../src/editor/language/catalogs/he.json", import.meta.url), "utf8"));

  async function withPanes(query = "") {
    await page.goto(`${origin}/?panes${query}`);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForFunction(() => window.tessarelBridge);
    await page.evaluate(() => window.tessarelBridge.ready);
    await page.waitForSelector(editor);
  }
  const openPane = async (pane) => {
    await send({ pane });
    await waitDialog(pane);
  };
  const chosen = (row) => page.evaluate((r) => document.querySelector(`${r} .seg-btn.on`)?.getAttribute("data-value") ?? null, row);
  const stored = (key) => page.evaluate((k) => localStorage.getItem(k), key);

  it("turns the interface right to left in Hebrew at once, and stores the choice", async () => {
    await withPanes();
    await openPane("appearance");
    assert.deepEqual(await page.$$eval(".settings-language .seg-btn", (bs) => bs.map((b) => [b.textContent, b.lang])), [["English", "en"], ["עברית", "he"], ["العربية", "ar"]]);
    assert.equal(await chosen(".settings-language"), "en");
    await page.click('.settings-language [data-value="he"]');
    // At once: no wait between the click and the look.
    const now = await page.evaluate(() => ({ dir: document.documentElement.dir, lang: document.documentElement.lang, title: document.querySelector(".settings-title").textContent, stored: localStorage.getItem("tessarelLanguage") }));
    assert.deepEqual(now, { dir: "rtl", lang: "he", title: hebrew["Settings"], stored: "he" });
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector(".settings-panel")).direction), "rtl");
    await page.click('.settings-language [data-value="en"]');
    assert.deepEqual(await page.evaluate(() => [document.documentElement.dir, localStorage.getItem("tessarelLanguage")]), ["ltr", "en"]);
  });

  it("leaves the Language row out while the Hebrew catalog is empty", async () => {
    await withPanes("&empty=he");
    await openPane("appearance");
    await page.waitForSelector(".settings-face");
    assert.equal(await page.locator(".settings-language").count(), 0);
  });

  it("follows the system's preference as the system, and no longer once Light is chosen", async () => {
    await withPanes();
    await page.emulateMedia({ colorScheme: "light" });
    await openPane("appearance");
    const face = () => page.evaluate(() => document.body.dataset.theme);
    const faceBecomes = (want) => page.waitForFunction((w) => document.body.dataset.theme === w, want, { timeout: 5000 });
    await page.click('.settings-face [data-value="system"]');
    // The row shows the choice once the page has drawn it again.
    const faceChosen = (want) => page.waitForFunction((w) => document.querySelector(".settings-face .seg-btn.on")?.getAttribute("data-value") === w, want, { timeout: 5000 });
    await faceChosen("system");
    await page.emulateMedia({ colorScheme: "dark" });
    await faceBecomes("dark");
    await page.emulateMedia({ colorScheme: "light" });
    await faceBecomes("light");
    await page.emulateMedia({ colorScheme: "dark" });
    await faceBecomes("dark");
    await page.click('.settings-face [data-value="light"]');
    await faceBecomes("light");
    await faceChosen("light");
    await page.emulateMedia({ colorScheme: "light" });
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForTimeout(300);
    assert.equal(await face(), "light");
    assert.equal(JSON.parse(await stored("tessarel.theme")).followSystem, false);
    await page.emulateMedia({ colorScheme: "light" });
  });

  it("puts the pointer light out at once with Off", async () => {
    await withPanes();
    await openPane("appearance");
    assert.equal(await chosen(".settings-reveal"), "on");
    await page.click('.settings-reveal [data-value="off"]');
    assert.deepEqual(await page.evaluate(() => [document.body.hasAttribute("data-reveal-off"), localStorage.getItem("tessarel.reveal")]), [true, "off"]);
    await page.click('.settings-reveal [data-value="on"]');
    assert.deepEqual(await page.evaluate(() => [document.body.hasAttribute("data-reveal-off"), localStorage.getItem("tessarel.reveal")]), [false, "on"]);
  });

  it("moves and hides a toolbar button from its block, and the toolbar follows", async () => {
    await withPanes();
    await openPane("appearance");
    const shownOrder = () =>
      page.$$eval('.toolbar [data-group="marks"] [data-part]', (parts) =>
        parts.filter((p) => !p.hidden).sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left).map((p) => p.getAttribute("data-part")),
      );
    assert.deepEqual(await shownOrder(), ["bold", "italic", "underline"]);
    await page.click('.toolbar-settings [data-group="marks"] [data-focus="marks:italic:up"]');
    await page.waitForFunction(() => {
      const parts = [...document.querySelectorAll('.toolbar [data-group="marks"] [data-part]')];
      const left = (id) => parts.find((p) => p.getAttribute("data-part") === id)?.getBoundingClientRect().left ?? 0;
      return left("italic") < left("bold");
    }, null, { timeout: 5000 });
    await page.click('.toolbar-settings [data-group="marks"] [data-part="underline"] .ui-check');
    await page.waitForFunction(() => document.querySelector('.toolbar [data-group="marks"] [data-part="underline"]')?.hidden !== false, null, { timeout: 5000 });
    assert.deepEqual(await shownOrder(), ["italic", "bold"]);
  });

  it("stores what opens at start", async () => {
    await withPanes();
    await openPane("editor");
    assert.equal(await chosen(".settings-on-start"), "last");
    await page.click('.settings-on-start [data-value="none"]');
    assert.deepEqual([await chosen(".settings-on-start"), await stored("tessarel.onStart")], ["none", "none"]);
  });

  it("folds How often away when saving by itself is unticked, and the timer then keeps copies instead of saving", async () => {
    const path = join(work, "Paced.tsrl");
    const paragraph = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });
    writeFileSync(path, JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [paragraph("paced file")] }, versions: [], blobs: {} }));
    await withPanes();
    // Chosen as in a file dialog, so the program may write it, then sent
    // from outside as a second launch sends it.
    await bridge.choose(path);
    bridge.child.stdin.write(`emit tessarel://open-files ${JSON.stringify([path])}\n`);
    await lineMatching(bridge.lines, (l) => l === "sent tessarel://open-files", "the open-files event to be sent");
    await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror")?.textContent?.includes("paced file"), null, { timeout: 10000 });

    await openPane("editor");
    assert.equal(await page.locator(".settings-pace").count(), 1);
    assert.equal(await page.textContent(".settings-pace .settings-field-hint"), "Every 20 seconds.");
    await page.click('.settings-pace [data-value="eager"]');
    await page.waitForFunction(() => document.querySelector(".settings-pace .settings-field-hint")?.textContent === "Every 5 seconds.", null, { timeout: 5000 });
    assert.deepEqual(JSON.parse(await stored("tessarel.autosave")), { on: true, pace: "eager" });

    // On: a change is saved quietly to its file within the pace.
    calls.length = 0;
    // The panel covers the page: the document is reached by its focus.
    await page.focus(editor);
    await page.keyboard.press("End");
    await page.keyboard.type(" saved");
    const deadline = Date.now() + 12000;
    while (!calls.includes("write_tsrl") && Date.now() < deadline) await page.waitForTimeout(100);
    assert.ok(calls.includes("write_tsrl"), `a quiet save: ${JSON.stringify(calls)}`);

    await page.click(".settings-autosave");
    await page.waitForSelector(".settings-pace", { state: "detached", timeout: 5000 });
    assert.deepEqual(JSON.parse(await stored("tessarel.autosave")), { on: false, pace: "eager" });
    assert.equal(await page.isChecked(".settings-autosave .ui-check"), false);

    // Off: the next change is kept as a copy at the same pace, never saved.
    calls.length = 0;
    await page.focus(editor);
    await page.keyboard.press("End");
    await page.keyboard.type(" kept");
    const keepBy = Date.now() + 12000;
    while (!calls.includes("recovery_keep") && Date.now() < keepBy) await page.waitForTimeout(100);
    assert.ok(calls.includes("recovery_keep"), `a copy kept: ${JSON.stringify(calls)}`);
    await page.waitForTimeout(5500);
    assert.ok(!calls.includes("write_tsrl"), `no quiet save: ${JSON.stringify(calls)}`);
    const written = readFileSync(path, "utf8");
    assert.ok(written.includes("paced file saved") && !written.includes("kept"), `the file holds the saved change only: ${written.slice(0, 400)}`);
  });
});
