// The window's watchers on the real program: locking the session hides the
// page, which rests, and unlocking shows it again; a page held up by its own
// work leaves its pause in the pauses file. The session's lock state comes from
// logind on the system bus; here a stand-in logind (python3-dbusmock's
// template) runs on a private bus started for the suite, which the program
// reaches as its system bus.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { endGroup, spawnGroup, withTimeout } from "./processes.mjs";
import { runGroup, startApp, waitFor } from "./window-harness.mjs";

// A bus of the system's kind that anyone on this machine's account may use.
const busConfig = (folder) => `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=${folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
`;

/** Starts a private bus; answers {address, daemon}. */
async function startBus(folder) {
  const config = path.join(folder, "bus.conf");
  writeFileSync(config, busConfig(folder));
  const daemon = spawnGroup("dbus-daemon", [`--config-file=${config}`, "--nofork", "--print-address=1"], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let out = "";
  daemon.stdout.on("data", (d) => (out += d));
  const address = await withTimeout(
    (async () => {
      while (!out.includes("\n")) await new Promise((r) => setTimeout(r, 25));
      return out.split("\n")[0].trim();
    })(),
    10000,
    "The private bus giving its address",
  ).catch(async (e) => {
    await endGroup(daemon);
    throw e;
  });
  return { address, daemon };
}

describe("the lock watcher", { timeout: 120000 }, () => {
  let folder;
  let bus;
  let logind;
  let app;
  const sessionId = `e2e${process.pid}`;
  const sessionPath = `/org/freedesktop/login1/session/${sessionId}`;
  // dbus-send on the private bus, as the system bus.
  const onBus = (args) => runGroup("/usr/bin/env", [`DBUS_SYSTEM_BUS_ADDRESS=${bus.address}`, "dbus-send", "--system", "--print-reply", ...args]);

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "tessarel-system-bus-"));
    bus = await startBus(folder);
    logind = spawnGroup("/usr/bin/python3", ["-m", "dbusmock", "--system", "--template", "logind"], {
      env: { ...process.env, DBUS_SYSTEM_BUS_ADDRESS: bus.address },
      stdio: ["ignore", "ignore", "pipe"],
    });
    await waitFor("the stand-in logind on the bus", async () =>
      (await onBus(["--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.login1"]).catch(() => "")).includes("boolean true"),
    );
    await onBus(["--dest=org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock.AddSession",
      `string:${sessionId}`, "string:seat0", `uint32:${process.getuid()}`, "string:tester", "boolean:true"]);
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(async () => {
    await endGroup(logind);
    await endGroup(bus?.daemon);
    rmSync(folder, { recursive: true, force: true });
  });

  const setLocked = (locked) =>
    onBus(["--dest=org.freedesktop.login1", sessionPath, "org.freedesktop.login1.Session.SetLockedHint", `boolean:${locked}`]);

  it("locking the session hides the page, unlocking shows it again", async () => {
    app = await startApp({ env: { DBUS_SYSTEM_BUS_ADDRESS: bus.address, XDG_SESSION_ID: sessionId } });
    const { driver } = app;
    const visibility = () => driver.executeScript("return document.visibilityState");
    await waitFor("the page to be visible", async () => (await visibility()) === "visible");
    await driver.executeScript(`window.__visibility = []; document.addEventListener("visibilitychange", () => window.__visibility.push(document.visibilityState));`);

    await setLocked(true);
    await waitFor("the page to be hidden", async () => (await visibility()) === "hidden", 3000);
    await waitFor("the page to rest", () => driver.executeScript(`return document.documentElement.classList.contains("resting")`), 3000);
    await setLocked(false);
    await waitFor("the page to be visible again", async () => (await visibility()) === "visible", 3000);
    // Each lock and each unlock changed the page once.
    assert.deepEqual(await driver.executeScript("return window.__visibility"), ["hidden", "visible"]);
  });
});

describe("the page's pauses", { timeout: 120000 }, () => {
  let app;
  after(async () => {
    await app?.close();
  });

  it("a 5 s busy loop in the page leaves the page's pause in the pauses file, classed busy", async () => {
    app = await startApp();
    const { driver } = app;
    await waitFor("the page to be visible", () => driver.executeScript(`return document.visibilityState === "visible"`));
    // The worker starts once the page's thread has a moment for it, which
    // on a busy machine may be seconds after the boot: wait for a calm
    // second of the page first, then for calm ticks of the watch.
    const calmSecond = (limit) => `
      const channel = new MessageChannel();
      const started = performance.now();
      let calmSince = started;
      let previous = started;
      channel.port1.onmessage = () => {
        const now = performance.now();
        if (now - previous > 50) calmSince = now;
        previous = now;
        if (now - calmSince >= 1000) calm(true);
        else if (now - started > ${limit}) calm(false);
        else setTimeout(() => channel.port2.postMessage(0), 10);
      };
      channel.port2.postMessage(0);`;
    const calm = await driver.executeAsyncScript(`const calm = arguments[arguments.length - 1];${calmSecond(12000)}`);
    assert.ok(calm, "the page had no calm second within 12 s");
    await driver.sleep(2500);
    const pauses = (text) => {
      assert.ok(!String(text).startsWith("failed"), text);
      return String(text).split("\n").filter(Boolean).map((l) => JSON.parse(l)).filter((l) => l.kind === "page");
    };
    const lastPauses = `window.__TESSAREL__.invoke("last_pauses", {}).then(String, (e) => "failed: " + JSON.stringify(e))`;
    // A loaded machine can hold the page up while it waits too, and the note
    // of that pause lands a moment after it ends: only after a calm second
    // are the pauses on file all the earlier ones. The count and the loop
    // run in one script, so that nothing of the page's comes between them.
    const before = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      const calm = (ok) => {
        if (!ok) return done(null);
        ${lastPauses}.then((text) => {
          const end = performance.now() + 5000;
          while (performance.now() < end) {}
          done(text);
        });
      };${calmSecond(8000)}`);
    // Within the driver's 15 s limit on a script, the loop included.
    assert.ok(before !== null, "the page had no calm second within 8 s before the loop");
    const earlier = pauses(before).length;
    const line = await waitFor(
      "the page's pause in the pauses file",
      async () => pauses(await driver.executeAsyncScript(`const done = arguments[arguments.length - 1]; ${lastPauses}.then(done);`))[earlier],
      10000,
    );
    assert.ok(line.seconds >= 4 && line.seconds <= 7, `a pause of about 5 s, not ${line.seconds}`);
    assert.match(line.trail.at(-1), /^\d\d:\d\d:\d\d the page was busy for \d+(\.\d)?s — the worker kept time throughout$/);
  });
});
