// The style gallery in Debian's Chromium: segmented choices by keys, a
// labelled choice inside a dropdown menu, the pointer light between hosts,
// decks, and the one-rule-per-class check on the built sheet.
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { serveScriptPage } from "./script-page.mjs";
import { CONTROL_CLASSES, repeatedBaseRules } from "../../tools/css/sheet-rules.mjs";

const PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Gallery</title><link rel="stylesheet" href="/gallery.css"></head>
<body><script src="/gallery.js"></script></body></html>`;

let served;
let origin;
let browser;

before(async () => {
  served = await serveScriptPage("gallery", PAGE);
  ({ origin, browser } = served);
});

after(() => served?.close());

async function open(query = "") {
  const page = await browser.newPage({ viewport: { width: 1000, height: 900 } });
  page.setDefaultTimeout(10000);
  await page.goto(`${origin}/${query}`);
  await page.waitForFunction(() => window.galleryTest && document.getElementById("deck5"));
  return page;
}

// The chosen button of the right-to-left group, and whether the pill (at rest) covers it.
const rtlState = (page) =>
  page.evaluate(async () => {
    const group = document.querySelector(".rtl-seg");
    const pill = group.querySelector(".seg-pill");
    await Promise.all(pill.getAnimations().map((a) => a.finished));
    const on = group.querySelector(".seg-btn.on");
    const p = pill.getBoundingClientRect();
    const b = on.getBoundingClientRect();
    return { on: on.id, focused: document.activeElement.id, pillOver: Math.abs(p.left - b.left) < 0.5 && Math.abs(p.width - b.width) < 0.5 };
  });

const hostState = (page, sel) =>
  page.evaluate((s) => {
    const el = document.querySelector(s);
    return { lit: el.hasAttribute("data-reveal"), fading: el.hasAttribute("data-reveal-fading"), x: el.style.getPropertyValue("--rv-x") };
  }, sel);

async function pointAt(page, sel) {
  const box = await page.locator(sel).first().boundingBox();
  await page.mouse.move(box.x + 3, box.y + 3, { steps: 2 });
  // The light's place is written on the next frame.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

describe("style gallery", { timeout: 60000 }, () => {
  it("a right-to-left segmented group: arrows follow the direction, no wrapping, the pill under the chosen button", async () => {
    const page = await open();
    try {
      await page.focus("#seg-b");
      assert.deepEqual(await rtlState(page), { on: "seg-b", focused: "seg-b", pillOver: true });
      const steps = [
        ["ArrowRight", "seg-a"],
        ["ArrowRight", "seg-a"],
        ["ArrowLeft", "seg-b"],
        ["ArrowLeft", "seg-c"],
        ["ArrowDown", "seg-d"],
        ["ArrowUp", "seg-c"],
        ["End", "seg-d"],
        ["End", "seg-d"],
        ["ArrowLeft", "seg-d"],
        ["Home", "seg-a"],
      ];
      for (const [key, want] of steps) {
        await page.keyboard.press(key);
        assert.deepEqual(await rtlState(page), { on: want, focused: want, pillOver: true }, `${key} → ${want}`);
      }
      const before = await page.evaluate(() => document.querySelector(".rtl-seg .seg-pill").getAttribute("style"));
      await page.click("#seg-a");
      assert.equal(await page.evaluate(() => document.querySelector(".rtl-seg .seg-pill").getAttribute("style")), before);
      assert.equal(await page.getAttribute("#seg-a", "aria-pressed"), "true");
      assert.equal(await page.getAttribute("#seg-b", "aria-pressed"), "false");
    } finally {
      await page.close();
    }
  });

  it("a choice inside a dropdown menu: the mouse leaves it open and the caret in the document, a key closes it", async () => {
    const page = await open();
    try {
      await page.click("#doc");
      await page.click(".menu-choice .seg-btn >> text=C");
      assert.deepEqual(await page.evaluate(() => window.galleryTest.log.picks), ["centre"]);
      assert.equal(await page.locator("#menu").count(), 1);
      assert.equal(await page.evaluate(() => document.activeElement.id), "doc");
      await page.locator(".menu-choice .seg-btn", { hasText: "E" }).focus();
      assert.equal(await page.evaluate(() => document.activeElement.title), "End");
      await page.keyboard.press("Enter");
      assert.deepEqual(await page.evaluate(() => window.galleryTest.log.picks), ["centre", "end"]);
      assert.equal(await page.locator("#menu").count(), 0);
    } finally {
      await page.close();
    }
  });

  it("the pointer light moves from host to host, fades for 560 ms and goes out at once when switched off", async () => {
    const page = await open();
    try {
      await pointAt(page, "#toolbar");
      let t = await hostState(page, "#toolbar");
      assert.equal(t.lit, true);
      assert.match(t.x, /px$/);
      await pointAt(page, "#menu");
      assert.equal((await hostState(page, "#menu")).lit, true);
      t = await hostState(page, "#toolbar");
      assert.deepEqual([t.lit, t.fading], [false, true]);
      // Back within 560 ms: the toolbar keeps its light.
      await pointAt(page, "#toolbar");
      await page.waitForTimeout(700);
      t = await hostState(page, "#toolbar");
      assert.deepEqual([t.lit, t.fading, t.x !== ""], [true, false, true]);
      // Away for longer: its coordinates are taken away.
      await pointAt(page, "#menu");
      await page.waitForTimeout(700);
      t = await hostState(page, "#toolbar");
      assert.deepEqual(t, { lit: false, fading: false, x: "" });
      // Off: the lit menu goes dark at once.
      await page.evaluate(() => window.galleryTest.setReveal("off"));
      assert.deepEqual(await hostState(page, "#menu"), { lit: false, fading: false, x: "" });
      assert.equal(await page.evaluate(() => document.body.hasAttribute("data-reveal-off")), true);
      await pointAt(page, "#toolbar");
      assert.equal((await hostState(page, "#toolbar")).lit, false);
      await page.evaluate(() => window.galleryTest.setReveal("on"));
    } finally {
      await page.close();
    }
  });

  it("a disabled primary button neither lifts nor lights; an enabled one does both", async () => {
    const page = await open();
    try {
      const look = (sel) =>
        page.evaluate(async (s) => {
          const el = document.querySelector(s);
          await new Promise((r) => setTimeout(r, 400));
          return {
            top: getComputedStyle(el).top,
            wash: getComputedStyle(el, "::after").opacity,
            washShown: getComputedStyle(el, "::after").visibility,
            rimShown: getComputedStyle(el, "::before").visibility,
          };
        }, sel);
      await pointAt(page, "#primary-off");
      assert.deepEqual(await look("#primary-off"), { top: "0px", wash: "0", washShown: "hidden", rimShown: "hidden" });
      await pointAt(page, ".ui-btn.primary:not([disabled])");
      assert.deepEqual(await look(".ui-btn.primary:not([disabled])"), { top: "-1px", wash: "1", washShown: "visible", rimShown: "visible" });
    } finally {
      await page.close();
    }
  });

  it("decks: five closed cards peek 7 and 14 px and bury the rest; one card is its own height; an own button does not peek", async () => {
    const page = await open();
    try {
      // The deck's height follows its cards' with a transition, and a card
      // grows once the faces have loaded: measure once both have settled.
      await page.waitForFunction(() =>
        document.fonts.status === "loaded" &&
        ["#deck5 .deck", "#deck1 .deck"].every((deck) => document.querySelector(deck).getAnimations().length === 0));
      const five = await page.evaluate(() => {
        const cards = [...document.querySelectorAll("#deck5 .deck-card")];
        const tops = cards.map((c) => c.getBoundingClientRect().top);
        return {
          below: tops.slice(1, 3).map((t) => Math.round(t - tops[0])),
          buried: cards.map((c) => c.hasAttribute("data-buried")),
          hidden: cards.map((c) => c.getAttribute("aria-hidden") === "true"),
          height: document.querySelector("#deck5 .deck").offsetHeight,
          first: cards[0].offsetHeight,
        };
      });
      assert.deepEqual(five.below, [7, 14]);
      assert.deepEqual(five.buried, [false, false, false, true, true]);
      assert.deepEqual(five.hidden, [false, true, true, true, true]);
      assert.equal(five.height, five.first + 14);
      const one = await page.evaluate(() => ({
        deck: document.querySelector("#deck1 .deck").offsetHeight,
        card: document.querySelector("#deck1 .deck-card").offsetHeight,
        buried: document.querySelectorAll("#deck1 [data-buried]").length,
      }));
      assert.deepEqual(one, { deck: 52, card: 52, buried: 0 });
      await page.click("#deck-own");
      assert.deepEqual(await page.evaluate(() => [window.galleryTest.log.own, window.galleryTest.log.peeks]), [1, 0]);
      await page.click("#deck5 .deck-card >> nth=0", { position: { x: 5, y: 5 } });
      assert.equal(await page.evaluate(() => window.galleryTest.log.peeks), 1);
      // Opened: the cards stand one under the other, 5 px apart, none buried.
      await page.waitForFunction(() => {
        const deck = document.querySelector("#deck5 .deck");
        return deck.hasAttribute("data-open") && !deck.classList.contains("moving");
      });
      const gaps = await page.evaluate(() => {
        const cards = [...document.querySelectorAll("#deck5 .deck-card")];
        return cards.slice(1).map((c, i) => Math.round(c.getBoundingClientRect().top - cards[i].getBoundingClientRect().bottom));
      });
      assert.deepEqual(gaps, [5, 5, 5, 5]);
    } finally {
      await page.close();
    }
  });

  it("draws in both faces and both directions with the real sheets, one rule per control class", async () => {
    assert.deepEqual(repeatedBaseRules(served.sheet, CONTROL_CLASSES), {});
    const looks = [];
    for (const q of ["?face=light", "?face=dark&dir=rtl"]) {
      const page = await open(q);
      try {
        looks.push(
          await page.evaluate(() => {
            const b = document.querySelector(".ui-btn.primary:not([disabled])");
            const probe = document.createElement("span");
            probe.style.color = "var(--accent-contrast)";
            b.append(probe);
            const want = getComputedStyle(probe).color;
            probe.remove();
            return { color: getComputedStyle(b).color, want, dir: getComputedStyle(document.body).direction };
          }),
        );
      } finally {
        await page.close();
      }
    }
    for (const l of looks) assert.equal(l.color, l.want);
    assert.notEqual(looks[0].color, looks[1].color);
    assert.deepEqual(looks.map((l) => l.dir), ["ltr", "rtl"]);
  });
});
