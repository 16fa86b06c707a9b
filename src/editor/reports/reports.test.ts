// @vitest-environment jsdom
import { createServer, type Server } from "node:http";
import { type AddressInfo } from "node:net";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type Native } from "../native/bridge";
import { type PauseListener } from "../responsiveness/watch";

// The pause listener the reports set, so a test can play a pause.
const pause: { listener: PauseListener | null } = { listener: null };
vi.mock("../responsiveness/watch", () => ({
  setPauseListener: (l: PauseListener | null) => void (pause.listener = l),
}));

const reports = await import("./reports");
const { buildReport, loggedErrors, offerReport, onReportOffer, recentPauses, resetReports, sendReport, stackSummary, watchForReports } = reports;

function memory(entries: Record<string, string> = {}) {
  const stored = new Map(Object.entries(entries));
  return {
    stored,
    storage: { getItem: (k: string) => stored.get(k) ?? null, setItem: (k: string, v: string) => void stored.set(k, v), removeItem: (k: string) => void stored.delete(k) },
  };
}

/// A desktop whose commands answer from `answers` and whose events `emit` plays.
function desktop(answers: Record<string, unknown> = {}) {
  const handlers = new Map<string, (p: unknown) => void>();
  const native = {
    isDesktop: true,
    invoke: async (name: string) => {
      if (name in answers) return answers[name];
      throw new Error(`no ${name}`);
    },
    invokeBytes: async () => null,
    listenNative: (event: string, handler: (p: unknown) => void) => {
      handlers.set(event, handler);
      return () => void handlers.delete(event);
    },
  } as unknown as Native;
  return { native, emit: (event: string, payload: unknown) => handlers.get(event)?.(payload) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

function throwIn(win: Window, message: string, stack?: string) {
  const error = new Error(message);
  if (stack !== undefined) error.stack = stack;
  win.dispatchEvent(new ErrorEvent("error", { message, error, filename: "http://127.0.0.1:5173/assets/index-abc.js", lineno: 3, colno: 7 }));
}

let stops: (() => void)[] = [];
afterEach(() => {
  stops.forEach((s) => s());
  stops = [];
  vi.useRealTimers();
});

describe("offers", () => {
  let mem: ReturnType<typeof memory>;
  beforeEach(() => {
    mem = memory();
    resetReports({ storage: () => mem.storage, native: desktop().native, now: () => new Date("2026-12-16T10:00:00Z") });
  });

  it("two uncaught errors offer once and are both logged", async () => {
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    throwIn(window, "first", "Error: first\n    at go (http://127.0.0.1:5173/assets/a.js:10:20)");
    throwIn(window, "second");
    await flush();
    expect(heard).toEqual([{ kind: "error", detail: "first" }]);
    expect(loggedErrors()).toHaveLength(2);
    expect(loggedErrors()[0]).toBe("2026-12-16T10:00:00 first (index-abc.js:3:7) — at go (/assets/a.js:10:20)");
    expect(loggedErrors()[1]).toMatch(/^2026-12-16T10:00:00 second \(index-abc\.js:3:7\)/);
    expect(JSON.parse(mem.stored.get(reports.ERRORS_KEY)!)).toEqual(loggedErrors());
  });

  it("ignores a ResizeObserver loop, and logs a rejected promise", async () => {
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    throwIn(window, "ResizeObserver loop completed with undelivered notifications.");
    const rejection = new Event("unhandledrejection") as PromiseRejectionEvent;
    Object.defineProperty(rejection, "reason", { value: "plain refusal" });
    window.dispatchEvent(rejection);
    await flush();
    expect(heard).toEqual([{ kind: "error", detail: "plain refusal" }]);
    expect(loggedErrors()).toEqual(["2026-12-16T10:00:00 plain refusal"]);
  });

  it("stores an offer nobody hears, and makes it again 4 s after the next start", async () => {
    await offerReport("loop", "pages kept coming");
    expect(JSON.parse(mem.stored.get(reports.PENDING_KEY)!)).toEqual(["loop", "pages kept coming"]);

    vi.useFakeTimers();
    resetReports({ storage: () => mem.storage, native: desktop().native });
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    expect(mem.stored.has(reports.PENDING_KEY)).toBe(false);
    await vi.advanceTimersByTimeAsync(3999);
    expect(heard).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(heard).toEqual([{ kind: "loop", detail: "Last time: pages kept coming" }]);
  });

  it("keeps the last 20 errors, each cut to 700 characters", async () => {
    stops.push(watchForReports(window));
    for (let i = 0; i < 25; i++) reports.logError(`${i} ${"e".repeat(800)}`);
    const kept = loggedErrors();
    expect(kept).toHaveLength(20);
    expect(kept[0].startsWith("2026-12-16T10:00:00 5 ")).toBe(true);
    expect(kept.every((e) => e.length === "2026-12-16T10:00:00 ".length + 700)).toBe(true);
  });

  it.each([
    [25, false, [{ kind: "freeze", detail: "The page stopped for 25 seconds." }]],
    [25, true, []],
    [19.9, false, []],
  ])("a page pause of %s s (whole app stopped: %s)", async (seconds, stopped, expected) => {
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    pause.listener!(seconds, stopped);
    await flush();
    expect(heard).toEqual(expected);
  });

  it.each([
    [{ seconds: 31.5, during: null }, "The window stopped for 31.5 seconds."],
    [JSON.stringify({ seconds: 12, during: "save_document" }), "The window stopped for 12 seconds, during save_document."],
  ])("a window pause %j", async (payload, detail) => {
    const shell = desktop();
    resetReports({ storage: () => mem.storage, native: shell.native });
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    shell.emit("tessarel://paused", payload);
    await flush();
    expect(heard).toEqual([{ kind: "freeze", detail }]);
  });

  it("offers an unfinished last session", async () => {
    resetReports({ storage: () => mem.storage, native: desktop({ unfinished_session: "version 1.7.0, alive 300 s" }).native });
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)), watchForReports(window));
    await flush();
    expect(heard).toEqual([{ kind: "crash", detail: "The last session did not close properly: version 1.7.0, alive 300 s" }]);
  });

  it("counts unreadable web storage as empty and skips writing it", async () => {
    const refusing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
      removeItem: () => {
        throw new Error("denied");
      },
    };
    resetReports({ storage: () => refusing, native: desktop().native });
    expect(() => stops.push(watchForReports(window))).not.toThrow();
    expect(reports.autoReports()).toBe(false);
    throwIn(window, "still heard");
    expect(loggedErrors()).toHaveLength(1);
    await expect(offerReport("loop", "x")).resolves.toBeUndefined();
  });
});

