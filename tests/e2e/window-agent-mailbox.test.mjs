// The real window and its agent mailbox, with this test as the outside
// program: it writes requests into the inbox of the session's data folder
// and reads the replies from the outbox, as an agent's helper does.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, renameSync, rmSync, statSync, watch, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { inPage, programsOf, sessionHome, startApp, waitFor } from "./window-harness.mjs";
import { pause } from "./processes.mjs";

const paragraph = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });
const fileText = (text) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [paragraph(text)] }, versions: [], blobs: {} }, null, 2);

// The revision mark, written here from its definition: FNV-1a over the
// UTF-16 units of the JSON text, hexadecimal, "-", the text's length.
function mark(text) {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 16777619) >>> 0;
  return `${hash.toString(16)}-${text.length}`;
}

const shownText = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".document:not([hidden]) .ProseMirror p"), (p) => p.textContent)`);
const notices = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".notice:not(.opening) .notice-text"), (n) => n.textContent)`);
const versionsOnDisk = (file) => JSON.parse(readFileSync(file, "utf8")).versions.map((v) => v.name);

// The mailbox thread's voluntary context switches (how often it went to
// sleep, so how often it woke) and its processor time in clock ticks (a
// thread that never sleeps switches no more than one that sleeps for good).
function mailboxWork(pid) {
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    if (readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim() !== "agent-mailbox") continue;
    const status = readFileSync(`/proc/${pid}/task/${tid}/status`, "utf8");
    const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8");
    const [utime, stime] = stat.slice(stat.lastIndexOf(")") + 2).split(" ").slice(11, 13).map(Number);
    return { wakeUps: Number(/voluntary_ctxt_switches:\s*(\d+)/.exec(status)[1]), ticks: utime + stime };
  }
  throw new Error("no thread named agent-mailbox");
}

