#!/usr/bin/env node
// Benchmark of comparing a version with the document (prints figures; not a
// test), in Node through Vite's module loader: two documents of N blocks
// (default 3,000) differing in 10 places, and two with nothing in common.
// The comparison's time is printed beside the time to flatten both into
// leaf blocks in the same run, the median of ROUNDS runs (default 9); and
// the peak growth of the process's resident memory while comparing (read
// every millisecond by a second thread, after a collection) at N/4, N/2 and
// N blocks, to show it grows with the documents and not with their product.
//
//   node --expose-gc tests/e2e/bench/versions-compare.mjs [N] [ROUNDS]
import { fileURLToPath } from "node:url";
import { Worker } from "node:worker_threads";
import { createServer } from "vite";

const N = Number(process.argv[2] ?? 3000);
const ROUNDS = Number(process.argv[3] ?? 9);
const source = (path) => fileURLToPath(new URL(`../../../src/editor/${path}`, import.meta.url));
const server = await createServer({ server: { middlewareMode: true }, appType: "custom", logLevel: "error" });
try {
  const { leafBlocks, alignDocuments } = await server.ssrLoadModule(source("versions/compare.ts"));
  const { doc, p } = await server.ssrLoadModule(source("document/testDocuments.ts"));
  const words = ["theorem", "proof", "lemma", "field", "ring", "group", "space", "map", "limit", "series"];
  const line = (i, salt = "") => `${salt}Block ${i}: the ${words[i % 10]} of ${words[(i * 7) % 10]} holds for every ${words[(i * 3) % 10]} ${i % 13}.`;
  const make = (n, change) => doc(...Array.from({ length: n }, (_x, i) => p(change(i))));
  const cases = (n) => {
    const every = Math.floor(n / 10);
    return {
      "10 places": [make(n, (i) => line(i)), make(n, (i) => (i % every === every >> 1 ? line(i).replace("holds", "fails") : line(i)))],
      "nothing in common": [make(n, (i) => line(i)), make(n, (i) => line(i, "Other "))],
    };
  };
  const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
  const time = (run) => {
    const times = [];
    for (let r = 0; r < ROUNDS; r++) {
      const t0 = performance.now();
      run();
      times.push(performance.now() - t0);
    }
    return median(times);
  };
  // A thread that reads the resident size every millisecond and keeps the highest.
  const peak = new Int32Array(new SharedArrayBuffer(8));
  const sampler = new Worker(
    `const { workerData: peak } = require("node:worker_threads");
     setInterval(() => { const kb = Math.round(process.memoryUsage.rss() / 1024); if (kb > Atomics.load(peak, 0)) Atomics.store(peak, 0, kb); }, 1);`,
    { eval: true, workerData: peak },
  );
  sampler.unref();
  const settle = () => new Promise((resolve) => setTimeout(resolve, 30));
  const taken = async (run) => {
    globalThis.gc?.();
    await settle();
    const before = Math.round(process.memoryUsage.rss() / 1024);
    Atomics.store(peak, 0, before);
    run();
    await settle();
    return (Atomics.load(peak, 0) - before) / 1024;
  };
  console.log("Peak growth of resident memory while comparing (MB):");
  for (const n of [N >> 2, N >> 1, N]) {
    const shown = [];
    for (const [name, [a, b]] of Object.entries(cases(n))) shown.push(`${name} ${(await taken(() => alignDocuments(a, b))).toFixed(1)}`);
    console.log(`  ${String(n).padStart(5)} blocks: ${shown.join(", ")}; an n × m table of 4-byte cells alone would be ${(((n + 1) ** 2 * 4) / 2 ** 20).toFixed(1)}`);
  }
  console.log(`Comparing two documents of ${N} blocks, median of ${ROUNDS}:`);
  for (const [name, [a, b]] of Object.entries(cases(N))) {
    alignDocuments(a, b);
    const flat = time(() => {
      leafBlocks(a);
      leafBlocks(b);
    });
    const compare = time(() => alignDocuments(a, b));
    console.log(`  ${name.padEnd(18)} flatten both ${flat.toFixed(2)} ms, compare ${compare.toFixed(2)} ms (${(compare / flat).toFixed(1)} × flattening)`);
  }
  await sampler.terminate();
} finally {
  await server.close();
}
