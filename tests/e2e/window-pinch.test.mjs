// Pinch zooming in the real window. A virtual display has no touchpad, so
// the test build's `test_pinch` plays a pinch's running scales: straight
// into the shell's pinch handler, or as touchpad events delivered to the
// web view's window the way the display server's are. The page zooms by
// the level at the gesture's start times its scale, and WebKit's own view
// is not scaled (its viewport keeps its scale and width).
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { inPage, startApp, waitFor } from "./window-harness.mjs";

// The page's zoom as drawn (after the next frame, in which a zoom is
// applied), and what WebKit's own zoom would change.
const state = (driver) =>
  driver.executeAsyncScript(`
    const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const page = document.querySelector('.page-frame > .page');
      done({
        level: page.getBoundingClientRect().width / page.offsetWidth,
        stored: JSON.parse(localStorage.getItem('tessarel.zoom') || 'null'),
        viewportScale: window.visualViewport ? window.visualViewport.scale : 1,
        viewportWidth: window.visualViewport ? window.visualViewport.width : window.innerWidth,
        innerWidth: window.innerWidth,
      });
    }));`);

const pinch = (driver, args) => inPage(driver, "return bridge.invoke('test_pinch', args[0]);", args);

describe("pinch zoom in the window", { timeout: 120000 }, () => {
  let app;
  before(async () => {
    app = await startApp();
    await waitFor("the page to draw its sheet", () =>
      app.driver.executeScript("return !!document.querySelector('.page-frame > .page') && !!document.querySelector('.zoom-level')"),
    );
    // Start from a set level, so that no fit re-fits the page meanwhile.
    await app.driver.executeScript("document.querySelector('.zoom-out').click()");
    await waitFor("the set level to be drawn", async () => {
      const s = await state(app.driver);
      return s.stored?.fit === "none" && Math.abs(s.level - s.stored.level) < 1e-3;
    });
  });
  after(async () => {
    await app?.close();
  });

  const settle = async (level) => {
    await waitFor(`the page at ${level}`, async () => Math.abs((await state(app.driver)).level - level) < 1e-3);
    return state(app.driver);
  };

  it("a pinch through the handler zooms by its scale, quick steps included", async () => {
    const before = await state(app.driver);
    const answer = await pinch(app.driver, { scales: [1.02, 1.05, 1.1, 1.3, 1.25] });
    assert.deepEqual(answer, { ok: null });
    const after = await settle(before.level * 1.25);
    assert.ok(Math.abs(after.level - before.level * 1.25) < 1e-3, JSON.stringify({ before, after }));
    await pinch(app.driver, { scales: [0.95, 0.8] });
    await settle(before.level);
  });

  it("touchpad pinch events zoom the page by their scale, and WebKit's own view is not scaled", async () => {
    const before = await state(app.driver);
    await pinch(app.driver, { scales: [1.05, 1.1, 1.2], as_events: true });
    const after = await settle(before.level * 1.2);
    // A gesture's level is stored once it rests.
    await waitFor("the gesture's level to be stored", async () => {
      const { stored } = await state(app.driver);
      return stored?.fit === "none" && Math.abs(stored.level - before.level * 1.2) < 1e-6;
    });
    assert.deepEqual(
      [after.viewportScale, after.viewportWidth, after.innerWidth],
      [before.viewportScale, before.viewportWidth, before.innerWidth],
    );
    await pinch(app.driver, { scales: [0.9], as_events: true });
    await settle(before.level * 1.2 * 0.9);
  });
});
