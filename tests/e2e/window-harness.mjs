// Drives the real tessarel binary through WebKit's own WebDriver. Each
// session gets its own driver process, its own data folders and a client
// time-out: a session request to a program that never allows automation
// would otherwise hang.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, realpathSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const binary = process.env.TESSAREL_BINARY ?? path.join(root, "build/native/src/window/tessarel");
export const repoRoot = root;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

async function waitForDriver(port, deadline) {
  while (Date.now() < deadline) {
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("WebKitWebDriver did not start");
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

/** Resolves with the first truthy answer of `check`, polled every 50 ms; rejects after `ms`. */
export async function waitFor(what, check, ms = 10000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/**
 * The running processes whose runtime folder is the one under `home`:
 * the session's driver, program and the web processes it starts, and any
 * later launch beside it. Each as {pid, exe}.
 */
function processesOf(home) {
  const wanted = `XDG_RUNTIME_DIR=${path.join(home, "run")}`;
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const env = readFileSync(`/proc/${name}/environ`, "latin1").split("\0");
      if (env.includes(wanted)) found.push({ pid: Number(name), exe: readlinkSync(`/proc/${name}/exe`) });
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return found;
}

/** The ids of the running copies of the program under `home`. */
export function programsOf(home) {
  const program = realpathSync(binary);
  return processesOf(home).filter((p) => p.exe === program).map((p) => p.pid);
}

async function until(what, done, ms = 10000) {
  const deadline = Date.now() + ms;
  while (!done()) {
    if (Date.now() > deadline) throw new Error(`${what} ${ms} ms after its session ended`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** A fresh folder for a session's data, cache and runtime folders. */
export function sessionHome() {
  const home = mkdtempSync(path.join(tmpdir(), "tessarel-e2e-home-"));
  // Its own runtime folder: the session's program is the one running
  // instance there, whatever else this user runs.
  mkdirSync(path.join(home, "run"), { mode: 0o700 });
  return home;
}

/**
 * Starts the app with `args` (working folder `cwd`, more environment in
 * `env`, where undefined removes a variable) under a new driver and
 * answers {driver, close}. `close` ends the session (the app closes its
 * window and exits), stops the driver and removes the data folders, unless
 * they were given as `home` (from `sessionHome`), which a later session
 * may then use again.
 */
export async function startApp({ args = [], cwd = root, env: extraEnv = {}, home: given } = {}) {
  const home = given ?? sessionHome();
  const port = await freePort();
  const env = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_RUNTIME_DIR: path.join(home, "run"),
    ...extraEnv,
  };
  for (const [k, v] of Object.entries(env)) if (v === undefined) delete env[k];
  const server = spawn("WebKitWebDriver", [`--port=${port}`], { cwd, env, stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  server.stderr.on("data", (d) => (log += d));
  const stop = () => {
    if (server.exitCode === null) server.kill("SIGTERM");
  };
  try {
    await waitForDriver(port, Date.now() + 10000);
    const driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: "tessarel",
          "webkitgtk:browserOptions": { binary, args },
        })
        .build(),
      30000,
      "Starting a session",
    );
    await driver.manage().setTimeouts({ script: 15000, pageLoad: 15000 });
    await waitForPage(driver);
    return {
      driver,
      home,
      env,
      async close() {
        try {
          await withTimeout(driver.quit(), 10000, "Ending the session");
          await until("The program was still running", () => programsOf(home).length === 0);
        } finally {
          stop();
          // Its folders go once nothing started for it writes there any more.
          if (!given) {
            await until("Processes of the session were still running", () => processesOf(home).length === 0).catch(() => {});
            rmSync(home, { recursive: true, force: true, maxRetries: 5 });
          }
        }
      },
      log: () => log,
    };
  } catch (e) {
    stop();
    if (!given) rmSync(home, { recursive: true, force: true, maxRetries: 5 });
    throw new Error(`${e.message}\n${log}`);
  }
}

async function waitForPage(driver) {
  await driver.wait(
    async () => driver.executeScript("return document.readyState === 'complete' && !!window.__TESSAREL__"),
    10000,
  );
}

/**
 * Starts the program once more, as a later launch beside `app`, and
 * answers {code, ms, output} when it has ended (or been killed after
 * `limit` ms). `env` changes the session's environment as in startApp.
 */
export function launchAgain(app, args, { cwd = root, env: extraEnv = {}, limit = 10000 } = {}) {
  const env = { ...app.env, ...extraEnv };
  for (const [k, v] of Object.entries(env)) if (v === undefined) delete env[k];
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn(binary, args, { cwd, env, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (d) => (output += d));
    child.stderr.on("data", (d) => (output += d));
    const timer = setTimeout(() => child.kill("SIGKILL"), limit);
    child.on("error", reject);
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, ms: Math.round(performance.now() - started), output });
    });
  });
}

/** Runs `body` (a function source using `bridge`) in the page; resolves with {ok} or {err}. */
export async function inPage(driver, body, ...args) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const bridge = window.__TESSAREL__;
     const args = Array.prototype.slice.call(arguments, 0, -1);
     (async () => { ${body} })(...args).then((ok) => done({ ok }), (e) => done({ err: String(e) }));`,
    ...args,
  );
}
