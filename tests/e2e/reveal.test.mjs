// Revealing a far place of a document of about 40 pages, in Debian's
// Chromium: a jump to a bookmark scrolls there smoothly, frame by frame,
// never moving back, and lands with the place 30 % of the visible height
// below the top margin after min(820, 300 + 0.22 × distance) ms; a wheel
// turn stops it, reduced motion jumps, and a place in view stays.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("keys-page", { viewport: { width: 1200, height: 800 } });
  ({ origin, page } = site);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin });
});

after(async () => {
  await site?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";
const FRAME = 1000 / 60;

// A fresh document of about 40 pages: paragraphs pasted as plain text,
// with bookmark 2 at the start of the last one, the caret at the start.
async function longDocument(reducedMotion = false) {
  await page.emulateMedia({ reducedMotion: reducedMotion ? "reduce" : "no-preference" });
  await page.goto(`${origin}/`);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.locator(".document-tab-close").click();
  await page.waitForFunction((sel) => document.querySelector(sel)?.querySelectorAll("p").length === 1, editor);
  await page.locator(editor).click();
  const text = Array.from({ length: 1800 }, (_, i) => `Line ${i + 1} of a long text that goes on across many pages of the document.`).join("\n");
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.keyboard.press("Control+V");
  await page.waitForFunction((sel) => {
    const pages = document.querySelectorAll(`${sel} .page-sheet:not(.leaving)`).length;
    return document.querySelector(sel).textContent.includes("Line 1800 ") && pages >= 40;
  }, editor, { timeout: 60000 });
  await page.keyboard.press("Control+End");
  await page.keyboard.press("Home");
  await page.keyboard.press("Control+Shift+2");
  await page.waitForFunction((sel) => document.querySelector(`${sel} .doc-bookmark`), editor);
  await page.keyboard.press("Control+Home");
  // Pagination settles before the jump is measured.
  await page.waitForTimeout(1200);
}

// Presses Ctrl+2 and records the scroller's position every frame until it
// has kept still for 30 frames; answers the samples, the scroller's box and
// where the bookmarked line then is.
function jumpAndWatch({ wheelAfterMs = null } = {}) {
  return page.evaluate(async ([sel, wheelAfterMs]) => {
    const text = document.querySelector(sel);
    let scroller = text.parentElement;
    while (scroller && !(scroller.scrollHeight > scroller.clientHeight && /auto|scroll/.test(getComputedStyle(scroller).overflowY))) scroller = scroller.parentElement;
    scroller ??= document.scrollingElement;
    const samples = [{ t: performance.now(), top: scroller.scrollTop }];
    const started = performance.now();
    text.dispatchEvent(new KeyboardEvent("keydown", { key: "2", code: "Digit2", keyCode: 50, ctrlKey: true, bubbles: true, cancelable: true }));
    let still = 0;
    let wheelAt = null;
    while (still < 30) {
      await new Promise((r) => requestAnimationFrame(r));
      const top = scroller.scrollTop;
      still = top === samples[samples.length - 1].top ? still + 1 : 0;
      samples.push({ t: performance.now(), top });
      // The wheel turns once the scroll is under way and the time has passed
      // (a frame of a busy machine may be longer than that time).
      if (wheelAfterMs !== null && wheelAt === null && top !== samples[0].top && performance.now() - started > wheelAfterMs) {
        wheelAt = samples.length - 1;
        scroller.dispatchEvent(new WheelEvent("wheel", { deltaY: 1, bubbles: true }));
      }
      if (samples.length > 600) break;
    }
    const marked = text.querySelector(".has-bookmark");
    const walker = document.createTreeWalker(marked, NodeFilter.SHOW_TEXT);
    let first = walker.nextNode();
    while (first && first.parentElement.closest('[contenteditable="false"]')) first = walker.nextNode();
    const range = document.createRange();
    range.setStart(first, 0);
    range.setEnd(first, 1);
    const box = scroller === document.scrollingElement ? { top: 0, height: innerHeight } : { top: scroller.getBoundingClientRect().top, height: scroller.clientHeight };
    return { samples, started, wheelAt, area: box, lineTop: range.getBoundingClientRect().top, maxScroll: scroller.scrollHeight - scroller.clientHeight };
  }, [editor, wheelAfterMs]);
}

describe("revealing a position", { timeout: 120000 }, () => {
  it("scrolls to a far place smoothly, ends 30 % below the top margin, in its time, never back", async () => {
    await longDocument();
    const { samples, area, lineTop, started } = await jumpAndWatch();
    const start = samples[0].top;
    const end = samples[samples.length - 1].top;
    const distance = end - start;
    assert.ok(distance > 20000, `the jump covers ${distance} px`);
    for (let i = 1; i < samples.length; i++) assert.ok(samples[i].top >= samples[i - 1].top, `moved back at frame ${i}`);
    const wanted = area.top + 16 + 0.3 * (area.height - 16);
    assert.ok(Math.abs(lineTop - wanted) <= 2, `the line is at ${lineTop}, not ${wanted}`);
    // A frame is as long as this page's frames are while it scrolls (a
    // software-drawn page of forty sheets may take longer than 1/60 s).
    const arrivedAt = samples.findIndex((s) => s.top === end);
    const gaps = samples.slice(1, arrivedAt + 1).map((s, i) => s.t - samples[i].t).sort((a, b) => a - b);
    const frame = Math.max(FRAME, gaps[Math.floor(gaps.length / 2)] ?? FRAME);
    const arrived = samples[arrivedAt].t - started;
    const expected = Math.min(820, 300 + 0.22 * distance);
    // Animated: frames in between, not one jump. Two at least, but for
    // frames so long (a machine busy with other work draws a frame in
    // 400 ms) that the scroll's time holds only one after its first.
    const moving = samples.filter((s) => s.top !== start && s.top !== end).length;
    const between = Math.max(1, Math.min(2, Math.floor(expected / frame) - 1));
    assert.ok(moving >= between, `only ${moving} frames in between, with frames of ${frame} ms`);
    // The animation starts on the frame after the key, and ends on the first frame at or past its time.
    assert.ok(arrived >= expected - 2 * frame && arrived <= expected + 3 * frame, `arrived after ${arrived} ms, not ${expected} (frames of ${frame} ms)`);
  });

  it("stops at a wheel turn", async () => {
    await longDocument();
    const { samples, wheelAt, area, lineTop } = await jumpAndWatch({ wheelAfterMs: 150 });
    assert.ok(wheelAt !== null, "the scroll never began");
    const stoppedAt = samples[wheelAt].top;
    const moved = samples.slice(wheelAt + 1).find((s) => s.top !== stoppedAt);
    assert.equal(moved, undefined, `the pane moved on to ${moved?.top} after the wheel turned at ${stoppedAt}`);
    // The scroll was stopped short: the line stands below where a finished
    // reveal puts it.
    const wanted = area.top + 16 + 0.3 * (area.height - 16);
    assert.ok(lineTop > wanted + 2, `the bookmarked line reached ${lineTop} though the wheel stopped the scroll`);
  });

  it("jumps when the user prefers reduced motion", async () => {
    await longDocument(true);
    const { samples } = await jumpAndWatch();
    const end = samples[samples.length - 1].top;
    assert.ok(end - samples[0].top > 20000);
    assert.equal(samples[1].top, end);
  });

  it("leaves a place in view where it is", async () => {
    await longDocument();
    // Bookmark 2 moves to the third line, in view at the top.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Control+Shift+2");
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} p`)[2]?.classList.contains("has-bookmark"), editor);
    await page.keyboard.press("Control+Home");
    await page.waitForTimeout(300);
    const { samples } = await jumpAndWatch();
    assert.ok(samples.every((s) => s.top === samples[0].top), "the view moved");
  });
});
