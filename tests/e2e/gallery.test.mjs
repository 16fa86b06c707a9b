// The style gallery in Debian's Chromium: segmented choices by keys, a
// labelled choice inside a dropdown menu, the pointer light between hosts,
// decks, and the one-rule-per-class check on the built sheet.
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { serveScriptPage } from "./script-page.mjs";
import { readPng } from "./png.mjs";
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

// The window's frame on the gallery's window markup (?window).
async function openWindow(width, query = "") {
  const page = await browser.newPage({ viewport: { width, height: 820 } });
  page.setDefaultTimeout(10000);
  await page.goto(`${origin}/?window${query}`);
  await page.waitForSelector("#win #status-bar");
  return page;
}

describe("the window's frame", { timeout: 90000 }, () => {
  // What each width hides, and that nothing else is hidden there.
  const parts = {
    primaryLabel: "#primary-label",
    primaryIcon: "#primary > svg",
    fileName: "#file-name",
    brandName: "#brand-name",
    alignGroup: "#align-group",
    menuWords: "#menu-file .ui-menu-button-label",
    menuGlyph: "#menu-file > svg:not(.ui-chevron)",
    menuChevron: "#menu-file > .ui-chevron",
    drop1: "#drop-1",
    drop2: "#drop-2",
    drop3: "#drop-3",
  };
  const widths = [
    [1500, []],
    [1300, ["primaryLabel", "fileName"]],
    [1000, ["primaryLabel", "fileName", "brandName", "alignGroup"]],
    [700, ["primaryLabel", "fileName", "brandName", "alignGroup", "menuWords", "drop1", "drop2"]],
  ];
  for (const [width, hidden] of widths) {
    it(`at ${width} px hides ${hidden.length ? hidden.join(", ") : "nothing"}`, async () => {
      const page = await openWindow(width);
      try {
        const seen = await page.evaluate(
          (ps) => Object.fromEntries(Object.entries(ps).map(([k, s]) => [k, document.querySelector(s).checkVisibility()])),
          parts,
        );
        const want = Object.fromEntries(Object.keys(parts).map((k) => [k, !hidden.includes(k)]));
        assert.deepEqual(seen, want);
        // The bars stay the window's width and height, whatever it gives way to.
        const bars = await page.evaluate(() => {
          const box = (s) => document.querySelector(s).getBoundingClientRect();
          return { toolbar: [box("#tb").top, box("#tb").height, box("#tb").width], status: [box("#status-bar").bottom, box("#status-bar").height] };
        });
        assert.deepEqual(bars, { toolbar: [0, 96, width], status: [820, 28] });
      } finally {
        await page.close();
      }
    });
  }

  // Screenshots of `sel` with what lies behind it in two very different
  // looks: the same picture twice means nothing shows through. (A stray
  // pixel or two at the edge of a translucent control's own layer is the
  // rasteriser's, not the bar's; glass changes a large share of them.)
  const seesThrough = (page, sel) =>
    page.evaluate(async (s) => {
      const el = document.querySelector(s);
      await Promise.all(el.getAnimations().map((a) => a.finished));
      return true;
    }, sel).then(async () => {
      const box = await page.locator(sel).boundingBox();
      const clip = { x: Math.ceil(box.x), y: Math.ceil(box.y), width: Math.floor(box.width) - 1, height: Math.floor(box.height) - 1 };
      const back = (on) =>
        page.evaluate((dark) => {
          document.documentElement.style.background = dark ? "#000" : "#fff";
          document.querySelector("#win").style.background = dark ? "#000" : "#fff";
          document.querySelector("#scroller").style.background = dark ? "#000" : "#f0f";
          document.querySelector("#doc-text").style.visibility = dark ? "hidden" : "visible";
        }, on);
      await back(false);
      const a = await page.screenshot({ clip, animations: "disabled" });
      await back(true);
      const b = await page.screenshot({ clip, animations: "disabled" });
      await back(false);
      const [p, q] = [readPng(a), readPng(b)];
      let changed = 0;
      for (let y = 0; y < p.height; y++)
        for (let x = 0; x < p.width; x++) {
          const [u, v] = [p.at(x, y), q.at(x, y)];
          if (u.some((c, i) => c !== v[i])) changed++;
        }
      return changed / (p.width * p.height) > 0.001;
    });

  it("turns the toolbar, status bar and rail solid with solid-chrome and behind a card, and they are glass otherwise", async () => {
    const page = await openWindow(1300);
    try {
      const surfaces = { toolbar: "#tb", status: "#status-bar", rail: "#rail" };
      const rows = [];
      for (const hook of [null, "solid-chrome", "behind-card"]) {
        await page.evaluate((h) => {
          document.body.classList.remove("solid-chrome", "behind-card");
          if (h) document.body.classList.add(h);
          return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        }, hook);
        for (const [name, sel] of Object.entries(surfaces)) {
          const filter = await page.$eval(sel, (el) => getComputedStyle(el).backdropFilter);
          rows.push([hook, name, filter === "none", await seesThrough(page, sel)]);
        }
      }
      assert.deepEqual(rows, [
        [null, "toolbar", false, true],
        [null, "status", false, true],
        [null, "rail", false, true],
        ["solid-chrome", "toolbar", true, false],
        ["solid-chrome", "status", true, false],
        ["solid-chrome", "rail", true, false],
        ["behind-card", "toolbar", true, false],
        ["behind-card", "status", true, false],
        ["behind-card", "rail", true, false],
      ]);
    } finally {
      await page.close();
    }
  });

  it("at rest the named surfaces have no animation and no backdrop filter; the document's element keeps its own", async () => {
    const page = await openWindow(1300);
    try {
      const looks = {
        toolbar: "#tb", status: "#status-bar", rail: "#rail", panel: "#side-panel", find: "#find-bar", hints: "#key-hint",
        menu: "#window-menu", spinner: "#spinner", saveDot: "#save-dot", sheen: "#load-sheen", documentText: "#doc-text",
      };
      const read = () =>
        page.evaluate(
          (ls) => Object.fromEntries(Object.entries(ls).map(([k, s]) => {
            const st = getComputedStyle(document.querySelector(s));
            return [k, { animation: st.animationName, filter: st.backdropFilter }];
          })),
          looks,
        );
      const awake = await read();
      await page.evaluate(() => document.documentElement.classList.add("resting"));
      const resting = await read();
      await page.evaluate(() => document.documentElement.classList.remove("resting"));
      const woken = await read();
      const still = { animation: "none", filter: "none" };
      for (const k of Object.keys(looks)) {
        // Every one of them moves or frosts while the window is in use.
        assert.ok(awake[k].animation !== "none" || awake[k].filter !== "none", `${k}: ${JSON.stringify(awake[k])}`);
        assert.deepEqual(resting[k], k === "documentText" ? awake[k] : still, k);
        assert.deepEqual(woken[k], awake[k], k);
      }
    } finally {
      await page.close();
    }
  });

  it("with two documents open the rail's first button, the side panel's heading and the find dock stand below the tab strip", async () => {
    const page = await openWindow(1300);
    try {
      // Read once the find bar has slid out of the chrome: its arrival
      // moves it by its own height.
      const tops = () =>
        page.evaluate(async () => {
          await Promise.all(document.querySelector("#find-bar").getAnimations().map((a) => a.finished));
          const r = (s) => document.querySelector(s).getBoundingClientRect();
          return { strip: r("#tab-bar").bottom, rail: r("#rail-first").top, head: r("#side-panel-head").top, dock: r("#find-dock").top, bar: r("#find-bar").top };
        });
      const alone = await tops();
      assert.ok(alone.rail < alone.strip && alone.head < alone.strip, JSON.stringify(alone));
      // The strip shows with one document too, and a find bar under it
      // could not be pressed: the dock stands below it either way.
      assert.equal(alone.dock, alone.strip, JSON.stringify(alone));
      await page.evaluate(() => document.body.classList.add("tabbed"));
      const tabbed = await tops();
      assert.equal(tabbed.strip, 96 + 33);
      for (const k of ["rail", "head", "dock", "bar"]) assert.ok(tabbed[k] >= tabbed.strip, `${k} at ${tabbed[k]}, the strip ends at ${tabbed.strip}`);
      const padding = await page.$eval("#scroller", (el) => getComputedStyle(el).paddingTop);
      assert.equal(padding, `${96 + 33 + 40}px`);
    } finally {
      await page.close();
    }
  });

  for (const dir of ["ltr", "rtl"]) {
    it(`${dir}: the rail's indicator stands at the start edge and the side panel slides towards the start`, async () => {
      const page = await openWindow(1300, `&dir=${dir}`);
      try {
        const seen = await page.evaluate(async () => {
          const rail = document.querySelector("#rail").getBoundingClientRect();
          const mark = document.querySelector("#rail-indicator").getBoundingClientRect();
          document.querySelector("#side-panel").classList.add("collapsed");
          const content = document.querySelector("#side-panel-content");
          await Promise.all(content.getAnimations().map((a) => a.finished));
          return {
            edge: Math.abs(mark.left - rail.left) < 0.5 ? "left" : Math.abs(mark.right - rail.right) < 0.5 ? "right" : "neither",
            slide: new DOMMatrix(getComputedStyle(content).transform).m41,
          };
        });
        assert.deepEqual(seen, dir === "rtl" ? { edge: "right", slide: 14 } : { edge: "left", slide: -14 });
      } finally {
        await page.close();
      }
    });
  }

  it("keeps the chrome from being selected and the page selectable", async () => {
    const page = await openWindow(1500);
    try {
      const selected = async (sel) => {
        await page.evaluate(() => getSelection().removeAllRanges());
        await page.click(sel, { clickCount: 3, force: true });
        return page.evaluate(() => getSelection().toString().trim().length > 0);
      };
      assert.deepEqual(
        [await selected("#file-name"), await selected("#drop-3"), await selected("#side-panel-head"), await selected("#doc-text p:nth-child(8)")],
        [false, false, false, true],
      );
    } finally {
      await page.close();
    }
  });
});

