// Modal cards, the key hold, folds, swaps and the design tokens in Debian's
// Chromium: the card test page beside a stand-in document, driven with real
// key presses. Time is Playwright's clock where the test needs to hold it.
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { serveScriptPage } from "./script-page.mjs";

const PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Cards</title><link rel="stylesheet" href="/cards.css"></head>
<body data-theme="light">
<div class="ProseMirror" id="doc" contenteditable="true" style="position:fixed;inset-inline-end:16px;top:16px;width:300px;height:200px;background:var(--paper)"></div>
<script src="/cards.js"></script>
</body></html>`;

let served;
let origin;
let browser;

before(async () => {
  served = await serveScriptPage("cards", PAGE);
  ({ origin, browser } = served);
});

after(() => served?.close());

// A fresh page; `prepare` runs before it loads (a clock, a media setting).
async function open(prepare) {
  const page = await browser.newPage();
  page.setDefaultTimeout(10000);
  await prepare?.(page);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.cardsTest && document.getElementById("open-lower"));
  return page;
}

// Where the focus is: the card it is in and its name, label or id.
const focus = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    const card = el?.closest(".modal-card");
    const what = el?.getAttribute("name") || el?.id || el?.textContent?.trim() || el?.tagName;
    return `${card ? (card.id || "ask") : "page"}:${what}`;
  });

describe("modal cards", { timeout: 120000 }, () => {
  it("two trapping cards: Tab stays in the upper one, Escape closes only it, and the focus goes back inside the lower one", async () => {
    const page = await open();
    await page.click("#open-lower");
    await page.waitForFunction(() => document.activeElement?.closest("#lower"));
    assert.equal(await focus(page), "lower:macro");
    assert.equal(await page.evaluate(() => document.body.classList.contains("behind-card")), true);
    // A card that names no title for itself is labelled by its own.
    assert.deepEqual(
      await page.evaluate(() => {
        const card = document.getElementById("lower");
        const title = card.querySelector(".modal-title");
        return [card.getAttribute("aria-labelledby") === title.id, /^dialog-title-\d+$/.test(title.id)];
      }),
      [true, true],
    );

    await page.click('#lower button[name="ask"]');
    await page.waitForFunction(() => document.activeElement?.closest(".modal-card:not(#lower)"));
    // The field comes first, with its text selected.
    assert.equal(await focus(page), "ask:INPUT");
    assert.equal(await page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.selectionEnd].join()), "0,2");
    const title = await page.evaluate(() => {
      const card = document.activeElement.closest(".modal-card");
      return document.getElementById(card.getAttribute("aria-labelledby")).textContent;
    });
    assert.equal(title, "Remove this macro?");

    const visits = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press("Tab");
      visits.push(await focus(page));
    }
    assert.deepEqual(visits, ["ask:Cancel", "ask:Remove", "ask:INPUT", "ask:Cancel"]);
    const back = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press("Shift+Tab");
      back.push(await focus(page));
    }
    assert.deepEqual(back, ["ask:INPUT", "ask:Remove", "ask:Cancel"]);
    assert.equal(await page.evaluate(() => document.activeElement.matches(":focus-visible")), true);

    // A click on the document does not take the focus out of the top card.
    await page.evaluate(() => document.getElementById("doc").focus());
    await page.waitForFunction(() => document.activeElement?.closest(".modal-card:not(#lower)"));
    assert.equal(await focus(page), "ask:Cancel");

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.cardsTest.log.answers.length === 1);
    assert.deepEqual(await page.evaluate(() => window.cardsTest.log.answers), [null]);
    await page.waitForFunction(() => document.querySelectorAll(".modal-card").length === 1);
    assert.equal(await focus(page), "lower:ask");
    assert.equal(await page.evaluate(() => document.body.classList.contains("behind-card")), true);

    await page.keyboard.press("Tab");
    assert.equal(await focus(page), "lower:done");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.querySelectorAll(".modal-card").length === 0);
    assert.equal(await focus(page), "page:open-lower");
    assert.equal(await page.evaluate(() => document.body.classList.contains("behind-card")), false);
    // Each card said so as it joined the stack and as it left it.
    assert.equal(await page.evaluate(() => window.cardsTest.log.cardEvents), 4);
    await page.close();
  });

  it("the key hold keeps typing out of the document until 5 s pass, letting Ctrl shortcuts and Escape through", async () => {
    const page = await open((p) => p.clock.install());
    await page.clock.pauseAt(Date.now() + 60000);
    await page.click("#outside");
    await page.evaluate(() => window.cardsTest.hold());
    await page.keyboard.type("abc");
    await page.keyboard.press("Control+b");
    await page.keyboard.press("Escape");
    assert.equal(await page.inputValue("#outside"), "");
    assert.deepEqual(await page.evaluate(() => window.cardsTest.log.keys), ["Ctrl+b", "Escape"]);
    await page.clock.runFor(4900);
    await page.keyboard.type("d");
    assert.equal(await page.inputValue("#outside"), "");
    await page.clock.runFor(100);
    await page.keyboard.type("e");
    assert.equal(await page.inputValue("#outside"), "e");
    await page.close();
  });

  it("the key hold ends when a card takes the focus", async () => {
    const page = await open((p) => p.clock.install());
    await page.click("#outside");
    await page.evaluate(() => window.cardsTest.hold());
    await page.keyboard.type("x");
    await page.evaluate(() => window.cardsTest.openCard({ id: "side", title: "Side", trap: false }));
    await page.clock.runFor(50);
    assert.equal(await focus(page), "side:macro");
    // The card does not trap: the focus may leave it, and typing is no longer held.
    await page.focus("#outside");
    await page.keyboard.type("y");
    assert.equal(await page.inputValue("#outside"), "y");
    await page.close();
  });

  it("a trapping card swallows typing aimed at the document only until its element is mounted", async () => {
    const page = await open((p) => p.clock.install());
    await page.clock.pauseAt(Date.now() + 60000);
    await page.click("#doc");
    await page.evaluate(() => window.cardsTest.openCard({ id: "late", title: "Late", lateFrames: 3 }));
    await page.waitForFunction(() => document.body.classList.contains("behind-card"));
    await page.keyboard.type("lost");
    assert.equal(await page.textContent("#doc"), "");
    assert.equal(await page.evaluate(() => document.getElementById("late")), null);

    // Three frames on, the card is drawn; the mount step finds it on a later try and takes the focus.
    await page.clock.runFor(100);
    assert.equal(await focus(page), "late:macro");
    // Mounted, it no longer swallows: a list outside it (which may keep the focus) takes typing.
    await page.focus("#in-list");
    await page.keyboard.type("kept");
    assert.equal(await page.textContent("#in-list"), "kept");
    await page.close();
  });

  it("a card whose element is still missing after 6 frames gets no first focus", async () => {
    const page = await open((p) => p.clock.install());
    await page.clock.pauseAt(Date.now() + 60000);
    await page.click("#outside");
    await page.evaluate(() => window.cardsTest.openCard({ id: "later", title: "Later", trap: false, lateFrames: 9 }));
    await page.clock.runFor(300);
    assert.equal(await page.evaluate(() => !!document.getElementById("later")), true);
    assert.equal(await focus(page), "page:outside");
    await page.close();
  });
});

describe("folds and swaps", { timeout: 120000 }, () => {
  it("under reduced motion a fold opens and closes at once and still reports both", async () => {
    const page = await open((p) => p.emulateMedia({ reducedMotion: "reduce" }));
    const opened = await page.evaluate(() => {
      window.cardsTest.fold(true);
      const fold = document.querySelector("#fold-column .ui-fold");
      return { opened: window.cardsTest.log.opened, moving: fold.className, height: fold.getBoundingClientRect().height, style: fold.getAttribute("style") };
    });
    assert.deepEqual(opened, { opened: 1, moving: "ui-fold", height: 80, style: null });
    const closed = await page.evaluate(() => {
      window.cardsTest.fold(false);
      return { closed: window.cardsTest.log.closed, there: !!document.querySelector("#fold-column .ui-fold") };
    });
    assert.deepEqual(closed, { closed: 1, there: false });
    // The tokens sheet cuts every transition and animation: a long one ends at once, an endless one runs once.
    const cut = await page.evaluate(() => {
      const el = document.createElement("div");
      el.style.cssText = "transition: opacity 5s; animation: fade-in 2s infinite";
      document.body.append(el);
      const s = getComputedStyle(el);
      return [parseFloat(s.transitionDuration) < 0.001, parseFloat(s.animationDuration) < 0.001, s.animationIterationCount];
    });
    assert.deepEqual(cut, [true, true, "1"]);
    // A swap shows the new words with no leaving copy.
    await page.evaluate(() => window.cardsTest.swap("Sending…"));
    assert.deepEqual(await page.evaluate(() => [document.querySelector("#swap-host").textContent, document.querySelectorAll(".ui-swap-old").length]), ["Sending…", 0]);
    await page.close();
  });

  it("a fold moves by the sheet's transitions and comes to rest with no style of its own", async () => {
    const page = await open();
    const first = await page.evaluate(() => {
      window.cardsTest.fold(true);
      const fold = document.querySelector("#fold-column .ui-fold");
      return [fold.className, getComputedStyle(fold).transitionProperty];
    });
    assert.deepEqual(first, ["ui-fold opening", "height, margin-top, opacity"]);
    await page.waitForFunction(() => window.cardsTest.log.opened === 1);
    assert.deepEqual(
      await page.evaluate(() => {
        const fold = document.querySelector("#fold-column .ui-fold");
        return [fold.className, fold.style.cssText, fold.getBoundingClientRect().height];
      }),
      ["ui-fold", "", 80],
    );
    await page.evaluate(() => window.cardsTest.fold(false));
    await page.waitForFunction(() => window.cardsTest.log.closed === 1);
    assert.equal(await page.evaluate(() => document.querySelector("#fold-column .ui-fold")), null);
    await page.close();
  });

  it("a driven fold closes its gap with it, and reversed halfway opens again from where it stands", async () => {
    const page = await open((p) => p.clock.install());
    await page.evaluate(() => window.cardsTest.fold(true, true));
    await page.waitForFunction(() => window.cardsTest.log.opened === 1);
    await page.clock.pauseAt(Date.now() + 60000);
    await page.evaluate(() => window.cardsTest.fold(false, true));
    await page.clock.runFor(160);
    const mid = await page.evaluate(() => {
      const fold = document.querySelector("#fold-column .ui-fold");
      return { height: fold.getBoundingClientRect().height, margin: parseFloat(getComputedStyle(fold).marginTop), cls: fold.className };
    });
    assert.equal(mid.cls, "ui-fold closing");
    assert.ok(mid.height > 5 && mid.height < 75, `halfway height ${mid.height}`);
    assert.ok(mid.margin < -0.5 && mid.margin > -8, `halfway margin ${mid.margin}`);

    const reopened = await page.evaluate(() => {
      window.cardsTest.fold(true, true);
      const fold = document.querySelector("#fold-column .ui-fold");
      return { height: fold.getBoundingClientRect().height, cls: fold.className };
    });
    assert.equal(reopened.cls, "ui-fold opening");
    assert.ok(Math.abs(reopened.height - mid.height) < 1, `reopened from ${reopened.height}, not ${mid.height}`);

    await page.evaluate(() => window.cardsTest.fold(false, true));
    await page.clock.runFor(600);
    assert.equal(await page.evaluate(() => [window.cardsTest.log.closed, !!document.querySelector("#fold-column .ui-fold")].join()), "1,false");
    await page.close();
  });

  it("a swap leaves a fading copy of the old words", async () => {
    const page = await open();
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const during = await page.evaluate(() => {
      window.cardsTest.swap("Sending…");
      return Array.from(document.querySelectorAll("#swap-host .ui-swap-old"), (s) => s.dataset.was);
    });
    assert.deepEqual(during, ["Send"]);
    await page.waitForFunction(() => document.querySelectorAll("#swap-host .ui-swap-old").length === 0);
    assert.equal(await page.textContent("#swap-host"), "Sending…");
    await page.close();
  });
});

describe("morphs", { timeout: 120000 }, () => {
  // A 200 × 100 box at (300, 200), grown from or shrunk to a 40 × 20 button at (0, 0).
  const setUp = () => {
    const card = document.createElement("div");
    card.id = "morphed";
    card.style.cssText = "position:fixed;left:300px;top:200px;width:200px;height:100px;background:var(--surface)";
    document.body.append(card);
    return card;
  };
  const from = { left: 0, top: 0, width: 40, height: 20 };

  it("grows a panel from the button's rectangle, starting on its first frame, and shrinks it back", async () => {
    const page = await open();
    const start = await page.evaluate(
      ({ setUp, from }) => {
        const card = new Function(`return (${setUp})()`)();
        window.cardsTest.morphOpen({ from, card });
        return [getComputedStyle(card).transform, getComputedStyle(card).opacity, card.classList.contains("morph-running")];
      },
      { setUp: setUp.toString(), from },
    );
    // Moved by the difference of the centres (20 − 400, 10 − 250) and scaled to 0.2 by 0.2.
    assert.deepEqual(start, ["matrix(0.2, 0, 0, 0.2, -380, -240)", "0.85", true]);
    await page.waitForFunction(() => !document.getElementById("morphed").classList.contains("morph-running"));
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("morphed")).transform), "none");

    const ended = await page.evaluate((from) => {
      const card = document.getElementById("morphed");
      const ending = window.cardsTest.morphClose({ from, card, vanish: true });
      return ending.then(() => [getComputedStyle(card).transform, getComputedStyle(card).opacity]);
    }, from);
    assert.deepEqual(ended, ["matrix(0.2, 0, 0, 0.2, -380, -240)", "0"]);
    await page.close();
  });

  it("plays nothing under reduced motion or without an origin", async () => {
    const page = await open((p) => p.emulateMedia({ reducedMotion: "reduce" }));
    const answers = await page.evaluate(
      ({ setUp, from }) => {
        const card = new Function(`return (${setUp})()`)();
        window.cardsTest.morphOpen({ from, card });
        return [window.cardsTest.morphClose({ from, card }), card.getAnimations().length, card.classList.contains("morph-running")];
      },
      { setUp: setUp.toString(), from },
    );
    assert.deepEqual(answers, [null, 0, false]);
    await page.emulateMedia({ reducedMotion: "no-preference" });
    assert.equal(await page.evaluate(() => window.cardsTest.morphClose({ from: null, card: document.getElementById("morphed") })), null);
    await page.close();
  });
});

describe("design tokens", { timeout: 120000 }, () => {
  it("give the light and the dark desk, and follow a theme that sets only the accent", async () => {
    const page = await open();
    const read = () =>
      page.evaluate(() => {
        const s = getComputedStyle(document.body);
        return Object.fromEntries(["--bg", "--note-tint", "--note-tint-lit", "--focus-ring", "--glass", "--text"].map((k) => [k, s.getPropertyValue(k).trim()]));
      });
    const light = await read();
    assert.equal(light["--bg"], "#f5f4f1");
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(245, 244, 241)");

    await page.evaluate(() => document.body.setAttribute("data-theme", "dark"));
    const dark = await read();
    assert.equal(dark["--bg"], "#14171b");
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), "rgb(20, 23, 27)");
    assert.notEqual(dark["--glass"], light["--glass"]);

    await page.evaluate(() => document.body.setAttribute("data-theme", "light"));
    await page.evaluate(() => document.body.style.setProperty("--accent", "#aa3300"));
    const themed = await read();
    for (const token of ["--note-tint", "--note-tint-lit", "--focus-ring", "--glass"]) {
      assert.notEqual(themed[token], light[token], `${token} follows the accent`);
      assert.ok(themed[token].includes("#aa3300"), `${token} is mixed from the new accent: ${themed[token]}`);
    }
    assert.deepEqual([themed["--bg"], themed["--text"]], [light["--bg"], light["--text"]]);
    await page.close();
  });
});
