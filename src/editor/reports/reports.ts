// Problem reports: the page's last errors, the trail of recent actions and
// the window's recent pauses, scrubbed, offered to the user in the report
// card and sent to the account service on request (or without asking when
// the user chose so). Each kind of problem is offered once in a page's life.
import { native as pageNative, type Native } from "../native/bridge";
import { detailedRecording } from "../responsiveness/detailedRecording";
import { copyTrail } from "../responsiveness/trail";
import { setPauseListener } from "../responsiveness/watch";
import { accountAddress } from "./accountAddress";
import { scrub } from "./scrub";

export const ERRORS_KEY = "tessarel.errors";
export const PENDING_KEY = "tessarel.reportPending";
export const AUTO_KEY = "tessarel.reports.auto";
export const CONTACT_KEY = "tessarel.contact";

export type ReportKind = "error" | "freeze" | "crash" | "loop" | "asked" | "speed";

export interface ReportOffer {
  kind: ReportKind;
  detail: string;
}

export interface Report {
  kind: ReportKind;
  detail: string;
  version: string;
  desktop: boolean;
  userAgent: string;
  language: string;
  at: string;
  detailedRecording: boolean;
  pauses: unknown[];
  errors: string[];
  errorsBefore: string[];
  events: string[];
  said?: string;
  contact?: string;
  speed?: string;
}

/** The errors kept, and how much of each. */
export const ERRORS_KEPT = 20;
export const ERROR_LENGTH = 700;
/** How long after the start a stored offer is made again. */
export const PENDING_DELAY_MS = 4000;
/** The shortest pause of the page that offers a report, in seconds. */
export const FREEZE_SECONDS = 20;
export const SEND_TIMEOUT_MS = 15_000;
const PAUSES_KEPT = 10;
const PAUSE_AGE_S = 86_400;
const STACK_LINES = 4;
const CONTACT_LENGTH = 200;

/** What the reports reach outside themselves; replaced in tests. */
export interface ReportsEnvironment {
  native: Native;
  storage(): Pick<Storage, "getItem" | "setItem" | "removeItem"> | null;
  fetch: typeof fetch;
  /** The account service's base address; empty when none is set. */
  address(): string | Promise<string>;
  now(): Date;
}

function pageStorage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

const defaults = (): ReportsEnvironment => ({
  native: pageNative,
  storage: pageStorage,
  fetch: (...args) => fetch(...args),
  address: () => accountAddress(env.native),
  now: () => new Date(),
});

let env = defaults();
const offered = new Set<ReportKind>();
const listeners = new Set<(offer: ReportOffer) => void>();
let errors: string[] = [];
let errorsBefore: string[] = [];

/** Replaces what the reports reach outside, and forgets their state. @internal For tests. */
export function resetReports(replace: Partial<ReportsEnvironment> = {}): void {
  env = { ...defaults(), ...replace };
  offered.clear();
  listeners.clear();
  errors = [];
  errorsBefore = [];
}

