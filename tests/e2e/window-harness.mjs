// Drives the real tessarel binary through WebKit's own WebDriver. Each
// session gets its own driver process, its own data folders and a client
// time-out: a session request to a program that never allows automation
// would otherwise hang. Everything a session starts is ended when it
// closes, whether its tests passed, failed or timed out.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, realpathSync, rmSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By, Key } from "selenium-webdriver";
import { endGroup, freePort, pause, spawnGroup, withTimeout } from "./processes.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const binary = process.env.TESSAREL_BINARY ?? path.join(root, "build/native/src/window/tessarel");
export const repoRoot = root;

async function waitForDriver(port, deadline) {
  while (Date.now() < deadline) {
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await pause(50);
  }
  throw new Error("WebKitWebDriver did not answer on its port within 10000 ms");
}

// On a machine of a few cores the program, its web process, the driver and
// the test share them, and a state a test waits a few seconds for comes
// later: a short limit there is three times as long, up to the default.
const fewCores = availableParallelism() <= 4;
const allowed = (ms) => (fewCores ? Math.max(ms, Math.min(ms * 3, 30000)) : ms);

/**
 * Resolves with the first truthy answer of `check`, polled every 50 ms; rejects after `ms`
 * (longer on a machine of few cores). The default is room for a machine busy with other
 * work, well inside a test's own limit.
 */
export async function waitFor(what, check, wanted = 30000) {
  const ms = allowed(wanted);
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms} ms`);
    await pause(50);
  }
}

/**
 * The running processes whose runtime folder is the one under `home`:
 * the session's driver, program and the web processes it starts, and any
 * later launch beside it. Each as {pid, exe}.
 */
export function processesOf(home) {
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

/** The id of the parent of process `pid`, or null once it is gone. */
function parentOf(pid) {
  try {
    // "pid (name) state ppid …": the name may hold spaces and parentheses.
    const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
    return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return null;
  }
}

/**
 * The ids of the running copies of the program under `home`. A child the
 * program has just forked to start another program runs the program's own
 * file until it starts the other one (a moment, longer on a busy machine):
 * it is no copy, and is left out.
 */
export function programsOf(home) {
  const program = realpathSync(binary);
  const copies = processesOf(home).filter((p) => p.exe === program);
  const ids = new Set(copies.map((p) => p.pid));
  return copies.filter((p) => !ids.has(parentOf(p.pid))).map((p) => p.pid);
}

/** The lines of a session's log that warn of a fault, at most the last 40. */
function troubles(log) {
  return log
    .split("\n")
    .filter((line) => /WARNING|CRITICAL|ERROR|died|crash|Segmentation|Abort/i.test(line))
    .slice(-40)
    .join("\n");
}

async function until(what, done, ms = 10000) {
  const deadline = Date.now() + ms;
  while (!done()) {
    if (Date.now() > deadline) throw new Error(`${what} ${ms} ms after its session ended`);
    await pause(50);
  }
}

/** A fresh folder for a session's data, cache and runtime folders. */
/**
 * Ends a test's application, which the test may have ended itself: a
 * failure to close counts only while its programs still run. Then removes
 * the home folder the test gave it, if any.
 */
export async function endApp(app, home) {
  await app?.close().catch((e) => {
    if (programsOf(app.home).length > 0) throw e;
  });
  if (home) rmSync(home, { recursive: true, force: true });
}

export function sessionHome() {
  const home = mkdtempSync(path.join(tmpdir(), "tessarel-e2e-home-"));
  // Its own runtime folder: the session's program is the one running
  // instance there, whatever else this user runs.
  mkdirSync(path.join(home, "run"), { mode: 0o700 });
  return home;
}

/**
 * Ends the processes of a session's home that are still running: SIGKILL,
 * then waits (at most 5 s) until they are gone. Only processes whose
 * runtime folder is that home's are touched: the tests started them all.
 */
async function endLeftovers(home) {
  const left = processesOf(home);
  for (const { pid } of left) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // gone meanwhile
    }
  }
  await until("Processes of the session were still running", () => processesOf(home).length === 0, 5000).catch(() => {});
}

// The longest any one WebDriver command may go unanswered: longer than the
// script and page-load limits set below, so those report first.
const commandLimit = 30000;

/**
 * Starts the app with `args` (working folder `cwd`, more environment in
 * `env`, where undefined removes a variable) under a new driver and
 * answers {driver, close}. `close` ends the session (the app closes its
 * window and exits), stops the driver and removes the data folders, unless
 * they were given as `home` (from `sessionHome`), which a later session
 * may then use again.
 *
 * The driver, and with it the program and its web processes, runs in a
 * process group of its own; `close` ends that group and anything else
 * running for this session's home, on every outcome, before it reports
 * a failure. A WebDriver command that gets no answer within 30 s fails
 * with the command's name.
 */
/**
 * The engine's painting as the program ships it, for a benchmark's
 * sessions to pass as `env`: the suites' processor painting would change
 * what is measured.
 */
export const shippedPainting = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: undefined };

export async function startApp({ args = [], cwd = root, env: extraEnv = {}, home: given } = {}) {
  const home = given ?? sessionHome();
  const port = await freePort();
  const env = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_RUNTIME_DIR: path.join(home, "run"),
    // The virtual display has no graphics card: GL is Mesa's software
    // rasterizer, which now and then crashes the engine's GPU painting
    // threads, and the page is then loaded again mid-test. The engine
    // paints on the processor instead; it still composites through GL.
    WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1",
    ...extraEnv,
  };
  for (const [k, v] of Object.entries(env)) if (v === undefined) delete env[k];
  const server = spawnGroup("WebKitWebDriver", [`--port=${port}`], { cwd, env, stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  server.stderr.on("data", (d) => (log += d));
  const stop = async () => {
    await endGroup(server);
    await endLeftovers(home);
    if (!given) rmSync(home, { recursive: true, force: true, maxRetries: 5 });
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
    const executor = driver.getExecutor();
    const execute = executor.execute.bind(executor);
    executor.execute = (command) => withTimeout(execute(command), commandLimit, `WebDriver's ${command.getName()}`);
    await driver.manage().setTimeouts({ script: 15000, pageLoad: 15000 });
    await waitForPage(driver);
    let closed = false;
    return {
      driver,
      home,
      env,
      async close() {
        if (closed) return;
        closed = true;
        try {
          await withTimeout(driver.quit(), 10000, "Ending the session");
          // The program ends once its running writes are done, which a
          // loaded machine's disk may take seconds over.
          await until("The program was still running", () => programsOf(home).length === 0, 30000);
        } finally {
          // What the program and its engine warned of, so that a rare
          // failure on a loaded machine leaves more than its timeout.
          const said = troubles(log);
          if (said) console.log(`The program's warnings in this session:\n${said}`);
          await stop();
        }
      },
      log: () => log,
    };
  } catch (e) {
    await stop();
    throw new Error(`${e.message}\n${log}`);
  }
}

