// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { BatchSizer, SkippedDrawing, isWebKitProper, redrawOrder, skipPays } from "./skippedDrawing";

// Skips 3000 blocks on a page whose batches cost `own` ms of the page's own
// plus `perBlock` ms a block: how many batches it takes and the dearest one
// once the sizes have settled (after the first ten).
function skipAll(own: number, perBlock: number): { batches: number; dearest: number } {
  const sizer = new BatchSizer(40, 32, 16, 1024);
  let left = 3000;
  let batches = 0;
  let dearest = 0;
  while (left > 0 && batches < 1000) {
    const n = Math.min(sizer.size, left);
    const ms = own + perBlock * n;
    if (batches >= 10 && n === sizer.size) dearest = Math.max(dearest, ms);
    sizer.record(n, ms);
    left -= n;
    batches++;
  }
  return { batches, dearest };
}

describe("the idle batches' sizes", () => {
  it.each([
    // the page's own ms, ms a block, at most so many batches, the dearest settled batch at most
    [2, 0.05, 12, 40],
    [10, 0.3, 110, 45],
    [20, 0.3, 80, 45],
    // The page's own share alone near or over the budget: batches of that share and half as much again.
    [35, 0.3, 60, 70],
    [60, 0.2, 40, 105],
  ])("a page's own %s ms and %s ms a block", (own, perBlock, most, dearest) => {
    const got = skipAll(own, perBlock);
    expect(got.batches).toBeLessThanOrEqual(most);
    expect(got.dearest).toBeLessThanOrEqual(dearest);
  });

  it("a machine that gets busy does not shrink the batches to the least size", () => {
    // The first batches cost the page's own 20 ms; then the machine gets
    // busy and that share runs between 30 and 48 ms, one batch in twenty far
    // dearer, 0.1 ms a block. Batches held under the cheapest one seen went
    // down to the least size and took some hundred batches.
    let seed = 7;
    const noise = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const sizer = new BatchSizer(40, 32, 16, 1024);
    let left = 3000;
    let batches = 0;
    const costs: number[] = [];
    while (left > 0 && batches < 1000) {
      const n = Math.min(sizer.size, left);
      const own = batches < 3 ? 20 : noise() < 0.05 ? 90 + 80 * noise() : 30 + 18 * noise();
      const ms = own + 0.1 * n;
      costs.push(ms);
      sizer.record(n, ms);
      left -= n;
      batches++;
    }
    expect(batches).toBeLessThanOrEqual(40);
    // Most batches cost no more than the page's own share and half as much again.
    expect(costs.sort((x, y) => x - y)[Math.floor(costs.length / 2)]).toBeLessThanOrEqual(72);
  });

  it("a page's own share over the budget does not shrink the batches to the least size", () => {
    // Batches held to the budget took some 190 batches of 16 here.
    const sizer = new BatchSizer(40, 32, 16, 1024);
    for (let i = 0; i < 20; i++) sizer.record(sizer.size, 45 + 0.1 * sizer.size);
    expect(sizer.size).toBeGreaterThanOrEqual(150);
  });

  it("shrinks in proportion after a dear batch and grows back", () => {
    const sizer = new BatchSizer(40, 32, 16, 1024);
    for (let i = 0; i < 10; i++) sizer.record(sizer.size, 10 + 0.1 * sizer.size);
    const settled = sizer.size;
    sizer.record(settled, 400);
    expect(sizer.size).toBeLessThanOrEqual(Math.ceil(settled / 2));
    for (let i = 0; i < 10; i++) sizer.record(sizer.size, 10 + 0.1 * sizer.size);
    expect(sizer.size).toBeGreaterThanOrEqual(settled * 0.7);
  });

  it("ignores a batch that skipped nothing", () => {
    const sizer = new BatchSizer(40, 32, 16, 1024);
    sizer.record(0, 25);
    expect(sizer.size).toBe(32);
  });
});

describe("the order in which stale blocks are drawn again", () => {
  const block = (name: string, top: number, height = 100) => ({ name, top, height });
  it.each([
    ["the band's own first, then the nearest either way", [block("a", 0), block("b", 1000), block("c", 2000), block("d", 5000)], 1900, 2200, ["c", "b", "a", "d"]],
    ["equal distances keep the page's order", [block("a", 0), block("b", 400), block("c", 800)], 300, 500, ["b", "a", "c"]],
    ["a block across the band's edge counts as in it", [block("far", 9000), block("edge", 950, 200)], 1100, 1300, ["edge", "far"]],
  ])("%s", (_name, blocks, from, to, order) => {
    expect(redrawOrder(blocks, from, to).map((b) => b.name)).toEqual(order);
  });
});