describe("the agent mailbox in the window", { timeout: 240000 }, () => {
  let dir;
  let file;
  let home;
  let app;
  let inbox;
  let outbox;
  let watcher;
  const partial = [];
  const latencies = [];
  let next = 0x100;

  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-agent-")));
    file = path.join(dir, "Paper.tsrl");
    writeFileSync(file, fileText("The first line"));
    home = sessionHome();
    inbox = path.join(home, "data", "tessarel", "agent-inbox");
    outbox = path.join(home, "data", "tessarel", "agent-outbox");
  });
  after(async () => {
    watcher?.close();
    await app?.close();
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  // Files a request and answers its reply, which it then removes, as the
  // outside program does. Half of them are written in place, half under
  // another name and renamed, the two ways such a program writes.
  async function ask(request) {
    const id = (next++).toString(16);
    const text = JSON.stringify({ id, ...request });
    const started = performance.now();
    if (next % 2) {
      writeFileSync(path.join(inbox, `${id}.json`), text);
    } else {
      writeFileSync(path.join(inbox, `${id}.writing`), text);
      renameSync(path.join(inbox, `${id}.writing`), path.join(inbox, `${id}.json`));
    }
    const reply = path.join(outbox, `${id}.json`);
    await waitFor(`the reply to ${request.op}`, async () => existsSync(reply));
    latencies.push(Math.round(performance.now() - started));
    const answer = JSON.parse(readFileSync(reply, "utf8"));
    rmSync(reply);
    return answer;
  }
  const read = () => ask({ op: "read", path: file });

  it("answers the outside program's requests about the open document", async () => {
    // A request filed before the program runs waits for the page to listen.
    // Made here as an outside program may make it: the program closes it to others.
    mkdirSync(inbox, { recursive: true, mode: 0o755 });
    writeFileSync(path.join(inbox, "ff.json"), JSON.stringify({ id: "ff", op: "read", path: path.join(dir, "Other.tsrl") }));
    app = await startApp({ args: [file], home });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shownText(driver)).join() === "The first line");
    await waitFor("the early request's reply", async () => existsSync(path.join(outbox, "ff.json")));
    assert.deepEqual(JSON.parse(readFileSync(path.join(outbox, "ff.json"), "utf8")), { error: "Tessarel no longer has that document open." });
    rmSync(path.join(outbox, "ff.json"));
    assert.equal(statSync(outbox).mode & 0o777, 0o700);
    assert.equal(statSync(inbox).mode & 0o777, 0o700);

    // Every reply seen under its own name is whole.
    watcher = watch(outbox, (_, name) => {
      if (!name?.endsWith(".json")) return;
      let text;
      try {
        text = readFileSync(path.join(outbox, name), "utf8");
      } catch {
        return;  // already read and removed
      }
      try {
        JSON.parse(text);
      } catch {
        partial.push({ name, text });
      }
    });

    assert.equal(mark('{"type":"doc"}'), "8c6a3935-14");
    const first = await read();
    assert.equal(first.rev, mark(JSON.stringify(first.doc)));
    assert.deepEqual(first.doc.content.map((b) => b.content?.map((t) => t.text).join("")), ["The first line"]);

    const edited = { ...first.doc, content: [paragraph("The first line, edited"), paragraph("A second line")] };
    assert.deepEqual(await ask({ op: "write", path: file, rev: first.rev, doc: edited, agent: "Ada", what: "tidy" }), { ok: true, kept: "Before an edit by Ada" });
    await waitFor("the edit in the window", async () => (await shownText(driver)).join("|") === "The first line, edited|A second line");
    await waitFor("the notice", async () => (await notices(driver)).includes("Ada edited this document. What it was before is kept as “Before an edit by Ada”."));

    const second = await read();
    const again = { ...second.doc, content: [paragraph("Third state")] };
    assert.deepEqual(await ask({ op: "write", path: file, rev: second.rev, doc: again, agent: "Ada" }), { ok: true, kept: "Before an edit by Ada (2)" });
    await waitFor("the second edit", async () => (await shownText(driver)).join("|") === "Third state");
    await waitFor("both versions in the file", async () => versionsOnDisk(file).length === 2);
    assert.deepEqual(versionsOnDisk(file), ["Before an edit by Ada (2)", "Before an edit by Ada"]);

    // One Ctrl+Z takes the second edit back whole.
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor("the undo", async () => (await shownText(driver)).join("|") === "The first line, edited|A second line");

    // A read, then a key typed in the window: the write of that read is refused.
    const stale = await read();
    await driver.actions().sendKeys(Key.END, "x").perform();
    await waitFor("the key", async () => (await shownText(driver)).some((p) => p.endsWith("x")));
    const typed = await shownText(driver);
    assert.deepEqual(await ask({ op: "write", path: file, rev: stale.rev, doc: again, agent: "Ada" }), { error: "changed" });

    // A document that does not fit, and a path not open.
    const now = await read();
    const invalid = { type: "doc", content: [{ type: "paragraph", content: [{ type: "paragraph" }] }] };
    const refused = await ask({ op: "write", path: file, rev: now.rev, doc: invalid, agent: "Ada" });
    assert.match(refused.error, /does not fit this editor's structure/);
    assert.deepEqual(await ask({ op: "read", path: path.join(dir, "Closed.tsrl") }), { error: "Tessarel no longer has that document open." });
    assert.deepEqual(await shownText(driver), typed);
    assert.deepEqual(versionsOnDisk(file), ["Before an edit by Ada (2)", "Before an edit by Ada"]);

    // A name of 80 characters, markup among them, arrives cut to 60 and as text.
    const long = `<b>bold</b><img src=x onerror="document.title='hit'">${"n".repeat(80)}`.slice(0, 80);
    const cut = long.slice(0, 60);
    const latest = await read();
    const named = await ask({ op: "write", path: file, rev: latest.rev, doc: { ...latest.doc, content: [paragraph("By a long name")] }, agent: long });
    assert.deepEqual(named, { ok: true, kept: `Before an edit by ${cut}` });
    await waitFor("the long name's notice", async () => (await notices(driver)).includes(`${cut} edited this document. What it was before is kept as “Before an edit by ${cut}”.`));
    assert.equal(await driver.executeScript(`return document.querySelectorAll(".notice b, .notice img").length`), 0);

    // While the page rests, a request is still answered.
    assert.deepEqual(await inPage(driver, `return bridge.invoke("set_resting", { resting: true })`), { ok: null });
    const resting = await read();
    assert.equal(resting.rev, mark(JSON.stringify(resting.doc)));
    await inPage(driver, `return bridge.invoke("set_resting", { resting: false })`);

    console.log(`reply times (ms, request written to reply seen, polled every 50 ms): ${latencies.join(" ")}`);
    assert.deepEqual(partial, []);
  });

  it("costs nothing while the inbox is empty and leaves no reply behind at exit", async () => {
    const [pid] = programsOf(home);
    const before = mailboxWork(pid);
    await pause(5000);
    const now = mailboxWork(pid);
    const woke = now.wakeUps - before.wakeUps;
    console.log(`mailbox over 5 s of an empty inbox: ${woke} wake-ups, ${now.ticks - before.ticks} clock ticks`);
    assert.ok(woke < 5, `the mailbox woke ${woke} times`);
    assert.ok(now.ticks - before.ticks < 5, `the mailbox ran ${now.ticks - before.ticks} clock ticks`);

    // A reply nobody read is gone with the program.
    writeFileSync(path.join(inbox, "aa.json"), JSON.stringify({ id: "aa", op: "read", path: file }));
    await waitFor("the unread reply", async () => existsSync(path.join(outbox, "aa.json")));
    watcher.close();
    watcher = null;
    await app.close();
    app = null;
    assert.deepEqual(readdirSync(outbox), []);
  });
});
