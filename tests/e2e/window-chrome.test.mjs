// The window's frame in the real window (WebKitGTK) at its own size: with
// two documents open the tab strip sits at the chrome's top, solid, over
// the document and under the notices; the document's scroller runs under
// the chrome; nothing in the chrome can be selected by a real triple click,
// and the page's text can, also when the page is busy between the presses.
// Screenshots in light, dark and Hebrew are kept.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { endApp, programsOf, repoRoot, sessionHome, startApp, waitFor, x11, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-chrome");

const tabCount = (driver) => driver.executeScript(`return document.querySelectorAll(".document-tab").length`);

/** Waits for a document, then opens new ones with Ctrl+N until two tabs are open. */
async function twoDocuments(driver) {
  await waitFor("the first document", async () => (await driver.findElements(By.css(".document:not([hidden]) .ProseMirror"))).length === 1);
  while ((await tabCount(driver)) < 2) {
    const before = await tabCount(driver);
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror")).click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys("n").keyUp(Key.CONTROL).perform();
    await waitFor("a new tab", async () => (await tabCount(driver)) === before + 1);
  }
  await waitFor("the new document has the keys", () =>
    driver.executeScript("return !!document.activeElement?.matches('.document:not([hidden]) .ProseMirror')"));
}

async function keepShot(app, name) {
  const { driver } = app;
  mkdirSync(output, { recursive: true });
  // The strip and the page settle (arrivals, the paginator's sheets) first.
  await driver.sleep(600);
  writeFileSync(path.join(output, `${name}.png`), await pageShot(app));
}

// Where the frame's parts stand, and what stands in front at a point.
const frame = (driver) =>
  driver.executeScript(`
    const root = getComputedStyle(document.body);
    const px = (name) => parseFloat(root.getPropertyValue(name));
    const strip = document.querySelector(".tab-bar");
    const s = getComputedStyle(strip);
    const r = strip.getBoundingClientRect();
    const scroller = document.querySelector(".document:not([hidden]) .editor-wrap");
    const w = scroller.getBoundingClientRect();
    const probe = document.createElement("span");
    probe.style.color = "var(--surface)";
    document.body.append(probe);
    const surface = getComputedStyle(probe).color;
    probe.remove();
    // A point of the strip between its tabs' ends and its own end.
    const last = strip.querySelector(".document-tab-slot:last-of-type").getBoundingClientRect();
    const x = document.documentElement.dir === "rtl" ? Math.round((r.left + last.left) / 2) : Math.round((last.right + r.right) / 2);
    const y = Math.round(r.top + r.height / 2);
    const under = document.elementsFromPoint(x, y);
    return {
      window: [innerWidth, innerHeight],
      chromeTop: px("--chrome-top"),
      tabBarH: px("--tab-bar-h"),
      tabbed: document.body.classList.contains("tabbed"),
      strip: { top: r.top, height: r.height, width: r.width, z: s.zIndex, position: s.position },
      filter: [s.backdropFilter ?? "none", s.webkitBackdropFilter ?? "none"],
      background: s.backgroundColor,
      surface,
      front: under[0]?.closest(".tab-bar") === strip,
      documentBehind: under.includes(scroller),
      notices: getComputedStyle(document.querySelector(".notices")).zIndex,
      scroller: { top: w.top, bottom: w.bottom, paddingTop: getComputedStyle(scroller).paddingTop },
      pageTop: document.querySelector(".document:not([hidden]) .page").getBoundingClientRect().top,
      direction: getComputedStyle(strip).direction,
      // The one line under the shown tab, placed by its transform (the
      // one it travels to: a window out of sight need not run transitions).
      line: (() => {
        const el = strip.querySelector(".tab-line");
        const after = getComputedStyle(el);
        const m = new DOMMatrix(el.style.transform);
        const shown = strip.querySelector('.document-tab[aria-pressed="true"]').parentElement;
        return { at: [Math.round(m.m41), Math.round(m.a * parseFloat(after.width))], under: [shown.offsetLeft, shown.offsetWidth], left: after.left, drawn: after.opacity };
      })(),
    };`);