describe("drawing the skipped blocks again after a change of faces or measure", () => {
  // Six far blocks skipped at 10 px, then read anew at 20 px; the idle
  // batches run when the test says.
  function skippedSix() {
    const idle: (() => void)[] = [];
    const skipped = new SkippedDrawing((fn) => idle.push(fn), true);
    const els = Array.from({ length: 6 }, () => document.body.appendChild(document.createElement("p")));
    let redrawn = 0;
    skipped.reread = (batch) => batch.map(() => 20);
    skipped.onRedrawn = () => redrawn++;
    skipped.skipOnly(els.map((el, i) => ({ el, height: 10, top: 1000 + i * 100 })));
    const runIdle = () => idle.splice(0).forEach((fn) => fn());
    runIdle();
    return { skipped, els, runIdle, redrawn: () => redrawn };
  }
  const size = (el: HTMLElement) => (el.style.contentVisibility === "hidden" ? el.style.getPropertyValue("contain-intrinsic-block-size") : "drawn");

  it("draws the stale blocks, then skips them again at their new sizes, and tells once the last is", () => {
    const { skipped, els, runIdle, redrawn } = skippedSix();
    expect(els.map(size)).toEqual(Array(6).fill("10px"));
    skipped.redrawAll(0, 500);
    expect(skipped.redrawing).toBe(true);
    runIdle();
    // Read anew and drawn until the next batch skips them again: the pass still waits.
    expect(els.map(size)).toEqual(Array(6).fill("drawn"));
    expect([skipped.redrawing, redrawn()]).toEqual([true, 0]);
    runIdle();
    expect(els.map(size)).toEqual(Array(6).fill("20px"));
    expect([skipped.redrawing, skipped.waiting, redrawn()]).toEqual([false, false, 1]);
  });

  it("leaves drawn a block read anew that is shown before it is skipped again", () => {
    const { skipped, els, runIdle } = skippedSix();
    skipped.redrawAll(0, 500);
    runIdle();
    skipped.show(els[2]);
    runIdle();
    expect(els.map(size)).toEqual(["20px", "20px", "drawn", "20px", "20px", "20px"]);
    expect(skipped.has(els[2])).toBe(false);
  });

  it("skips a block read anew only where the pages ask, once they ask again", () => {
    const { skipped, els, runIdle } = skippedSix();
    skipped.redrawAll(0, 500);
    runIdle();
    skipped.skipOnly([{ el: els[0], height: 20, top: 1000 }]);
    runIdle();
    expect(els.map(size)).toEqual(["20px", "drawn", "drawn", "drawn", "drawn", "drawn"]);
  });
});

describe("the engines where skipping far blocks costs more than it saves", () => {
  // Agents as the engines send them: WebKitGTK's bare browser and Safari's
  // are WebKit's own; every Chromium names WebKit and Safari for old pages.
  const agents: { name: string; agent: string; webkit: boolean }[] = [
    { name: "WebKitGTK", webkit: true, agent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/60.5 Safari/605.1.15" },
    { name: "Safari", webkit: true, agent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Safari/605.1.15" },
    { name: "headless Chromium", webkit: false, agent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/156.0.0.0 Safari/537.36" },
    { name: "Chrome", webkit: false, agent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36" },
    { name: "Edge", webkit: false, agent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36 Edg/124.0.0.0" },
    { name: "Firefox", webkit: false, agent: "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0" },
  ];
  it.each(agents)("$name is WebKit's own: $webkit", ({ agent, webkit }) => {
    expect(isWebKitProper(agent)).toBe(webkit);
  });
});

describe("whether skipping the far blocks pays beside the blocks left drawn", () => {
  const far = (...heights: number[]) => heights.map((height, i) => ({ el: document.createElement("p"), height, top: 100 * i }));
  it.each([
    // skippable heights, drawn height, skipping already, skips
    [[300, 300, 300], 0, false, true],
    [[90, 90], 2000, false, false],
    [[90, 90], 2000, true, false],
    // Near the balance, blocks already skipped stay skipped until they are
    // under half the drawn height: a move of the reader's place must not
    // draw them all again at once.
    [[500, 500], 1500, false, false],
    [[500, 500], 1500, true, true],
    [[500, 500], 2100, true, false],
    [[], 0, false, false],
  ])("%j beside %d drawn (skipping: %s) → %s", (heights, drawn, skipping, pays) => {
    expect(skipPays(far(...heights), drawn, skipping)).toBe(pays);
  });
});
