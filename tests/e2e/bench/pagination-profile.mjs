#!/usr/bin/env node
// Where the time goes (prints figures; not a test), in Debian's Chromium
// through its own tracing: the pagination benchmark's document of 300 pages
// loaded, and the time from the load until nothing waits; or, once loaded
// and at rest, a change of faces, margins or zoom and the time until nothing
// waits again. Prints the main thread's time by the engine's own steps
// (restyling, layout, the frame's painting, scripts), then every task above
// a limit with its restyles (ms/elements) and layouts (ms/boxes laid out of
// all), in order.
//
//   node tests/e2e/bench/pagination-profile.mjs [idle|faces|margins|zoom] [--over=MS]
import { openBuiltPage } from "../built-page.mjs";
import { pause } from "../processes.mjs";
import { pagedDocument as fixture } from "./pagedDocument.mjs";

const args = process.argv.slice(2);
const what = args.find((a) => !a.startsWith("--")) ?? "idle";
if (!["idle", "faces", "margins", "zoom"].includes(what)) throw new Error(`no such case: ${what}`);
const over = Number(args.find((a) => a.startsWith("--over="))?.slice("--over=".length) ?? 30);
const site = await openBuiltPage("sheet-page", { viewport: { width: 1200, height: 900 } });

// Resolves, in the page, once nothing of the pages waits (looked at in every
// frame, and not before `least` ms): the time it took and the longest frame.
const untilIdle = (least) =>
  new Promise((resolve) => {
    const start = performance.now();
    let last = start;
    let longest = 0;
    const tick = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (!window.sheetTest.busy() && now - start >= least) resolve({ ms: now - start, longest });
      else if (now - start > 60000) resolve({ ms: null, longest });
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });

try {
  const page = site.page;
  const until = async (fn) => {
    const deadline = Date.now() + 60000;
    while (!(await page.evaluate(fn))) {
      if (Date.now() > deadline) throw new Error("The sheet page did not start within 60 s");
      await pause(20);
    }
  };
  await page.goto(`${site.origin}/`);
  await until(() => !!window.sheetTest?.ops?.view);
  await page.evaluate(() => {
    localStorage.setItem("tessarel.zoom", "1");
    localStorage.removeItem("tessarel.view.free");
  });
  await page.reload();
  await until(() => !!window.sheetTest?.ops?.view);
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on("Tracing.dataCollected", (e) => events.push(...e.value));
  const trace = () => cdp.send("Tracing.start", { categories: "devtools.timeline,disabled-by-default-devtools.timeline", transferMode: "ReportEvents" });
  const untrace = async () => {
    const done = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
    await cdp.send("Tracing.end");
    await done;
  };
  let took;
  if (what === "idle") {
    await trace();
    took = await page.evaluate(async ({ content, wait }) => {
      window.sheetTest.load(content);
      return (0, eval)(wait)(300);
    }, { content: fixture(300), wait: untilIdle.toString() });
  } else {
    await page.evaluate(async ({ content, wait }) => {
      window.sheetTest.load(content);
      await (0, eval)(wait)(300);
    }, { content: fixture(300), wait: untilIdle.toString() });
    await pause(500);
    await trace();
    took = await page.evaluate(({ change, wait }) => {
      const { ops, zoom } = window.sheetTest;
      const idle = (0, eval)(wait)(300);
      if (change === "zoom") zoom.panes.setLevel(1.25);
      else if (change === "faces") ops.core.apply(ops.core.state.tr.setDocAttribute("docFace", "modern"));
      else ops.core.apply(ops.core.state.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 }));
      return idle;
    }, { change: what, wait: untilIdle.toString() });
  }
  await untrace();
  const ms = (us) => (us / 1000).toFixed(1);
  console.log(`${what}: nothing waits after ${took.ms === null ? "over 60 s" : `${took.ms.toFixed(0)} ms`}, the longest frame ${took.longest.toFixed(0)} ms`);
  const thread = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const main = events.filter((e) => thread && e.pid === thread.pid && e.tid === thread.tid && e.ph === "X" && e.dur > 0);
  const steps = [
    ["restyling", "UpdateLayoutTree"],
    ["layout", "Layout"],
    ["the frames' pre-paint", "PrePaint"],
    ["the frames' paint", "Paint"],
    ["intersections (content-visibility)", "IntersectionObserverController::computeIntersections"],
    ["idle callbacks (the skipping batches)", "FireIdleCallback"],
    ["animation frames (the passes)", "FireAnimationFrame"],
  ];
  for (const [label, name] of steps) console.log(`  ${label.padEnd(40)} ${ms(main.filter((e) => e.name === name).reduce((s, e) => s + e.dur, 0)).padStart(8)} ms`);
  const tops = main.filter((e) => ["FireIdleCallback", "FireAnimationFrame", "WebFrameWidgetImpl::UpdateLifecycle", "TimerFire"].includes(e.name)).sort((a, b) => a.ts - b.ts);
  const t0 = tops[0]?.ts ?? 0;
  console.log(`tasks over ${over} ms (start, kind, length: restyles ms/elements, layouts ms/boxes of all):`);
  for (const t of tops.filter((t) => t.dur > over * 1000)) {
    const inner = main.filter((e) => e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && (e.name === "UpdateLayoutTree" || e.name === "Layout") && e.dur > 500);
    const parts = inner.map((e) => (e.name === "Layout" ? `layout ${ms(e.dur)}/${e.args?.beginData?.dirtyObjects ?? "?"} of ${e.args?.beginData?.totalObjects ?? "?"}` : `restyle ${ms(e.dur)}/${e.args?.elementCount ?? "?"}`));
    console.log(`  ${ms(t.ts - t0).padStart(8)} ms  ${t.name.replace("WebFrameWidgetImpl::UpdateLifecycle", "frame")} ${ms(t.dur)} ms: ${parts.join(", ")}`);
  }
} finally {
  await site.close();
}