describe("the stack summary", () => {
  it("keeps 4 lines with a line and column, without scheme and host, joined by ' < '", () => {
    const stack = [
      "TypeError: x is undefined",
      "    at a (https://tessarel.app/assets/main.js:1:2)",
      "    at b (http://127.0.0.1:4000/assets/main.js:3:4)",
      "    at <anonymous>",
      "c@tessarel://localhost/assets/x.js:5:6",
      "    at d (main.js:7:8)",
      "    at e (main.js:9:10)",
    ].join("\n");
    expect(stackSummary(stack)).toBe("at a (/assets/main.js:1:2) < at b (/assets/main.js:3:4) < c@tessarel://localhost/assets/x.js:5:6 < at d (main.js:7:8)");
  });
});

describe("building a report", () => {
  const now = new Date("2026-12-16T10:00:00Z");
  const at = (ago: number) => now.getTime() / 1000 - ago;

  it("keeps pauses without `at`, drops those older than a day, keeps the last 10 and unreadable lines as text", () => {
    const lines = [
      JSON.stringify({ at: at(90_000), seconds: 5 }),
      JSON.stringify({ seconds: 7 }),
      "not json at all",
      "",
      ...Array.from({ length: 9 }, (_, i) => JSON.stringify({ at: at(100 * (9 - i)), seconds: i })),
    ].join("\n");
    const kept = recentPauses(lines, now);
    expect(kept).toHaveLength(10);
    expect(kept[0]).toEqual("not json at all");
    expect(kept.at(-1)).toEqual({ at: at(100), seconds: 8 });
    expect(kept).not.toContainEqual({ at: at(90_000), seconds: 5 });
    expect(recentPauses(`${JSON.stringify({ seconds: 7 })}\n`, now)).toEqual([{ seconds: 7 }]);
  });

  it("scrubs the detail, the errors of both runs and the pauses", async () => {
    const mem = memory({ [reports.ERRORS_KEY]: JSON.stringify(["2026-12-15T09:00:00 lost /home/ann/a.tsrl"]) });
    resetReports({
      storage: () => mem.storage,
      native: desktop({ "plugin:app|version": "1.7.0", last_pauses: "unparsable under /home/ann\n", unfinished_session: null }).native,
      now: () => now,
    });
    stops.push(watchForReports(window));
    reports.logError("could not write C:\\Users\\ann\\b.tsrl for ann@example.com");
    const report = await buildReport({ kind: "error", detail: 'failed "/home/ann/a.tsrl"' });
    expect(report).toMatchObject({
      kind: "error",
      detail: 'failed "<path>"',
      version: "1.7.0",
      desktop: true,
      at: now.toISOString(),
      pauses: ["unparsable under <path>"],
      errors: ["2026-12-16T10:00:00 could not write <path> for <email>"],
      errorsBefore: ["2026-12-15T09:00:00 lost <path>"],
    });
    expect(mem.stored.has(reports.ERRORS_KEY)).toBe(true);
  });
});

