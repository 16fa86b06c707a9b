#!/usr/bin/env node
// Benchmark of the start (prints figures; not a test): the application
// launched as the window suites launch it (through WebKitWebDriver, with
// its own fresh data folders, so that its first tab shows the tour), beside
// a bare GTK window with a WebKitGTK view (the engine's MiniBrowser) given
// a static page of text, runs taken in turn. Run it under a display, as
// tests/e2e/run does for the window suites:
//
//   xvfb-run -a node tests/e2e/bench/startup.mjs [RUNS]
//
// Both start as on a machine where they have run before: each keeps one
// cache folder (the engine's and the GL shader caches, the fonts') across
// its runs, filled by a first launch of its own that is not counted, as
// the user's own caches are; the application's data and settings folders
// are still fresh each run, so that it opens the tour. That first launch,
// with no cache at all, is printed apart.
//
// Figures, as the median of RUNS (default 5), from the launch (the session
// asked for) to:
// - the page's start (its navigation: the program and its web process up);
// - for the application, its modules run, the faces every page draws first
//   loaded, its first render begun and its tree mounted (the page's own
//   marks);
// - the first text drawn (the page's first contentful paint: the tour's
//   text for the application, the static page's for the bare window).
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { Builder } from "selenium-webdriver";
import { endGroup, freePort, pause, spawnGroup, withTimeout } from "../processes.mjs";
import { shippedPainting, startApp } from "../window-harness.mjs";

const runs = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 5);
const work = mkdtempSync(join(tmpdir(), "tessarel-startup-"));
const staticPage = join(work, "static.html");
writeFileSync(
  staticPage,
  `<!doctype html><meta charset="utf-8"><title>Static</title><body style="font: 16px serif; margin: 48px">
<h1>A static page</h1><p>Its text is drawn as soon as the view shows it: the floor a window with this engine sets.</p></body>`,
);

// In the page: its start (as wall-clock time), its marks and its first
// contentful paint (as times from its start), once that paint has come.
const readTimes = `const done = arguments[arguments.length - 1];
const started = performance.now();
const look = () => {
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  const text = document.querySelector(".ProseMirror")?.textContent ?? document.body?.textContent ?? "";
  if (paint || performance.now() - started > 20000) {
    const marks = {};
    for (const m of performance.getEntriesByType("mark")) if (m.name.startsWith("tessarel:")) marks[m.name.slice(9)] ??= m.startTime;
    done({ origin: performance.timeOrigin, paint: paint ? paint.startTime : null, marks, text: text.trim().length, seenAt: performance.now() });
  } else setTimeout(look, 20);
};
look();`;

const appCache = mkdtempSync(join(tmpdir(), "tessarel-startup-cache-"));
const bareCache = mkdtempSync(join(tmpdir(), "tessarel-startup-bare-cache-"));

async function appRun() {
  const launched = Date.now();
  const app = await startApp({ env: { ...shippedPainting, XDG_CACHE_HOME: appCache } });
  try {
    await app.driver.wait(async () => app.driver.executeScript("return (document.querySelector('.ProseMirror')?.textContent ?? '').length > 0"), 20000, "The tour was not drawn");
    return { launched, ...(await app.driver.executeAsyncScript(readTimes)) };
  } finally {
    await app.close();
  }
}

async function bareRun() {
  const port = await freePort();
  const driverProcess = spawnGroup("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, XDG_CACHE_HOME: bareCache },
    stdio: ["ignore", "ignore", "pipe"],
  });
  driverProcess.stderr.resume();
  let driver;
  try {
    for (let tries = 0; ; tries++) {
      if (await fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false)) break;
      if (tries > 100) throw new Error("WebKitWebDriver did not answer on its port within 10000 ms");
      await pause(100);
    }
    const launched = Date.now();
    driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", args: ["--automation"] } })
        .build(),
      30000,
      "Starting a session",
    );
    await driver.manage().setTimeouts({ script: 30000, pageLoad: 30000 });
    await driver.get(pathToFileURL(staticPage).href);
    return { launched, ...(await driver.executeAsyncScript(readTimes)) };
  } finally {
    if (driver) await withTimeout(driver.quit(), 10000, "Ending the session").catch(() => {});
    await endGroup(driverProcess);
  }
}

const median = (xs) => {
  const known = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return known.length === 0 ? null : known[Math.floor(known.length / 2)];
};
// A run's figures as times from its launch.
const fromLaunch = (r) => {
  const at = (t) => (t === null || t === undefined ? null : r.origin + t - r.launched);
  return { start: r.origin - r.launched, modules: at(r.marks.modules), faces: at(r.marks.faces), render: at(r.marks.render), mounted: at(r.marks.mounted), drawn: at(r.paint) };
};

try {
  const app = [];
  const bare = [];
  const firstBare = fromLaunch(await bareRun());
  const firstApp = fromLaunch(await appRun());
  for (let i = 0; i < runs; i++) {
    bare.push(fromLaunch(await bareRun()));
    app.push(fromLaunch(await appRun()));
  }
  const fmt = (n) => (n === null ? "—" : `${Math.round(n)} ms`);
  const rows = [
    ["the page's start", "start"],
    ["its modules run", "modules"],
    ["its first faces loaded", "faces"],
    ["its first render begun", "render"],
    ["its tree mounted", "mounted"],
    ["the first text drawn", "drawn"],
  ];
  console.log(`start, median of ${runs}, from the launch`);
  console.log(`${"".padEnd(24)}${"application".padStart(12)}${"bare window".padStart(13)}`);
  for (const [label, key] of rows) console.log(`${label.padEnd(24)}${fmt(median(app.map((r) => r[key]))).padStart(12)}${fmt(median(bare.map((r) => r[key]))).padStart(13)}`);
  const a = median(app.map((r) => r.drawn));
  const b = median(bare.map((r) => r.drawn));
  if (a !== null && b !== null) console.log(`the first text drawn: ${(a / b).toFixed(2)}× the bare window's (goal ≤ 1.5×: ${a / b <= 1.5 ? "met" : "NOT met"})`);
  else console.log("the engine gave no first contentful paint: no ratio");
  console.log(`the first launch, no cache yet: first text drawn ${fmt(firstApp.drawn)} (bare window ${fmt(firstBare.drawn)})`);
} finally {
  for (const dir of [work, appCache, bareCache]) rmSync(dir, { recursive: true, force: true });
}