// The surfaces over, beside and under the document on the gallery's
// markup (?sheets=GROUP), at a set window size, in both faces.
async function openSheets(group, face, size = { width: 1200, height: 800 }) {
  const page = await browser.newPage({ viewport: size });
  page.setDefaultTimeout(10000);
  await page.goto(`${origin}/?sheets=${group}&face=${face}`);
  await page.waitForSelector("#win #status-bar");
  // Every arrival has ended, so boxes are where they rest.
  await page.evaluate(() => Promise.all(document.getAnimations().filter((a) => a.effect?.getComputedTiming().iterations !== Infinity).map((a) => a.finished)));
  return page;
}

// Helpers defined in the page: a box, a token's colour, and a computed style.
const inPage = () => {
  window.box = (s) => document.querySelector(s).getBoundingClientRect();
  window.css = (s, pseudo) => getComputedStyle(document.querySelector(s), pseudo);
  window.token = (name) => {
    const probe = document.createElement("span");
    probe.style.color = `var(${name})`;
    document.body.append(probe);
    const c = getComputedStyle(probe).color;
    probe.remove();
    return c;
  };
};

describe("the surfaces over and beside the document", { timeout: 90000 }, () => {
  const rows = [
    {
      name: "a modal card is 400 px wide with the card's title, message and button metrics",
      group: "cards",
      read: () => {
        const c = css("#card");
        const t = css("#card .modal-title");
        const m = css("#card .modal-msg");
        const b = css("#card-confirm");
        return {
          width: box("#card").width, padding: c.padding, radius: c.borderRadius, filter: c.backdropFilter,
          title: [t.fontSize, t.fontWeight, t.marginBottom], message: [m.fontSize, m.lineHeight, m.marginBottom, m.color === token("--text-muted")],
          button: [box("#card-confirm").height, b.paddingLeft, b.fontSize, b.fontWeight],
        };
      },
      want: () => ({
        width: 400, padding: "22px 22px 18px", radius: "10px", filter: "none",
        title: ["15px", "700", "8px"], message: ["13px", "20.15px", "20px", true], button: [32, "15px", "12.5px", "600"],
      }),
    },
    {
      name: "a modal card is at most 90 % of a narrow window",
      group: "cards",
      size: { width: 380, height: 700 },
      read: () => box("#card").width,
      want: () => 342,
    },
    {
      name: "a card taller than the window scrolls inside itself and its buttons stay reachable",
      group: "tall",
      read: () => {
        const card = document.querySelector("#tall-card");
        const scrolls = card.scrollHeight > card.clientHeight;
        card.scrollTop = card.scrollHeight;
        const b = box("#tall-card-confirm");
        const hit = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
        return { height: box("#tall-card").height, scrolls, overscroll: css("#tall-card").overscrollBehaviorY, reachable: hit?.id === "tall-card-confirm" && b.bottom <= innerHeight };
      },
      want: () => ({ height: 800 - 48, scrolls: true, overscroll: "contain", reachable: true }),
    },
    ...[
      [{ width: 1200, height: 800 }, 820, 580],
      [{ width: 700, height: 500 }, 658, 430],
    ].map(([size, width, height]) => ({
      name: `the settings panel is min(820px, 94 %) by min(580px, 86 %) at ${size.width} × ${size.height}, on a stage at 95 that lets presses through`,
      group: "settings",
      size,
      read: () => {
        const p = box("#settings-panel");
        return {
          size: [p.width, p.height], centred: Math.abs(p.left + p.width / 2 - innerWidth / 2) < 1 && Math.abs(p.top + p.height / 2 - innerHeight / 2) < 1,
          stage: [css("#settings-stage").zIndex, css("#settings-stage").pointerEvents], panel: css("#settings-panel").pointerEvents,
          head: css("#settings-panel .settings-head").borderBottomColor === token("--border-soft"),
          rail: [box("#settings-panel .settings-rail").width, css("#settings-panel .settings-rail-row[aria-current]").fontWeight],
          reading: css("#settings-panel").backdropFilter !== "none",
        };
      },
      want: () => ({ size: [width, height], centred: true, stage: ["95", "none"], panel: "auto", head: true, rail: [180, "550"], reading: true }),
      then: async (page) => {
        // The document under the stage takes the press and the keys.
        await page.mouse.click(20, 20);
        await page.keyboard.type("ab");
        assert.deepEqual(await page.evaluate(() => [sheetsTest.log.pressed, sheetsTest.log.typed]), [1, "ab"]);
      },
    })),
    ...[
      [{ width: 1200, height: 800 }, 760],
      [{ width: 700, height: 600 }, 652],
    ].map(([size, width]) => ({
      name: `the palette panel stands 76 px from the top at min(760px, window − 48px) at ${size.width} px, above the cards`,
      group: "palette",
      size,
      read: () => {
        const p = box("#palette");
        return { top: p.top, width: p.width, centred: Math.abs(p.left + p.width / 2 - innerWidth / 2) < 1, z: css("#palette-stage").zIndex, radius: css("#palette").borderRadius, head: box("#palette .palette-head").height, row: box("#palette .palette-row").height };
      },
      want: () => ({ top: 76, width, centred: true, z: "104", radius: "14px", head: 58, row: 36 }),
    })),
    {
      name: "what's new keeps one height between its list and an opened change",
      group: "news",
      read: async () => {
        const look = () => ({ height: box("#whats-new").height, head: box("#news-head").top });
        const list = look();
        sheetsTest.openChange(true);
        const change = look();
        return { list, change, z: [css("#news-wash").zIndex, css("#news-wash").backdropFilter] };
      },
      want: () => ({ list: { height: 704, head: 49 }, change: { height: 704, head: 49 }, z: ["96", "blur(2px)"] }),
    },
    {
      name: "the setup dialog's card is solid --surface-raised on a stage that catches nothing, over its wash",
      group: "setup",
      read: () => {
        const probe = document.createElement("span");
        probe.style.backgroundColor = "var(--surface-raised)";
        document.body.append(probe);
        const raised = getComputedStyle(probe).backgroundColor;
        probe.remove();
        const c = css("#setup-card");
        return {
          background: [c.backgroundColor === raised, c.backgroundImage, c.backdropFilter, /^rgb\(/.test(raised)],
          radius: c.borderRadius, width: box("#setup-card").width,
          stage: [css("#setup-stage").zIndex, css("#setup-stage").pointerEvents], wash: [css("#setup-wash").zIndex, css("#setup-wash").backdropFilter],
        };
      },
      want: () => ({ background: [true, "none", "none", true], radius: "14px", width: 660, stage: ["98", "none"], wash: ["97", "blur(2px)"] }),
    },
    {
      name: "proofing cards form a deck of at most three drawn, opaque, each behind a shade deeper",
      group: "proofing",
      read: () => {
        const cards = [...document.querySelectorAll("#proofing-deck .deck-card")];
        const drawn = cards.filter((c) => c.checkVisibility({ visibilityProperty: true }));
        const fills = drawn.map((c) => getComputedStyle(c.firstElementChild).backgroundColor);
        const light = (rgb) => rgb.match(/\d+(\.\d+)?/g).slice(0, 3).reduce((a, v) => a + Number(v), 0);
        return {
          cards: cards.length, drawn: drawn.length, opaque: fills.every((f) => !/rgba|\/\s*0?\.\d/.test(f)),
          deeper: light(fills[0]) > light(fills[1]) === (document.body.dataset.theme === "light"),
          stripe: css("#proofing-deck .proofing-card", "::after").backgroundColor === token("--danger"),
        };
      },
      want: () => ({ cards: 5, drawn: 3, opaque: true, deeper: true, stripe: true }),
    },
    {
      name: "the find field is 30 px with its count in --danger when nothing is found",
      group: "find",
      read: () => ({
        field: box("#find-box").height, input: box("#find-field").width, count: [css("#find-count").color === token("--danger"), css("#find-count").fontSize],
        options: [box("#find-box .find-option").width, css("#find-box .find-option[aria-pressed]").color === token("--accent"), css("#find-box .find-option:disabled").opacity],
      }),
      want: () => ({ field: 30, input: 168, count: [true, "11px"], options: [22, true, "0.4"] }),
    },
    {
      name: "the word count and page menus open upward from the status bar, rows rising into place",
      group: "status",
      read: () => {
        const bar = box("#status-bar");
        return ["#word-count-menu", "#page-menu"].map((s) => {
          const m = box(s);
          const origin = css(s).transformOrigin.split(" ").map(parseFloat);
          return {
            above: m.bottom <= bar.top && m.bottom > bar.top - 8, grows: Math.abs(origin[1] - m.height) < 0.5, arrival: css(s).animationName,
            rows: css(`${s} .status-menu-row, ${s} .page-menu-row`).animationName, z: css(s).zIndex,
          };
        });
      },
      want: () => [
        { above: true, grows: true, arrival: "zoom-menu-in", rows: "item-in-up", z: "50" },
        { above: true, grows: true, arrival: "zoom-menu-in", rows: "item-in-up", z: "50" },
      ],
    },
    {
      name: "a context menu opened from inside the settings panel or a card stands in front of both",
      group: "stack",
      read: () => {
        const m = box("#context-menu");
        const at = document.elementsFromPoint(m.left + m.width * 0.75, m.top + 8);
        const first = (s) => at.findIndex((el) => el.closest(s));
        return { z: [css("#context-menu").zIndex, css("#settings-stage").zIndex, css("#card-overlay").zIndex], order: [first("#context-menu"), first("#card") > first("#context-menu"), first("#settings-panel") > first("#card")] };
      },
      want: () => ({ z: ["130", "95", "100"], order: [0, true, true] }),
    },
    {
      name: "a side panel's heading and outline rows",
      group: "lists",
      read: () => {
        const h = css("#panel-heading");
        const c = css("#outline-current");
        return {
          heading: [h.padding, h.fontSize, h.fontWeight, h.textTransform, h.color === token("--text-faint")],
          current: [c.color === token("--accent"), c.fontWeight, c.padding], deep: css("#outline-deep").paddingInlineStart,
        };
      },
      want: () => ({ heading: ["12px 14px 6px", "10.5px", "650", "uppercase", true], current: [true, "600", "6px 8px"], deep: "20px" }),
    },
  ];

  for (const row of rows) {
    it(row.name, async () => {
      for (const face of ["light", "dark"]) {
        const page = await openSheets(row.group, face, row.size);
        try {
          await page.evaluate(inPage);
          assert.deepEqual(await page.evaluate(row.read), row.want(), face);
          if (row.then) await row.then(page);
        } finally {
          await page.close();
        }
      }
    });
  }

  it("the sheets of these surfaces name no control class, and each class of theirs has one rule", async () => {
    const { readFileSync } = await import("node:fs");
    const { topLevelSelectors } = await import("../../tools/css/sheet-rules.mjs");
    const own = new Set();
    const naming = [];
    for (const file of ["panels.css", "bars.css"]) {
      const text = readFileSync(new URL(`../../src/editor/styles/${file}`, import.meta.url), "utf8");
      for (const head of topLevelSelectors(text)) {
        for (const c of CONTROL_CLASSES) if (new RegExp(`\\.${c}(?![\\w-])`).test(head)) naming.push(`${file}: ${head}`);
        for (const sel of head.split(",")) {
          const m = /^\s*\.([\w-]+)\s*$/.exec(sel);
          if (m) own.add(m[1]);
        }
      }
    }
    assert.deepEqual(naming, []);
    assert.ok(["settings-panel", "palette-panel", "notice", "document-tab", "find-box"].every((c) => own.has(c)), [...own].join(" "));
    assert.deepEqual(repeatedBaseRules(served.sheet, [...own]), {});
  });
});
