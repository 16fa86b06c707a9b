// Processes the end-to-end tests start. Each runs in a process group of its
// own, so whatever it starts in turn (the driver's program, the browser's
// helpers) is ended with it at teardown, whatever the outcome.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import net from "node:net";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { lineMatching } from "./lines.mjs";

/** Rejects with "`what` took longer than `ms` ms" unless `promise` settles first. */
export function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

/** Waits `ms` between two looks at a condition. */
export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

/** A loopback port nothing listens on now (the kernel's choice, released at once). */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// The groups started here and not yet ended. A test file that is itself
// ended (its suite ran out of time) takes them with it: its `after` hooks
// never run then.
const liveGroups = new Set();
for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
  process.once(signal, () => {
    for (const pgid of liveGroups) {
      try {
        process.kill(-pgid, "SIGKILL");
      } catch {
        // already gone
      }
    }
    process.exit(128 + { SIGHUP: 1, SIGINT: 2, SIGTERM: 15 }[signal]);
  });
}

/**
 * Starts `command` as the leader of a new process group (and session), as
 * child_process.spawn does with `options`; end it with `endGroup`.
 */
export function spawnGroup(command, args, options = {}) {
  const child = spawn(command, args, { ...options, detached: true });
  if (child.pid) liveGroups.add(child.pid);
  return child;
}

/**
 * The live (not yet reaped) members of process group `pgid`, read from
 * /proc: each {pid, name}.
 */
export function groupMembers(pgid) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "latin1");
    } catch {
      continue; // gone meanwhile
    }
    // "pid (comm) state ppid pgrp …"; comm may hold spaces and parentheses.
    const close = stat.lastIndexOf(")");
    const [state, , pgrp] = stat.slice(close + 2).split(" ");
    if (Number(pgrp) === pgid && state !== "Z") found.push({ pid: Number(name), name: stat.slice(stat.indexOf("(") + 1, close) });
  }
  return found;
}

async function groupGone(pgid, ms) {
  const deadline = Date.now() + ms;
  while (groupMembers(pgid).length > 0) {
    if (Date.now() > deadline) return false;
    await pause(25);
  }
  return true;
}

/**
 * Ends the process group that `child` (from spawnGroup) leads: SIGTERM,
 * then SIGKILL for what is still there after `grace` ms. Resolves once no
 * member is left; never throws. Its pipes are let go, so they hold no test
 * file open.
 */
export async function endGroup(child, { grace = 3000 } = {}) {
  if (!child?.pid) return;
  const pgid = child.pid;
  for (const [signal, wait] of [["SIGTERM", grace], ["SIGKILL", 5000]]) {
    if (groupMembers(pgid).length === 0) break;
    try {
      process.kill(-pgid, signal);
    } catch {
      break; // no such group any more
    }
    if (await groupGone(pgid, wait)) break;
  }
  liveGroups.delete(pgid);
  for (const stream of [child.stdin, child.stdout, child.stderr]) stream?.destroy();
  child.unref();
}

/**
 * Debian's Chromium, headless, in a process group of its own with a fresh
 * profile, reached by Playwright over its DevTools port. Answers
 * {browser, page, end}: `page` is the blank page it starts with; `end`
 * closes it, ends its group (it leaves helpers behind when it exits) and
 * removes the profile.
 */
export async function startChromium({ args = [] } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), "tessarel-chromium-"));
  const child = spawnGroup(
    process.env.CHROMIUM ?? "/usr/bin/chromium",
    [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run",
      `--user-data-dir=${profile}`, "--remote-debugging-port=0", ...args, "about:blank",
    ],
    { stdio: ["ignore", "ignore", "pipe"] },
  );
  let browser;
  const end = async () => {
    if (browser) await withTimeout(browser.close(), 10000, "Closing Chromium").catch(() => {});
    await endGroup(child);
    rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  };
  try {
    const lines = createInterface({ input: child.stderr });
    const exited = new Promise((_, reject) => child.once("exit", (code) => reject(new Error(`Chromium ended (${code}) before it listened`))));
    const endpoint = await Promise.race([
      lineMatching(lines, (l) => l.match(/DevTools listening on (ws:\/\/\S+)/)?.[1], "DevTools address from Chromium"),
      exited,
    ]);
    // Its later messages are not read; they must not fill the pipe.
    child.stderr.resume();
    browser = await withTimeout(chromium.connectOverCDP(endpoint), 20000, "Connecting to Chromium");
    const context = browser.contexts()[0];
    const page = context.pages()[0] ?? (await context.newPage());
    return { browser, context, page, end };
  } catch (e) {
    await end();
    throw e;
  }
}

/**
 * The test build's loopback bridge with `args`, in a process group of its
 * own. Answers {child, lines, address, end}: `lines` reads what it prints,
 * `address` is the page address of its "ready" line, `end` asks it to quit
 * and then ends its group, whatever it answered. `end` then rejects when
 * the bridge had ended by a signal or with a status other than 0, before
 * or after "quit": a crash at its end can be a fault of the commands' own
 * shutdown, which the application shares, and must fail the suite.
 */
export async function startLoopbackBridge(args = []) {
  const buildDir = process.env.TESSAREL_BUILD_DIR ?? "build";
  const child = spawnGroup(path.join(buildDir, "bin", "tessarel-loopback-bridge"), args, { stdio: ["pipe", "pipe", "inherit"] });
  // How it ended, once it has (a group ended by endGroup after a quit that
  // timed out is not judged: its signal is ours).
  let ending = null;
  const exited = new Promise((resolve) =>
    child.once("exit", (code, signal) => {
      ending = { code, signal };
      resolve();
    }),
  );
  const end = async () => {
    if (ending === null) {
      child.stdin.end("quit\n");
      await withTimeout(exited, 5000, "The loopback bridge quitting").catch(() => {});
    }
    const seen = ending;
    await endGroup(child);
    if (seen && (seen.signal !== null || seen.code !== 0))
      throw new Error(`The loopback bridge did not end cleanly: ${seen.signal !== null ? `signal ${seen.signal}` : `exit status ${seen.code}`}`);
  };
  try {
    const lines = createInterface({ input: child.stdout });
    const address = await lineMatching(lines, (l) => l.startsWith("ready ") && l.slice(6), "ready line from the loopback bridge");
    // Stands in for the user choosing `file` in a file dialog: the page may
    // then write it, as it may write what the user chose in the window.
    const choose = async (file) => {
      const chosen = lineMatching(lines, (l) => l === `chosen ${file}`, `the bridge noting ${file} as chosen`);
      child.stdin.write(`choose ${file}\n`);
      await chosen;
    };
    return { child, lines, address, end, choose };
  } catch (e) {
    await end();
    throw e;
  }
}
