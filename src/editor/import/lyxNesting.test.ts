import { afterEach, describe, expect, it } from "vitest";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Node as PMNode } from "prosemirror-model";
import { LYX_NESTING_LIMIT, LYX_TOO_DEEP, readLyx } from "./lyx";

const head =
  "#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\language english\n\\end_header\n\n\\begin_body\n\n";
const lyx = (body: string) => `${head}${body}\n\\end_body\n\\end_document\n`;
const item = (text: string) => `\\begin_layout Itemize\n${text}\n\\end_layout\n`;

/// Items nested `levels` deep, each level opened by `\begin_deeper`.
function nestedItems(levels: number, text = (level: number) => `an item at level ${level}`): string {
  let body = "";
  for (let level = 0; level < levels; level++) {
    body += item(text(level));
    if (level < levels - 1) body += "\\begin_deeper\n";
  }
  return body + "\\end_deeper\n".repeat(levels - 1);
}

/// Notes nested `levels` deep, the innermost holding one word.
function nestedNotes(levels: number): string {
  const open = "\\begin_layout Standard\n\\begin_inset Note Note\nstatus open\n\n";
  const close = "\\end_inset\n\n\\end_layout\n";
  return open.repeat(levels) + "\\begin_layout Plain Layout\ninnermost\n\\end_layout\n" + close.repeat(levels);
}

/// How many lists sit one inside the other along the first items.
function listDepth(doc: PMNode): number {
  let depth = 0;
  let node: PMNode | null = doc.firstChild;
  while (node && node.type.name === "bullet_list") {
    depth++;
    const first = node.firstChild!; // a list item: its paragraph, then its own list
    node = first.childCount > 1 ? first.child(1) : null;
  }
  return depth;
}

describe("LyX files nested deeper than the reader goes", () => {
  it.each([
    ["5,000 nested insets", nestedNotes(5000)],
    ["1,000 nested list levels", nestedItems(1000)],
    ["one inset past the limit", nestedNotes(LYX_NESTING_LIMIT + 1)],
    ["one list level past the limit", nestedItems(LYX_NESTING_LIMIT + 2)],
  ])("answer one problem and an empty document for %s, never throwing", (_, body) => {
    const read = readLyx(lyx(body));
    expect(read.skipped).toEqual([LYX_TOO_DEEP]);
    expect(read.doc.childCount).toBe(1);
    expect(read.doc.textContent).toBe("");
  });

  it("reads lists and insets nested as deep as the limit", () => {
    const lists = readLyx(lyx(nestedItems(LYX_NESTING_LIMIT)));
    expect(lists.skipped).toEqual([]);
    expect(listDepth(lists.doc)).toBe(LYX_NESTING_LIMIT);
    const notes = readLyx(lyx(nestedNotes(LYX_NESTING_LIMIT)));
    expect(notes.skipped).not.toContain(LYX_TOO_DEEP);
    expect(notes.doc.textContent).toContain("innermost");
  });

  it("nests each deeper paragraph once inside the item before it, whatever the depth", () => {
    // Two items at the top, the first with a chain three deep under it.
    const body = item("one") + "\\begin_deeper\n" + nestedItems(3, (l) => `one.${l}`) + "\\end_deeper\n" + item("two");
    const read = readLyx(lyx(body));
    const list = read.doc.firstChild!;
    expect(list.childCount).toBe(2);
    expect(list.child(0).textContent).toBe("oneone.0one.1one.2");
    expect(list.child(1).textContent).toBe("two");
    expect(listDepth(read.doc)).toBe(4);
  });
});

describe("the memory a large nested-list file takes", () => {
  let child: ChildProcess | null = null;
  let folder: string | null = null;
  afterEach(() => {
    // The child runs in a process group of its own: end all of it.
    if (child?.pid && child.exitCode === null && child.signalCode === null) process.kill(-child.pid, "SIGKILL");
    child = null;
    if (folder) rmSync(folder, { recursive: true, force: true });
    folder = null;
  });

  /// Runs the bundled reader in a fresh Node with `flags`; its standard output.
  function run(script: string, flags: string[], args: string[]): Promise<{ code: number | null; out: string }> {
    return new Promise((resolve) => {
      const started = spawn(process.execPath, [...flags, script, ...args], { detached: true, stdio: ["ignore", "pipe", "pipe"] });
      child = started;
      let out = "";
      started.stdout!.on("data", (chunk) => (out += chunk));
      started.stderr!.resume();
      const limit = setTimeout(() => process.kill(-started.pid!, "SIGKILL"), 90_000);
      started.on("exit", (code) => {
        clearTimeout(limit);
        resolve({ code, out });
      });
    });
  }

  it("reads 6 MB of lists nested to the limit in a heap under 20 times the file's size", async () => {
    folder = mkdtempSync(join(tmpdir(), "tessarel-lyx-"));
    const file = join(folder, "nested.lyx");
    // Chains of items nested as deep as the reader goes, one after another,
    // until the file passes 6 MB.
    const chain = nestedItems(LYX_NESTING_LIMIT, (level) => `an item at level ${level} with a few words of text`);
    const chains: string[] = [];
    for (let size = head.length; size < 6 * 1024 * 1024; size += chain.length) chains.push(chain);
    writeFileSync(file, lyx(chains.join("")));
    const bytes = statSync(file).size;

    // The reader and a driver, bundled for a Node of its own, so that nothing
    // of this test's process counts against it.
    const driver = join(folder, "driver.ts");
    const reader = fileURLToPath(new URL("./lyx.ts", import.meta.url));
    writeFileSync(
      driver,
      `import { readFileSync } from "node:fs";
import { readLyx } from ${JSON.stringify(reader)};
globalThis.gc();
if (process.argv[2] === "base") {
  console.log(process.memoryUsage().heapUsed);
} else {
  const read = readLyx(readFileSync(process.argv[3], "utf8"));
  console.log(JSON.stringify({ items: read.doc.firstChild.childCount, skipped: read.skipped }));
}
`,
    );
    const { build } = await import("vite");
    const bundled = await build({
      configFile: false,
      logLevel: "silent",
      root: folder,
      build: { ssr: driver, write: false, minify: false },
      ssr: { noExternal: true },
    });
    const code = (Array.isArray(bundled) ? bundled : [bundled]).flatMap((o) => ("output" in o ? o.output : []))[0];
    const script = join(folder, "driver.mjs");
    writeFileSync(script, "code" in code ? code.code : "");

    // The heap the driver takes before reading, then a read in a heap that
    // allows only 20 times the file's size more: past it, Node stops the
    // reader as out of memory, after collecting all it can.
    const base = await run(script, ["--expose-gc"], ["base"]);
    expect(base.code).toBe(0);
    const allowed = Number(base.out.trim()) + 20 * bytes;
    const read = await run(script, ["--expose-gc", `--max-old-space-size=${Math.floor(allowed / 2 ** 20)}`], ["read", file]);
    expect(read.code).toBe(0);
    expect(JSON.parse(read.out)).toEqual({ items: chains.length, skipped: [] });
  }, 120_000);
});
