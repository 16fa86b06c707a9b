// Notices and the interface language in Debian's Chromium. The browser
// build of the page, with the stored interface language set to Hebrew,
// marks its root Hebrew and right to left and tells its notices in Hebrew,
// before and after a reload. A test page of notices over modal cards shows
// the stack moving above a card when there is room and beside the card's
// buttons otherwise; pictures of each are kept in the test's output folder.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { build } from "vite";
import { startChromium } from "./processes.mjs";
import { repoRoot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "notices");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };
const FSI = "\u2068";
const PDI = "\u2069";

const NOTICES_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Notices</title><link rel="stylesheet" href="/notices.css"></head>
<body data-theme="light"><script src="/notices.js"></script></body></html>`;

async function buildNoticesPage() {
  const dir = mkdtempSync(path.join(tmpdir(), "tessarel-notices-"));
  await build({
    configFile: false,
    logLevel: "error",
    root: path.join(repoRoot, "tests/e2e/notices-page"),
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir: dir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(repoRoot, "tests/e2e/notices-page/main.tsx"), formats: ["iife"], name: "noticesPage", fileName: () => "notices.js" },
    },
  });
  const sheet = readdirSync(dir).find((f) => f.endsWith(".css"));
  return { dir, script: readFileSync(path.join(dir, "notices.js"), "utf8"), sheet: sheet ? readFileSync(path.join(dir, sheet), "utf8") : "" };
}

// The built page under "/", the notices page under "/notices/".
function serve(dist, notices) {
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const own = { "/notices/": [NOTICES_PAGE, "text/html"], "/notices.js": [notices.script, "text/javascript"], "/notices.css": [notices.sheet, "text/css"] }[url.pathname];
    if (own) return res.writeHead(200, { "content-type": own[1] }).end(own[0]);
    const file = path.join(dist, url.pathname === "/" ? "index.html" : path.normalize(url.pathname));
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })));
}

let site;
let chromium;
let noticesPage;

before(async () => {
  noticesPage = await buildNoticesPage();
  site = await serve(path.join(repoRoot, "dist"), noticesPage);
  chromium = await startChromium();
});

after(async () => {
  await chromium?.end();
  site?.server.close();
  if (noticesPage) rmSync(noticesPage.dir, { recursive: true, force: true });
});

const rootMarks = (page) => page.evaluate(() => [document.documentElement.lang, document.documentElement.getAttribute("dir")]);
const shownNotices = (page) => page.$$eval(".notices .notice .notice-text", (els) => els.map((e) => e.textContent));

describe("the interface in Hebrew", { timeout: 60000 }, () => {
  it("a stored Hebrew choice marks the root rtl and tells a notice in Hebrew, before and after a reload", async () => {
    const page = await chromium.context.newPage();
    page.setDefaultTimeout(10000);
    try {
      await page.goto(`${site.origin}/index.html`);
      await page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0);
      assert.deepEqual(await rootMarks(page), ["en", "ltr"]);
      // The chooser belongs to the settings, which are not in the page yet:
      // the choice is set where the chooser keeps it.
      await page.evaluate(() => localStorage.setItem("tessarelLanguage", "he"));

      for (const round of ["first load", "reload"]) {
        await page.reload();
        await page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0);
        assert.deepEqual(await rootMarks(page), ["he", "rtl"], round);
        // Saving in a browser hands the document over as a download and says so.
        const download = page.waitForEvent("download");
        await page.keyboard.press("Control+s");
        await (await download).cancel();
        await page.waitForSelector(".notices .notice");
        assert.deepEqual(await shownNotices(page), [`${FSI}ללא שם.tsrl${PDI} הורד`], round);
        assert.equal(await page.$eval(".notices", (el) => getComputedStyle(el).direction), "rtl", round);
      }
      assert.equal(await page.evaluate(() => localStorage.getItem("tessarelLanguage")), "he");
    } finally {
      await page.evaluate(() => localStorage.removeItem("tessarelLanguage")).catch(() => {});
      await page.close();
    }
  });
});

describe("the notice stack at the window's foot", { timeout: 90000 }, () => {
  // The stack's box and the zoom bar's, once a notice shows, in window pixels.
  const footBoxes = (page) =>
    page.evaluate(() => {
      const box = (el) => {
        const r = el.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      return { stack: box(document.querySelector(".notices")), bar: box(document.querySelector(".zoom-bar")), width: innerWidth, height: innerHeight };
    });
  const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

  const cases = [
    { language: "en", level: 1, side: "right" },
    { language: "en", level: 1.5, side: "right" },
    { language: "he", level: 1, side: "left" },
    { language: "he", level: 1.5, side: "left" },
  ];
  for (const { language, level, side } of cases) {
    it(`stands 40 px above the bottom at the ${side} side, clear of the zoom bar (${language}, ${level * 100}%)`, async () => {
      const page = await chromium.context.newPage();
      page.setDefaultTimeout(10000);
      try {
        await page.setViewportSize({ width: 1200, height: 800 });
        await page.goto(`${site.origin}/index.html`);
        // The page stores its zoom once its view is up: only then is the
        // storage set for the next load.
        await page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0 && document.querySelector(".zoom-level"));
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        await page.evaluate(
          ([lang, zoom]) => {
            localStorage.setItem("tessarelLanguage", lang);
            localStorage.setItem("tessarel.zoom", JSON.stringify({ level: zoom, fit: "none" }));
          },
          [language, level],
        );
        await page.reload();
        await page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0);
        await page
          .waitForFunction((want) => document.querySelector(".zoom-level")?.textContent === want, `${level * 100}%`)
          .catch(async (e) => {
            throw new Error(`${e.message}: the level reads ${await page.$eval(".zoom-level", (el) => el.textContent)}`);
          });
        const download = page.waitForEvent("download");
        await page.keyboard.press("Control+s");
        await (await download).cancel();
        await page.waitForSelector(".notices .notice");
        const b = await footBoxes(page);
        const shown = JSON.stringify(b);
        assert.ok(b.stack.bottom > b.stack.top, shown);
        assert.equal(overlap(b.stack, b.bar), false, shown);
        assert.ok(Math.abs(b.height - b.stack.bottom - 40) <= 1, shown);
        const inset = side === "right" ? b.width - b.stack.right : b.stack.left;
        assert.ok(Math.abs(inset - 16) <= 1, shown);
      } finally {
        await page.evaluate(() => {
          localStorage.removeItem("tessarelLanguage");
          localStorage.removeItem("tessarel.zoom");
        }).catch(() => {});
        await page.close();
      }
    });
  }
});

describe("the notice stack over a modal card", { timeout: 60000 }, () => {
  const boxes = (page, card) =>
    page.evaluate((cardSelector) => {
      const box = (el) => {
        const r = el.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const stack = document.querySelector(".notices");
      const cardEl = document.querySelector(cardSelector);
      // The buttons together, not their row, which spans the card.
      const parts = [...cardEl.querySelectorAll(".modal-actions > *")].map(box);
      const buttons = {
        left: Math.min(...parts.map((b) => b.left)),
        top: Math.min(...parts.map((b) => b.top)),
        right: Math.max(...parts.map((b) => b.right)),
        bottom: Math.max(...parts.map((b) => b.bottom)),
      };
      return { place: stack.dataset.place, stack: box(stack), card: box(cardEl), buttons, height: innerHeight };
    }, card);

  async function open(size, setUp) {
    const page = await chromium.context.newPage();
    page.setDefaultTimeout(10000);
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.setViewportSize(size);
    await page.goto(`${site.origin}/notices/`);
    await page.waitForFunction(() => window.noticesTest);
    await page.evaluate(setUp);
    return page;
  }

  const picture = async (page, name) => {
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: path.join(output, name) });
  };

  it("moves above a card that leaves room over it, ending 8 px above it", async () => {
    const page = await open({ width: 900, height: 700 }, () => {
      window.noticesTest.notices(3);
      window.noticesTest.wide("foot");
    });
    try {
      await page.waitForFunction(() => document.querySelector(".notices")?.dataset.place === "above");
      const b = await boxes(page, "#wide");
      assert.ok(Math.abs(b.stack.bottom - (b.card.top - 8)) <= 1, JSON.stringify(b));
      // It keeps its own side of the window.
      assert.ok(Math.abs(900 - b.stack.right - 16) <= 1, JSON.stringify(b));
      await picture(page, "above-the-card.png");
    } finally {
      await page.close();
    }
  });

  it("lies beside the buttons of a card that fills the window, clear of them", async () => {
    const page = await open({ width: 900, height: 480 }, () => {
      window.noticesTest.notices(3);
      window.noticesTest.wide("centre");
    });
    try {
      await page.waitForFunction(() => document.querySelector(".notices")?.dataset.place === "beside");
      const b = await boxes(page, "#wide");
      assert.ok(b.stack.left >= b.card.left + 22 - 1 && b.stack.right <= b.buttons.left - 12 + 1, JSON.stringify(b));
      assert.ok(Math.abs(b.stack.bottom - b.buttons.bottom) <= 1, JSON.stringify(b));
      await picture(page, "beside-the-buttons.png");
    } finally {
      await page.close();
    }
  });

  it("sits just above the button row of a narrow question, and comes back to rest when it closes", async () => {
    const page = await open({ width: 700, height: 300 }, () => {
      window.noticesTest.notices(3);
      window.noticesTest.ask();
    });
    try {
      await page.waitForFunction(() => document.querySelector(".notices")?.dataset.place === "over");
      const b = await boxes(page, ".modal-card");
      assert.ok(Math.abs(b.stack.bottom - (b.buttons.top - 8)) <= 1, JSON.stringify(b));
      await picture(page, "over-a-question.png");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => document.querySelector(".notices")?.dataset.place === "rest");
      const rest = await page.$eval(".notices", (el) => innerHeight - el.getBoundingClientRect().bottom);
      assert.equal(Math.round(rest), 40);
    } finally {
      await page.close();
    }
  });
});