async function waitForPage(driver) {
  await driver.wait(
    async () => driver.executeScript("return document.readyState === 'complete' && !!window.__TESSAREL__"),
    10000,
    "The page did not load with its bridge within 10000 ms",
  );
}

/**
 * Starts the program once more, as a later launch beside `app`, and
 * answers {code, ms, output} when it has ended (or been killed after
 * `limit` ms). `env` changes the session's environment as in startApp.
 * It runs in a process group of its own, ended once it has exited.
 */
export function launchAgain(app, args, { cwd = root, env: extraEnv = {}, limit = 10000 } = {}) {
  const env = { ...app.env, ...extraEnv };
  for (const [k, v] of Object.entries(env)) if (v === undefined) delete env[k];
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawnGroup(binary, args, { cwd, env, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (d) => (output += d));
    child.stderr.on("data", (d) => (output += d));
    const timer = setTimeout(() => endGroup(child, { grace: 0 }), limit);
    child.on("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on("exit", async (code, signal) => {
      clearTimeout(timer);
      const ms = Math.round(performance.now() - started);
      await endGroup(child);
      resolve({ code, signal, ms, output });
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

/**
 * Runs `command` with `args` in a process group of its own (ended after
 * `limitMs`); answers its output, or fails with its error output.
 */
export function runGroup(command, args, limitMs = 20000, env = process.env) {
  return new Promise((resolve, reject) => {
    const child = spawnGroup(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    const timer = setTimeout(() => endGroup(child, { grace: 0 }), limitMs);
    child.on("error", reject);
    child.on("exit", async (code) => {
      clearTimeout(timer);
      await endGroup(child);
      if (code === 0) resolve(out);
      else reject(new Error(`${path.basename(command)} ${args.join(" ")} ended with ${code}: ${err}`));
    });
  });
}

/**
 * Runs tests/e2e/x11.py with `args` (on the display `env` names, the run's
 * own by default); answers its output.
 */
export const x11 = (args, limitMs = 20000, env = process.env) =>
  runGroup("/usr/bin/python3", [path.join(root, "tests/e2e/x11.py"), ...args], limitMs, env);

/**
 * Starts a virtual display of a test's own and answers {env, close}: `env`
 * is the environment that points a program at it (for startApp, x11,
 * setxkbmap). A test that changes a setting of the whole display, such as
 * its keyboard layout, does it there: the run's display is the one every
 * other suite types on, and a test ended half-way would leave its change to
 * them. The server picks a free display number itself, so runs beside this
 * one cannot take the same; it runs in a process group of its own, ended by
 * `close`, or with the test file if that is ended first.
 */
export async function startDisplay() {
  const server = spawnGroup("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let log = "";
  server.stderr.on("data", (d) => (log += d));
  const close = () => endGroup(server);
  try {
    // It writes its number once it takes connections.
    const number = await withTimeout(
      new Promise((resolve, reject) => {
        let said = "";
        server.stdio[3].on("data", (d) => {
          said += d;
          if (said.includes("\n")) resolve(said.trim());
        });
        server.on("error", reject);
        server.on("exit", (code) => reject(new Error(`Xvfb ended with ${code}`)));
      }),
      10000,
      "Starting a display",
    );
    const env = { ...process.env, DISPLAY: `:${number}` };
    // The run's display grants its own clients by a cookie; this one has none.
    delete env.XAUTHORITY;
    return { env, close };
  } catch (e) {
    await close();
    throw new Error(`${e.message}\n${log}`);
  }
}

/** The titles of the program's mapped windows: the main window and any dialog it shows. */
export const windowTitles = async (pid) => JSON.parse(await x11(["windows", String(pid)])).map((w) => w.title);

/**
 * Types `text` as real key presses into the program's dialog titled
 * `title` ("Open", "Save"), then waits for the dialog to go. There is no
 * window manager under the test display, so the dialog is given the
 * keyboard first and the window that had it gets it back afterwards, as a
 * window manager does; keys typed into a dialog that is merely mapped go
 * to the window behind it. With `{ location: true }` (an open dialog,
 * `text` a whole path ending in Enter) a "/" first opens the dialog's
 * location field, which takes the rest of the path only once it is shown.
 */
export async function typeIntoDialog(pid, title, text, { location = false } = {}) {
  const focused = async () => (await x11(["focused", String(pid)])).trim();
  await waitFor(`the dialog "${title}"`, async () => (await windowTitles(pid)).includes(title));
  const before = await focused();
  await x11(["focus", String(pid), title]);
  await waitFor(`the dialog "${title}" holding the keyboard`, async () => (await focused()) === title);
  if (location) {
    if (!text.startsWith("/")) throw new Error(`not a whole path: ${text}`);
    await x11(["type", "/"]);
    await pause(700);
    await x11(["type", text.slice(1)]);
  } else {
    await x11(["type", text]);
  }
  await waitFor(`the dialog "${title}" closed`, async () => !(await windowTitles(pid)).includes(title));
  // Back to the window behind it, whose title may be changing meanwhile.
  if (before) await x11(["focus", String(pid)]);
}

/** The folder where a session under `home` keeps its copies of unsaved work. */
export const recoveryFolder = (home) => path.join(home, "data", "tessarel", "recovery");

/** The copies kept under `home`; a copy being written is a ".part" file until its rename. */
export const recoveryCopies = (home) =>
  existsSync(recoveryFolder(home)) ? readdirSync(recoveryFolder(home)).filter((n) => !n.endsWith(".part")).sort() : [];

/** Kills the program under `app` outright, as a crash would end it, and ends the session. */
export async function crash(app) {
  const [pid] = programsOf(app.home);
  if (!pid) throw new Error("the program does not run");
  process.kill(pid, "SIGKILL");
  await waitFor("the program to be gone", async () => programsOf(app.home).length === 0);
  // The session's window went with the program; its driver still ends.
  await app.close().catch(() => {});
}

/**
 * The page's view under `app` as the screen shows it, as PNG bytes, read
 * from the X server. The engine's own picture, which WebDriver's
 * screenshot asks for, is not what the window shows, and in the renderer
 * the program chooses on a machine with no graphics card it stops coming
 * after some changes of the window while the window itself goes on
 * drawing.
 */
export async function pageShot(app) {
  const [pid] = programsOf(app.home);
  if (!pid) throw new Error("the program does not run");
  // The view fills the window's width and its height under the window's own bar.
  const [y, width, height] = await app.driver.executeScript("return [outerHeight - innerHeight, innerWidth, innerHeight]");
  const out = path.join(app.home, `shot-${process.pid}-${++shots}.png`);
  await x11(["shot", String(pid), "0", String(y), String(width), String(height), out]);
  try {
    return readFileSync(out);
  } finally {
    rmSync(out, { force: true });
  }
}
let shots = 0;

/**
 * Opens a new untitled document as a user does from the tour the program
 * starts on: a click into the shown document's first heading or paragraph,
 * then Ctrl+N. Resolves once the new document is shown and has the keys.
 */
export async function newDocument(driver) {
  const count = () => driver.executeScript("return document.querySelectorAll('#tessarel-app .document').length");
  const before = await count();
  await driver.findElement(By.css(".document:not([hidden]) .ProseMirror > h2, .document:not([hidden]) .ProseMirror > p")).click();
  await driver.actions().keyDown(Key.CONTROL).sendKeys("n").keyUp(Key.CONTROL).perform();
  await waitFor("the new document", async () =>
    (await count()) === before + 1 &&
    driver.executeScript("return !!document.activeElement?.matches('.document:not([hidden]) .ProseMirror') && document.querySelector('.document:not([hidden]) .document-head').textContent === 'Untitled'"),
  );
}

/**
 * What the card shown in the window says: its title, the names of the
 * documents it lists and its buttons; null while no such card shows.
 */
export const shownCard = (driver, selector = ".modal-card") =>
  driver.executeScript(
    `const card = document.querySelector(arguments[0]);
    return card ? {
      title: card.querySelector(".modal-title").textContent,
      rows: Array.from(card.querySelectorAll(".recovery-name"), (n) => n.textContent),
      buttons: Array.from(card.querySelectorAll("button"), (b) => b.textContent),
    } : null;`,
    selector,
  );

/** Clicks the button of the shown card that reads `label`, as a user does. */
export const chooseInCard = (driver, label) =>
  driver.executeScript(`Array.from(document.querySelectorAll(".modal-card button")).find((b) => b.textContent === arguments[0]).click()`, label);

/**
 * Gives back `element` once its box has kept its place over five frames. A
 * real click is aimed where the element is when it is asked for and lands a
 * moment later: a card still rising in, or a list whose rows grow as their
 * drawings arrive, moves the element out from under it on a busy machine.
 */
export async function whenStill(driver, element, wanted = 5000) {
  // Inside the driver's limit on a script.
  const ms = Math.min(allowed(wanted), 12000);
  const still = await driver.executeAsyncScript(
    `const [el, ms, done] = arguments;
    const end = performance.now() + ms;
    let last = "", frames = 0;
    const look = () => {
      const r = el.getBoundingClientRect();
      const at = [r.left, r.top, r.width, r.height].map((v) => Math.round(v * 2)).join();
      frames = at === last ? frames + 1 : 0;
      last = at;
      if (frames >= 5) done(true);
      else if (performance.now() > end) done(false);
      else requestAnimationFrame(look);
    };
    look();`,
    element,
    ms,
  );
  if (!still) throw new Error(`an element kept moving for ${ms} ms`);
  return element;
}

/**
 * Waits for the card titled `title` and presses its button `label` with a
 * real click, as a user answers it.
 */
export async function answerCard(driver, title, label, ms = 30000) {
  const button = await waitFor(`the question "${title}" with "${label}"`, async () => {
    const cards = await driver.findElements(By.xpath(`//div[contains(@class,'modal-card')][.//div[contains(@class,'modal-title')][.="${title}"]]`));
    return (await cards[0]?.findElements(By.xpath(`.//button[.="${label}"]`)))?.[0] ?? false;
  }, ms);
  await (await whenStill(driver, button)).click();
}