// Storage that cannot be read counts as empty; writes it refuses are skipped.
function read(key: string): string | null {
  try {
    return env.storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(key: string, value: string | null): void {
  try {
    const storage = env.storage();
    if (value === null) storage?.removeItem(key);
    else storage?.setItem(key, value);
  } catch {
    // Kept for this page's life at least.
  }
}

function readList(key: string): unknown {
  const text = read(key);
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/** Whether reports are sent without asking. */
export function autoReports(): boolean {
  return read(AUTO_KEY) === "1";
}

export function setAutoReports(on: boolean): void {
  write(AUTO_KEY, on ? "1" : "0");
}

/** The contact the user gave last time, or "". */
export function savedContact(): string {
  return read(CONTACT_KEY)?.slice(0, CONTACT_LENGTH) ?? "";
}

/** Remembers the contact, or forgets it when it is empty. */
export function saveContact(contact: string): void {
  const kept = contact.trim().slice(0, CONTACT_LENGTH);
  write(CONTACT_KEY, kept || null);
}

/** Appends an error to this run's list and stores the list. */
export function logError(text: string): void {
  const stamp = env.now().toISOString().slice(0, 19);
  errors.push(`${stamp} ${text.slice(0, ERROR_LENGTH)}`);
  if (errors.length > ERRORS_KEPT) errors.splice(0, errors.length - ERRORS_KEPT);
  write(ERRORS_KEY, JSON.stringify(errors));
}

/** This run's error entries, oldest first. */
export function loggedErrors(): string[] {
  return errors.slice();
}

/** The lines of a stack that name a line and column, first 4, without scheme and host. */
export function stackSummary(stack: string): string {
  return stack
    .split("\n")
    .filter((line) => /:\d+:\d+/.test(line))
    .slice(0, STACK_LINES)
    .map((line) => line.trim().replace(/https?:\/\/[^/\s]*/g, ""))
    .join(" < ");
}

/** Registers a listener of offers; answers the function that removes it. */
export function onReportOffer(listener: (offer: ReportOffer) => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

async function offer(kind: ReportKind, detail: string): Promise<void> {
  if (offered.has(kind)) return;
  offered.add(kind);
  if (autoReports()) {
    const sent = await buildReport({ kind, detail }).then(sendReport, () => false);
    if (sent) return;
  }
  if (listeners.size > 0) {
    for (const listener of [...listeners]) listener({ kind, detail });
  } else {
    write(PENDING_KEY, JSON.stringify([kind, detail]));
  }
}

/** Offers a report; answers when the offer has been made (or sent). */
export function offerReport(kind: ReportKind, detail: string): Promise<void> {
  return offer(kind, detail);
}

/** Offers a report of a pagination that kept adding pages. */
export function offerLoopReport(detail: string): void {
  void offer("loop", detail);
}

/** The user's own request: offered at once, every time. */
export function askForReport(): void {
  for (const listener of [...listeners]) listener({ kind: "asked", detail: "Sent by the writer." });
}

/** Logs a part of the interface that could not be drawn and offers a report. */
export function reportRenderError(part: string, error: unknown, componentStack: string | null | undefined): void {
  const message = messageOf(error);
  const lines = (componentStack ?? "")
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l)
    .slice(0, STACK_LINES);
  logError(`render error in ${part}: ${message}${lines.length ? ` — ${lines.join(" < ")}` : ""}`);
  void offer("error", `${part} could not be drawn: ${message}`);
}

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error && typeof error === "object" && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return String(error);
}

function stackOf(error: unknown): string {
  return error && typeof error === "object" && typeof (error as { stack?: unknown }).stack === "string"
    ? stackSummary((error as { stack: string }).stack)
    : "";
}

async function versionText(): Promise<string> {
  if (!env.native.isDesktop) return "unknown";
  try {
    const version = await env.native.invoke<unknown>("plugin:app|version");
    return typeof version === "string" && version ? version : "unknown";
  } catch {
    return "unknown";
  }
}

/** The lines of the pauses file worth sending: parsed, of the last day, the last 10. */
export function recentPauses(text: string, now: Date): unknown[] {
  const since = now.getTime() / 1000 - PAUSE_AGE_S;
  const kept = text
    .split("\n")
    .filter((line) => line.trim())
    .map((line): unknown => {
      try {
        return JSON.parse(line);
      } catch {
        return line;
      }
    })
    .filter((entry) => {
      if (!entry || typeof entry !== "object") return true;
      const at = (entry as { at?: unknown }).at;
      return typeof at !== "number" || at >= since;
    });
  return kept.slice(-PAUSES_KEPT);
}

async function pausesText(): Promise<string> {
  if (!env.native.isDesktop) return "";
  try {
    const text = await env.native.invoke<unknown>("last_pauses");
    return typeof text === "string" ? text : "";
  } catch {
    return "";
  }
}

/** The report of an offer, scrubbed. */
export async function buildReport({ kind, detail }: ReportOffer): Promise<Report> {
  const now = env.now();
  const [version, pauses] = await Promise.all([versionText(), pausesText()]);
  const nav = typeof navigator === "undefined" ? undefined : navigator;
  return {
    kind,
    detail: scrub(detail),
    version,
    desktop: env.native.isDesktop,
    userAgent: nav?.userAgent ?? "",
    language: nav?.language ?? "",
    at: now.toISOString(),
    detailedRecording: detailedRecording(),
    pauses: recentPauses(pauses, now).map((p) => (typeof p === "string" ? scrub(p) : p)),
    errors: errors.map(scrub),
    errorsBefore: errorsBefore.map(scrub),
    events: copyTrail().map(scrub),
  };
}

/** The report with the user's note and contact, when given. */
export function withNote(report: Report, said: string, contact: string): Report {
  const out = { ...report };
  if (said.trim()) out.said = scrub(said.trim());
  const reach = contact.trim().slice(0, CONTACT_LENGTH);
  if (reach) out.contact = reach;
  return out;
}

/** Posts the report to the account service; true when it was taken. */
export async function sendReport(report: Report): Promise<boolean> {
  let base: string;
  try {
    base = (await env.address()).trim().replace(/\/+$/, "");
  } catch {
    return false;
  }
  if (!base) return false;
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), SEND_TIMEOUT_MS);
  try {
    const answer = await env.fetch(`${base}/v1/report`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(report),
      signal: abort.signal,
    });
    return answer.ok;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

// The window's pause notice, whether it travels as JSON text or as an object.
function pausedNotice(payload: unknown): { seconds?: unknown; during?: unknown } | null {
  if (typeof payload === "string") {
    try {
      return pausedNotice(JSON.parse(payload));
    } catch {
      return null;
    }
  }
  return payload && typeof payload === "object" ? (payload as { seconds?: unknown; during?: unknown }) : null;
}

/** Everything that makes offers: installed once at boot; answers its removal. */
export function watchForReports(win: Window = window): () => void {
  const before = readList(ERRORS_KEY);
  errorsBefore = Array.isArray(before) ? before.filter((e): e is string => typeof e === "string") : [];
  write(ERRORS_KEY, null);

  const stops: (() => void)[] = [];
  const pending = readList(PENDING_KEY);
  write(PENDING_KEY, null);
  if (Array.isArray(pending) && pending.length === 2 && typeof pending[1] === "string") {
    const kind = pending[0] as ReportKind;
    const timer = setTimeout(() => void offer(kind, `Last time: ${pending[1]}`), PENDING_DELAY_MS);
    stops.push(() => clearTimeout(timer));
  }

  const onError = (e: ErrorEvent) => {
    // The error's own message where there is one: engines differ in what
    // they prefix to the event's.
    const message = e.error instanceof Error ? e.error.message : e.message || messageOf(e.error);
    if (message.startsWith("ResizeObserver loop")) return;
    const file = (e.filename ?? "").split("/").pop() ?? "";
    const stack = stackOf(e.error);
    logError(`${message} (${file}:${e.lineno}:${e.colno})${stack ? ` — ${stack}` : ""}`);
    void offer("error", message);
  };
  const onRejection = (e: PromiseRejectionEvent) => {
    const message = messageOf(e.reason);
    const stack = stackOf(e.reason);
    logError(`${message}${stack ? ` — ${stack}` : ""}`);
    void offer("error", message);
  };
  win.addEventListener("error", onError);
  win.addEventListener("unhandledrejection", onRejection);
  stops.push(() => {
    win.removeEventListener("error", onError);
    win.removeEventListener("unhandledrejection", onRejection);
  });

  setPauseListener((seconds, stopped) => {
    if (seconds >= FREEZE_SECONDS && !stopped) void offer("freeze", `The page stopped for ${seconds} seconds.`);
  });
  stops.push(() => setPauseListener(null));

  if (env.native.isDesktop) {
    let live = true;
    void env.native.invoke<unknown>("unfinished_session").then(
      (text) => {
        if (live && typeof text === "string" && text) void offer("crash", `The last session did not close properly: ${text}`);
      },
      () => {},
    );
    stops.push(() => void (live = false));
    stops.push(
      env.native.listenNative<unknown>("tessarel://paused", (payload) => {
        const p = pausedNotice(payload);
        const seconds = typeof p?.seconds === "number" ? p.seconds : 0;
        const during = typeof p?.during === "string" && p.during ? `, during ${p.during}` : "";
        void offer("freeze", `The window stopped for ${seconds} seconds${during}.`);
      }),
    );
  }
  return () => {
    for (const stop of stops.reverse()) stop();
  };
}
