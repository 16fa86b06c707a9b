// The theme in the real window (WebKitGTK): the chrome is solid when the
// web engine paints without its DMA-BUF renderer, which the program leaves
// off by itself on a machine with no graphics card, and a stored theme is on
// the body before the interface is first drawn, with the page's paper
// drawn in it.
import assert from "node:assert/strict";
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "./limits.mjs";
import { readPng } from "./png.mjs";
import { repoRoot, sessionHome, startApp, waitFor, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-theme");

// Sepia as the theme list gives it: its light face, and the dark face made to match.
const sepia = {
  light: { bg: "#e8e0d0", paper: "#fbf6ec", accent: "#8a5a2b", text: "#33291d" },
  dark: { bg: "#2d2618", paper: "#493f2b", accent: "#d4a475", text: "#dfd8cf" },
};

const documentShown = (driver) =>
  waitFor("the page to draw its document", () => driver.executeScript("return !!document.querySelector('#tessarel-app .document:not([hidden]) .ProseMirror')"));

describe("the theme in the window", { timeout: 120000 }, () => {
  let app;
  let home;
  afterEach(async () => {
    await app?.close();
    app = null;
    if (home) rmSync(home, { recursive: true, force: true });
    home = null;
  });

  it("has solid chrome when started with WEBKIT_DISABLE_DMABUF_RENDERER=1, and without it only on a machine with no render node", async () => {
    const solid = async (env) => {
      app = await startApp({ env });
      await documentShown(app.driver);
      const answer = await app.driver.executeScript("return document.body.classList.contains('solid-chrome')");
      await app.close();
      app = null;
      return answer;
    };
    assert.equal(await solid({ WEBKIT_DISABLE_DMABUF_RENDERER: "1" }), true);
    let devices = [];
    try {
      devices = readdirSync("/dev/dri");
    } catch {}
    const renderNode = devices.some((name) => /^renderD\d+$/.test(name));
    assert.equal(await solid({ WEBKIT_DISABLE_DMABUF_RENDERER: undefined }), !renderNode, renderNode ? "a render node: glass" : "no render node: solid");
  });

  it("shows a stored Sepia theme from the first frame, and draws the page's paper in it", async () => {
    home = sessionHome();
    app = await startApp({ home });
    await documentShown(app.driver);
    await app.driver.executeScript(
      "localStorage.setItem('tessarel.theme', arguments[0])",
      JSON.stringify({ base: "light", ...sepia, manual: { light: [], dark: [] }, from: "sepia", followSystem: false }),
    );
    await app.close();

    app = await startApp({ home });
    const { driver } = app;
    await documentShown(driver);
    // The paginator draws the sheets behind the text after the document
    // itself, later still on a busy machine.
    await waitFor("the first page's sheet", () => driver.executeScript("return !!document.querySelector('.document:not([hidden]) .page-sheet')"));
    const seen = await driver.executeScript(`
      const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
      // The first page's sheet: the paper the paginator draws behind the text.
      const page = document.querySelector(".document:not([hidden]) .page-sheet");
      return {
        face: document.body.dataset.theme,
        paper: document.body.style.getPropertyValue("--paper"),
        desk: document.body.style.getPropertyValue("--bg"),
        themed: mark("tessarel:theme"),
        drawn: mark("tessarel:render"),
        pagePaper: getComputedStyle(page).backgroundColor,
      };`);
    assert.deepEqual([seen.face, seen.paper, seen.desk], ["light", "#fbf6ec", "#e8e0d0"]);
    assert.ok(seen.themed !== null && seen.drawn !== null && seen.themed < seen.drawn, `theme at ${seen.themed} ms, interface drawn at ${seen.drawn} ms`);

    // The page fades in as it arrives: on a busy machine the shot could
    // otherwise catch it still part desk. Only the caret blinks for ever.
    await waitFor("the page's arrival", () =>
      driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().endTime === Infinity)"));
    // The window as it paints it: most of it is the first page's paper,
    // with the desk around the page. (Counted, not sampled at a place: the
    // page is drawn zoomed, and its boxes are not where it is painted.)
    const shot = await pageShot(app);
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "sepia.png"), shot);
    const picture = readPng(shot);
    const share = (hex) => {
      const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
      let n = 0;
      for (let y = 0; y < picture.height; y += 2)
        for (let x = 0; x < picture.width; x += 2) if (picture.at(x, y).every((c, i) => Math.abs(c - want[i]) <= 2)) n++;
      return n / (Math.ceil(picture.height / 2) * Math.ceil(picture.width / 2));
    };
    const [paper, desk] = [share("#fbf6ec"), share("#e8e0d0")];
    assert.ok(paper > 0.4, `${(paper * 100).toFixed(1)} % of the window is the paper #fbf6ec (page: ${seen.pagePaper})`);
    assert.ok(desk > 0.03, `${(desk * 100).toFixed(1)} % of the window is the desk #e8e0d0`);
  });
});