// A notice laid over the strip stands in front of it.
const noticeInFront = (driver) =>
  driver.executeScript(`
    const strip = document.querySelector(".tab-bar").getBoundingClientRect();
    const stack = document.querySelector(".notices");
    const kept = stack.getAttribute("style");
    stack.style.top = strip.top + "px";
    stack.style.bottom = "auto";
    const notice = document.createElement("li");
    notice.className = "notice";
    notice.textContent = "In front";
    stack.append(notice);
    const n = notice.getBoundingClientRect();
    const hit = document.elementFromPoint(n.left + n.width / 2, n.top + n.height / 2);
    notice.remove();
    if (kept === null) stack.removeAttribute("style");
    else stack.setAttribute("style", kept);
    return hit === notice || notice.contains(hit);`);

describe("the window's frame", { timeout: 240000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  it("lays the solid tab strip at the chrome's top over the document and under the notices; the chrome cannot be selected, the page can", async () => {
    home = sessionHome();
    app = await startApp({ home });
    const { driver } = app;
    await twoDocuments(driver);
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror")).sendKeys("Words of the page to select");
    await driver.sleep(400);
    const seen = await frame(driver);
    assert.deepEqual(seen.window, [1280, 820]);
    assert.equal(seen.tabbed, true);
    assert.deepEqual(seen.strip, { top: seen.chromeTop, height: seen.tabBarH, width: 1280, z: "29", position: "absolute" });
    assert.deepEqual(seen.filter.map((f) => f || "none"), ["none", "none"]);
    assert.equal(seen.background, seen.surface);
    assert.match(seen.surface, /^rgb\(/, "an opaque surface colour");
    assert.deepEqual([seen.front, seen.documentBehind], [true, true]);
    assert.ok(Number(seen.notices) > Number(seen.strip.z), `notices at ${seen.notices}`);
    assert.deepEqual([seen.line.at, seen.line.left, seen.line.drawn], [seen.line.under, "0px", "1"]);
    assert.equal(await noticeInFront(driver), true);
    // Each tab's name is drawn where the window's driver reads it as shown.
    const names = await driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab-name"), (n) => n.textContent)`);
    const read = [];
    for (const tab of await driver.findElements(By.css(".document-tab"))) read.push(await tab.getText());
    assert.deepEqual(read, names);
    // The scroller runs the window's whole height; its padding holds the page below the chrome.
    assert.deepEqual(seen.scroller, { top: 0, bottom: 820, paddingTop: `${seen.chromeTop + seen.tabBarH + 40}px` });
    assert.ok(seen.pageTop >= seen.chromeTop + seen.tabBarH, `the page starts at ${seen.pageTop}`);

    // Real triple clicks, through the X server.
    const [pid] = programsOf(home);
    // Where to press on `selector` (`inset` pixels in from its left, at
    // most its middle), once it has stood still for five frames: a press
    // before it settles (the zoom's double click resets the level, and the
    // page is laid out again) would land beside it.
    const centre = (selector, inset) =>
      driver.executeAsyncScript(
        `const [selector, inset, done] = arguments;
         let last = "", still = 0;
         const look = () => {
           const r = document.querySelector(selector).getBoundingClientRect();
           const at = [Math.round(r.left + Math.min(r.width / 2, inset)), Math.round(r.top + r.height / 2) + (window.outerHeight - window.innerHeight)];
           still = String(at) === last ? still + 1 : 0;
           last = String(at);
           if (still >= 5) done(at);
           else requestAnimationFrame(look);
         };
         look();`,
        selector,
        inset,
      );
    // The presses are counted as they reach the page: the X server has them
    // when x11.py ends, but a busy window hands them on later, and a read
    // before the third one would say nothing about what it selects.
    const tripleClickSelects = async (selector, busyMs = 0, inset = 30) => {
      await driver.executeScript(
        `getSelection().removeAllRanges();
         const seen = (window.__presses = []);
         const busy = arguments[0];
         addEventListener("mousedown", function stall(e) {
           if (seen !== window.__presses) return removeEventListener("mousedown", stall, true);
           // The page is busy just before the third press is handled, as
           // when a loaded machine holds it up between the presses.
           if (busy && e.detail === 3) for (const end = performance.now() + busy; performance.now() < end; );
         }, true);
         addEventListener("mouseup", (e) => seen === window.__presses && seen.push(e.detail), true);
         window.__pressedOn = [];
         addEventListener("mousedown", (e) => seen === window.__presses && window.__pressedOn.push(!!document.querySelector(arguments[1])?.contains(e.target)), true);`,
        busyMs,
        selector,
      );
      const [x, y] = await centre(selector, inset);
      await x11(["click", String(pid), String(x), String(y), "3"]);
      const counts = await waitFor("the three presses to reach the page", async () => {
        const seen = await driver.executeScript("return window.__presses");
        return seen.length >= 3 && seen;
      });
      assert.deepEqual(counts, [1, 2, 3], `the presses on ${selector} counted as one triple click`);
      const on = await driver.executeScript("return window.__pressedOn");
      // What the last press selects is in place once the editor has had the
      // selection's own events and a frame has been drawn.
      await driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         requestAnimationFrame(() => requestAnimationFrame(done));
         setTimeout(done, 200);`,
      );
      const selected = await driver.executeScript("return getSelection().toString().trim()");
      // The page's presses landed on the paragraph (the chrome's may pass
      // through to what lies under it).
      if (selector.endsWith("> p")) assert.deepEqual(on, [true, true, true], `the presses landed on ${selector}`);
      return selected;
    };
    const picks = {
      // The shown document's own tab, so the clicks leave it shown.
      tab: await tripleClickSelects('.document-tab[aria-pressed="true"]'),
      name: await tripleClickSelects(".document:not([hidden]) .document-name"),
      zoom: await tripleClickSelects(".zoom-level"),
      page: await tripleClickSelects(".document:not([hidden]) .ProseMirror > p"),
      // Further along the line: presses at the same point within the
      // double-click time would be the fourth to sixth of one row to the
      // toolkit, however soon after the last the page sees them.
      busyPage: await tripleClickSelects(".document:not([hidden]) .ProseMirror > p", 700, 90),
    };
    const words = "Words of the page to select";
    assert.deepEqual(picks, { tab: "", name: "", zoom: "", page: words, busyPage: words });
    await keepShot(app, "light");
  });

  it("keeps the frame in the dark face and in a Hebrew interface", async () => {
    home = sessionHome();
    const looks = [
      ["dark", { "tessarel.theme": JSON.stringify({ base: "dark", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false }) }],
      ["hebrew", { "tessarel.theme": null, tessarelLanguage: "he" }],
    ];
    for (const [name, stored] of looks) {
      app = await startApp({ home });
      const { driver } = app;
      await waitFor("the page", () => driver.executeScript("return !!document.querySelector('.document .ProseMirror')"));
      await driver.executeScript(
        `for (const [k, v] of Object.entries(arguments[0])) v === null ? localStorage.removeItem(k) : localStorage.setItem(k, v);`,
        stored,
      );
      // The page reads its face and language as it boots: a reload boots it
      // again in the same program, whose web storage the engine writes to
      // disk in its own time, so a restart straight after the write could
      // start from the settings before it.
      await driver.executeScript("window.__beforeReload = true; location.reload()");
      await waitFor("the page booted again", () =>
        driver.executeScript("return !window.__beforeReload && document.readyState === 'complete' && !!window.__TESSAREL__ && !!document.querySelector('.document .ProseMirror')"),
      );
      await twoDocuments(app.driver);
      // The tab line's travel to the new tab ends first.
      await app.driver.sleep(400);
      const seen = await frame(app.driver);
      const face = await app.driver.executeScript("return [document.body.dataset.theme, document.documentElement.lang, document.documentElement.dir]");
      assert.deepEqual(face, name === "dark" ? ["dark", "en", "ltr"] : ["light", "he", "rtl"]);
      assert.equal(seen.direction, name === "hebrew" ? "rtl" : "ltr");
      assert.deepEqual([seen.strip.top, seen.strip.width, seen.front, seen.background], [seen.chromeTop, 1280, true, seen.surface]);
      assert.deepEqual(seen.line.at, seen.line.under, name);
      await keepShot(app, name);
      await app.close();
      app = null;
    }
  });
});