describe("sending", () => {
  let server: Server;
  let received: { url?: string; type?: string; body: unknown }[];
  let address: string;
  beforeEach(async () => {
    received = [];
    server = createServer((req, res) => {
      let body = "";
      req.on("data", (c) => (body += c));
      req.on("end", () => {
        received.push({ url: req.url, type: req.headers["content-type"], body: JSON.parse(body) });
        res.writeHead(req.url === "/v1/report" ? 204 : 404).end();
      });
    });
    await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
    address = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
  });
  afterEach(async () => {
    await new Promise((r) => server.close(r));
  });

  const env = (addressOf: () => string, extra: Record<string, string> = {}) => {
    const mem = memory(extra);
    resetReports({ storage: () => mem.storage, native: desktop().native, address: addressOf, fetch: globalThis.fetch });
    return mem;
  };

  it("posts the scrubbed report as JSON to /v1/report of the account service", async () => {
    env(() => address);
    const report = await buildReport({ kind: "asked", detail: "in /home/ann/x" });
    await expect(sendReport(report)).resolves.toBe(true);
    expect(received).toEqual([{ url: "/v1/report", type: "application/json", body: expect.objectContaining({ kind: "asked", detail: "in <path>" }) }]);
  });

  it("answers false with no address, a refusal, or nobody listening", async () => {
    env(() => "");
    const report = await buildReport({ kind: "asked", detail: "x" });
    await expect(sendReport(report)).resolves.toBe(false);
    env(() => `${address}nowhere`);
    await expect(sendReport(report)).resolves.toBe(false);
    await new Promise((r) => server.close(r));
    env(() => address);
    await expect(sendReport(report)).resolves.toBe(false);
    server.listen(0, "127.0.0.1");
  });

  it("takes the address from the native side on the desktop and from the page's storage in the browser", async () => {
    const report = await buildReport({ kind: "asked", detail: "x" });
    // On the desktop the page's own setting is not heard: the window lets
    // the page reach only the origin the native side names.
    localStorage.setItem("tessarel.account.address", "http://127.0.0.1:9");
    try {
      const mem = memory();
      resetReports({ storage: () => mem.storage, native: desktop({ account_address: address }).native, fetch: globalThis.fetch });
      await expect(sendReport(report)).resolves.toBe(true);
      resetReports({ storage: () => mem.storage, native: desktop({ account_address: "" }).native, fetch: globalThis.fetch });
      await expect(sendReport(report)).resolves.toBe(false);
      resetReports({ storage: () => mem.storage, native: desktop().native, fetch: globalThis.fetch });
      await expect(sendReport(report)).resolves.toBe(false);
      expect(received).toHaveLength(1);
      localStorage.setItem("tessarel.account.address", address);
      resetReports({ storage: () => mem.storage, native: { isDesktop: false } as unknown as Native, fetch: globalThis.fetch });
      await expect(sendReport(report)).resolves.toBe(true);
      expect(received).toHaveLength(2);
    } finally {
      localStorage.removeItem("tessarel.account.address");
    }
  });

  it("sends without asking when chosen, and offers the card when that fails", async () => {
    env(() => address, { [reports.AUTO_KEY]: "1" });
    const heard: unknown[] = [];
    stops.push(onReportOffer((o) => heard.push(o)));
    await offerReport("loop", "pages");
    expect(heard).toEqual([]);
    expect(received).toHaveLength(1);

    env(() => "http://127.0.0.1:9/", { [reports.AUTO_KEY]: "1" });
    stops.push(onReportOffer((o) => heard.push(o)));
    await offerReport("loop", "pages");
    expect(heard).toEqual([{ kind: "loop", detail: "pages" }]);
  });
});
