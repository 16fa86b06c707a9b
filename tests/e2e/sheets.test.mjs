// The surfaces of the whole page that exist today, in Debian's Chromium over
// the real native commands (the loopback bridge): notices at the window's
// end side and over a card, the asking card, the tabs with their one
// travelling line, and the zoom control with its menu opening upwards out
// of the status bar. Pictures in light, dark and a Hebrew interface are kept.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { openBridgedPage } from "./bridged-page.mjs";
import { repoRoot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "sheets");
const W = 1200;
const H = 800;
const DARK = JSON.stringify({ base: "dark", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false });

let opened;
let page;
let origin;
let work;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), "tessarel-sheets-"));
  const dataHome = path.join(work, "data");
  mkdirSync(dataHome, { mode: 0o700 });
  // The bridge keeps its data (held files, copies of unsaved work) here.
  process.env.XDG_DATA_HOME = dataHome;
  opened = await openBridgedPage("sheets-page", {
    viewport: { width: W, height: H },
    timeout: 30000,
    route: (req, res, url) => {
      if (url.pathname !== "/blank") return false;
      res.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><title>blank</title>");
      return true;
    },
  });
  ({ origin, page } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

/** Loads the page afresh with `stored` in its storage and waits for its document. */
async function start(stored = {}) {
  await page.goto(`${origin}/blank`);
  await page.evaluate((s) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, stored);
  await page.goto(`${origin}/`);
  await page.waitForSelector(".document:not([hidden]) .ProseMirror");
  await page.waitForFunction(() => window.sheetsTest);
}

const settle = () =>
  page.evaluate(() =>
    Promise.all(document.getAnimations().filter((a) => a.effect?.getComputedTiming().iterations !== Infinity).map((a) => a.finished.catch(() => {}))),
  );

/** The colour a token resolves to, as the page computes colours. */
const token = (name, property = "color") =>
  page.evaluate(([n, p]) => {
    const probe = document.createElement("span");
    probe.style[p] = `var(${n})`;
    document.body.append(probe);
    const c = getComputedStyle(probe)[p];
    probe.remove();
    return c;
  }, [name, property]);

async function keepShot(name) {
  mkdirSync(output, { recursive: true });
  await page.screenshot({ path: path.join(output, `${name}.png`) });
}

const LONG = "The document could not be sent to the shared folder because the folder is read-only; choose another place to keep it.";

describe("the notices, cards, tabs and zoom control of the page", { timeout: 120000 }, () => {
  for (const [language, side] of [["en", "right"], ["he", "left"]]) {
    it(`notices stand at the ${side} side 16 px in and 40 px above the bottom at 110, at most 420 px wide, all as wide as the widest (${language})`, async () => {
      await start({ tessarelLanguage: language });
      // Notices that stay, drawn as the others are: on a loaded machine the
      // passing ones could leave before they were measured.
      await page.evaluate((long) => {
        sheetsTest.toast("Saved", "success", true);
        sheetsTest.toast(long, "error", true);
      }, LONG);
      await page.waitForFunction(() => document.querySelectorAll(".notices .notice").length === 2);
      await settle();
      const seen = await page.evaluate(() => {
        const stack = document.querySelector(".notices");
        const s = stack.getBoundingClientRect();
        const notices = [...stack.querySelectorAll(".notice")];
        const n = getComputedStyle(notices[0]);
        const text = notices[1].querySelector(".notice-text");
        const lines = text.getBoundingClientRect().height / parseFloat(getComputedStyle(text).lineHeight);
        const dot = notices[1].querySelector(".notice-dot").getBoundingClientRect();
        const first = text.getBoundingClientRect();
        return {
          place: { bottom: Math.round(innerHeight - s.bottom), left: Math.round(s.left), right: Math.round(innerWidth - s.right) },
          z: getComputedStyle(stack).zIndex,
          widths: notices.map((el) => Math.round(el.getBoundingClientRect().width)),
          gap: Math.round(notices[1].getBoundingClientRect().top - notices[0].getBoundingClientRect().bottom),
          look: [n.paddingTop, n.paddingLeft, n.borderRadius, n.fontSize, n.backdropFilter !== "none"],
          lines: Math.round(lines),
          dot: [dot.width, Math.abs(dot.top + dot.height / 2 - (first.top + parseFloat(getComputedStyle(text).lineHeight) / 2)) < 1],
        };
      });
      const inset = side === "right" ? seen.place.right : seen.place.left;
      assert.equal(inset, 16, JSON.stringify(seen));
      assert.equal(seen.place.bottom, 40, JSON.stringify(seen));
      assert.equal(seen.z, "110");
      assert.equal(seen.widths[0], seen.widths[1], "as wide as the widest");
      assert.ok(seen.widths[1] <= 420 && seen.widths[1] > 300, JSON.stringify(seen.widths));
      assert.equal(seen.gap, 8);
      assert.deepEqual(seen.look, ["9px", "13px", "10px", "12.5px", true]);
      assert.equal(seen.lines, 2, "the long words cut at two lines");
      assert.deepEqual(seen.dot, [7, true]);
      const colours = await page.evaluate(() =>
        [...document.querySelectorAll(".notices .notice-dot")].map((d) => getComputedStyle(d).backgroundColor));
      assert.deepEqual(colours, [await token("--ok"), await token("--danger")]);
    });
  }

  it("the asking card has the card's sizes and metrics, and a notice raised over it is opaque and can be pressed", async () => {
    await start();
    await page.evaluate(() => sheetsTest.ask());
    await page.waitForSelector(".modal-card");
    await settle();
    const card = await page.evaluate(() => {
      const c = document.querySelector(".modal-card");
      const cs = getComputedStyle(c);
      const t = getComputedStyle(c.querySelector(".modal-title"));
      const m = getComputedStyle(c.querySelector(".modal-msg"));
      const buttons = [...c.querySelectorAll(".modal-actions button")];
      const b = getComputedStyle(buttons[0]);
      const r = c.getBoundingClientRect();
      return {
        width: r.width, padding: cs.padding, radius: cs.borderRadius, overlay: getComputedStyle(c.parentElement).zIndex,
        title: [t.fontSize, t.fontWeight, t.marginBottom], message: [m.fontSize, m.lineHeight, m.marginBottom],
        buttons: buttons.map((el) => [el.getBoundingClientRect().height, b.paddingLeft, b.fontSize, b.fontWeight]),
        gap: Math.round(buttons[1].getBoundingClientRect().left - buttons[0].getBoundingClientRect().right),
        centred: Math.abs(r.left + r.width / 2 - innerWidth / 2) < 1,
      };
    });
    assert.deepEqual(card, {
      width: 400, padding: "22px 22px 18px", radius: "10px", overlay: "100",
      title: ["15px", "700", "8px"], message: ["13px", "20.15px", "20px"],
      buttons: [[32, "15px", "12.5px", "600"], [32, "15px", "12.5px", "600"]], gap: 8, centred: true,
    });

    await page.evaluate(() => sheetsTest.toast("Copied to the clipboard"));
    await page.waitForSelector(".notices .notice");
    await settle();
    const notice = await page.evaluate(() => {
      const n = document.querySelector(".notices .notice");
      const s = getComputedStyle(n);
      return { filter: s.backdropFilter, image: s.backgroundImage, behind: document.body.classList.contains("behind-card") };
    });
    assert.equal(notice.behind, true);
    assert.equal(notice.filter, "none", "no frost over the card's scrim");
    // The solid reading body ends in opaque colours.
    assert.ok(/gradient/.test(notice.image) && !/rgba\([^)]*, 0(\.\d+)?\)$/.test(notice.image), notice.image);
    await page.click(".notices .notice .notice-action");
    assert.equal(await page.evaluate(() => sheetsTest.pressed), 1);
    assert.equal(await page.locator(".modal-card").count(), 1, "the card stays open");
  });

  it("tabs are chips with one travelling line under the shown tab, moved by transform", async () => {
    await start();
    await page.click(".document:not([hidden]) .ProseMirror");
    await page.keyboard.press("Control+n");
    await page.waitForFunction(() => document.querySelectorAll(".document-tab").length === 2);
    await settle();
    const line = () =>
      page.evaluate(() => {
        const strip = document.querySelector(".tab-bar");
        const after = getComputedStyle(strip.querySelector(".tab-line"));
        const m = new DOMMatrix(after.transform);
        const shown = document.querySelector('.document-tab[aria-pressed="true"]').parentElement;
        return {
          left: after.left, width: after.width, height: after.height, drawn: after.opacity,
          x: Math.round(m.m41), span: Math.round(m.a * parseFloat(after.width)),
          under: [shown.offsetLeft, shown.offsetWidth],
          lines: strip.querySelectorAll(".tab-line").length,
        };
      });
    const first = await line();
    assert.deepEqual([first.x, first.span], first.under, JSON.stringify(first));
    assert.deepEqual([first.height, first.drawn], ["1.5px", "1"]);
    const chip = await page.evaluate(() => {
      const tab = document.querySelector('.document-tab[aria-pressed="true"]');
      const s = getComputedStyle(tab);
      return { radius: s.borderRadius, padding: s.padding, size: s.fontSize, background: s.backgroundColor, colour: s.color, max: s.maxWidth };
    });
    assert.deepEqual(chip, {
      radius: "6px", padding: "5px 6px 5px 11px", size: "12.5px",
      background: await token("--control-hover", "backgroundColor"), colour: await token("--text"), max: "220px",
    });
    // Showing the other tab moves the same line by a transform transition; its left stays.
    await page.click(".document-tab[aria-pressed='false']");
    const moving = await page.evaluate(() =>
      document.getAnimations().filter((a) => a.effect?.target?.classList.contains("tab-line")).map((a) => a.transitionProperty));
    assert.deepEqual(moving, ["transform"]);
    await settle();
    const second = await line();
    assert.deepEqual([second.x, second.span], second.under, JSON.stringify(second));
    assert.notEqual(second.x, first.x);
    assert.deepEqual([second.left, second.width, second.lines], [first.left, first.width, 1]);
  });

  it("the zoom control: 19 px steps, the level in figures, an 84 px slider, and its menu opening upwards out of the bar", async () => {
    await start();
    const bar = await page.evaluate(() => {
      const s = (sel) => getComputedStyle(document.querySelector(sel));
      const r = (sel) => document.querySelector(sel).getBoundingClientRect();
      return { steps: [r(".zoom-out").width, r(".zoom-in").height], level: [r(".zoom-level").width >= 38, s(".zoom-level").fontSize, /mono/i.test(s(".zoom-level").fontFamily) || s(".zoom-level").fontFamily.includes("DejaVu Sans Mono")], slider: r(".zoom-slider").width };
    });
    assert.deepEqual(bar, { steps: [19, 19], level: [true, "11px", true], slider: 84 });
    await page.click(".zoom-level");
    await page.waitForSelector(".zoom-menu");
    await settle();
    const menu = await page.evaluate(() => {
      const m = document.querySelector(".zoom-menu");
      const r = m.getBoundingClientRect();
      const status = document.querySelector(".status-bar").getBoundingClientRect();
      const s = getComputedStyle(m);
      return {
        above: r.bottom <= status.top, arrival: s.animationName, z: s.zIndex,
        rows: getComputedStyle(m.querySelector("[role=menuitemradio]")).animationName,
        level: getComputedStyle(document.querySelector(".zoom-level")).backgroundColor,
        glass: s.backdropFilter !== "none",
      };
    });
    assert.deepEqual(menu, { above: true, arrival: "zoom-menu-in", z: "50", rows: "item-in-up", level: await token("--accent-soft", "backgroundColor"), glass: true });
    await page.click(".zoom-menu >> text=150%");
    await page.waitForFunction(() => document.querySelector(".zoom-level").textContent === "150%");
    assert.equal(await page.locator(".zoom-menu").count(), 0);
  });

  it("keeps pictures in light, dark and a Hebrew interface", async () => {
    for (const [name, stored] of [["light", {}], ["dark", { "tessarel.theme": DARK }], ["hebrew", { tessarelLanguage: "he" }]]) {
      await start(stored);
      await page.click(".document:not([hidden]) .ProseMirror");
      await page.keyboard.press("Control+n");
      await page.waitForFunction(() => document.querySelectorAll(".document-tab").length === 2);
      await page.evaluate((long) => {
        sheetsTest.toast("Saved", "success");
        sheetsTest.toast(long, "error");
      }, LONG);
      await page.click(".zoom-level");
      await settle();
      const face = await page.evaluate(() => [document.body.dataset.theme, document.documentElement.dir]);
      assert.deepEqual(face, name === "dark" ? ["dark", "ltr"] : name === "hebrew" ? ["light", "rtl"] : ["light", "ltr"]);
      await keepShot(name);
    }
  });
});
