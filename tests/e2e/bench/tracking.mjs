#!/usr/bin/env node
// Benchmark of typing while tracking (prints figures; not a test), in Node
// through Vite's module loader: a document of about 100 pages (N
// paragraphs, default 900, of some 60 words each) tracked against a
// version that differs from it in 20 places. A key typed on page 1 is
// timed with tracking on and, in the same run, with tracking off (the same
// plugins, no baseline): the median of ROUNDS keys each (default 200).
// Beside them, the time to find the runs again once typing rests.
//
//   node tests/e2e/bench/tracking.mjs [N] [ROUNDS]
import { fileURLToPath } from "node:url";
import { createServer } from "vite";

const N = Number(process.argv[2] ?? 900);
const ROUNDS = Number(process.argv[3] ?? 200);
const source = (path) => fileURLToPath(new URL(`../../../src/editor/${path}`, import.meta.url));
const server = await createServer({ server: { middlewareMode: true }, appType: "custom", logLevel: "error" });
try {
  const { EditorState } = await server.ssrLoadModule("prosemirror-state");
  const { history } = await server.ssrLoadModule("prosemirror-history");
  const { schema } = await server.ssrLoadModule(source("document/schema.ts"));
  const { doc, p } = await server.ssrLoadModule(source("document/testDocuments.ts"));
  const { setTrackBaseline, trackedPlugin, trackState } = await server.ssrLoadModule(source("versions/trackingPlugin.ts"));
  const { trackRuns } = await server.ssrLoadModule(source("versions/tracking.ts"));
  const words = ["theorem", "proof", "lemma", "field", "ring", "group", "space", "map", "limit", "series"];
  const sentence = (i, k) => `The ${words[(i + k) % 10]} of ${words[(i * 7 + k) % 10]} holds for every ${words[(i * 3 + k) % 10]} ${i % 13}.`;
  const para = (i) => Array.from({ length: 6 }, (_x, k) => sentence(i, k)).join(" ");
  const every = Math.floor(N / 20);
  const current = doc(...Array.from({ length: N }, (_x, i) => p(para(i))));
  const version = doc(...Array.from({ length: N }, (_x, i) => p(i % every === every >> 1 ? para(i).replace("holds", "fails") : para(i))));
  const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
  const keys = (tracking) => {
    let state = EditorState.create({ schema, doc: current, plugins: [history(), trackedPlugin()] });
    if (tracking) state = state.apply(setTrackBaseline(state.tr, { id: "v", name: "Draft", doc: version, later: [] }));
    const runs = trackState(state).runs.length;
    const times = [];
    for (let r = 0; r < ROUNDS; r++) {
      const t0 = performance.now();
      state = state.apply(state.tr.insertText("x", 20));
      times.push(performance.now() - t0);
    }
    return { ms: median(times), runs };
  };
  // Warm both paths once, then measure them in turn.
  keys(false);
  keys(true);
  const off = keys(false);
  const on = keys(true);
  const rests = [];
  for (let r = 0; r < 5; r++) {
    const t0 = performance.now();
    trackRuns(version, current, []);
    rests.push(performance.now() - t0);
  }
  console.log(`document: ${N} paragraphs, ${current.content.size} positions; version differs in 20 places (${on.runs} runs)`);
  console.log(`key on page 1, tracking off: ${off.ms.toFixed(3)} ms (median of ${ROUNDS})`);
  console.log(`key on page 1, tracking on:  ${on.ms.toFixed(3)} ms (median of ${ROUNDS}), ${(on.ms / off.ms).toFixed(2)}× the key without tracking`);
  console.log(`finding the runs again once typing rests: ${median(rests).toFixed(1)} ms (median of 5)`);
} finally {
  await server.close();
}
