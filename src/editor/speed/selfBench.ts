// The speed measurement: a benchmark of the editor the user starts, whose
// text they may send to the maker. Every figure is measured here, in this
// window, on the document that is open. Loaded on demand (`import()`): the
// page needs none of it to start.
import { type Node as ProseNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { type EditorView } from "prosemirror-view";
import { pageState } from "../layout/pageState";
import { native as pageNative, type Native } from "../native/bridge";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { buildReport, sendReport, type Report } from "../reports/reports";
import { scrub } from "../reports/scrub";

/** How long an opening may take before it "did not appear". */
export const APPEAR_WAIT_MS = 8000;

export interface SpeedOptions {
  /** The native side whose `plugin:app|version` names the version; the page's own by default. */
  readonly native?: Native;
  /** The wait for an opening, 8000 ms by default. */
  readonly appearWaitMs?: number;
}

const LABEL_WIDTH = 26;
const TYPED = " measured";
const KEY_GAP_MS = 90;
const AFTER_TYPING_MS = 1500;
const IDLE_MS = 3000;
const QUIET_WINDOW_MS = 500;
const QUIET_WINDOWS = 10;
const QUIET_BUSY_MS = 30;
const TURN_GAP_MS = 4;
const AFTER_OPENING_MS = 800;
const PANEL_CLOSE_MS = 600;
const PANEL_PAUSE_MS = 500;

// Where the window's chrome keeps what the openings wait for.
const MENU_ITEM = "[role=menu] [role=menuitem], [role=menuitem]";
const SETTINGS_RAIL = ".settings-rail";
const PALETTE_FIELD = ".command-palette input";
const PANEL_BUTTON = "button[data-side-panel][title]";

const sleep = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));
const frame = () => new Promise<number>((r) => requestAnimationFrame(() => r(performance.now())));
const whole = (ms: number) => Math.round(ms);

/** `label` padded to 26 characters, a space and `value`. @internal */
export const speedLine = (label: string, value: string) => `${label.padEnd(LABEL_WIDTH)} ${value}`;

/**
 * The typing line of the key times `times`: the median is the element at
 * half the sorted list's length, the 90th percentile the one at 90 % of it
 * (at most the last), both rounded to whole milliseconds. @internal
 */
export function typingValue(times: readonly number[], busyAfterMs: number): string {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? 0;
  const p90 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.9))] ?? 0;
  return `key to frame ${whole(median)} (p90 ${whole(p90)}) · busy after ${whole(busyAfterMs)}`;
}

export interface Busy {
  /** Milliseconds of turns that came more than 4 ms apart, added up. */
  total: number;
  longest: number;
}

/**
 * How busy the page is over `ms`: a message loop counts every gap of more
 * than 4 ms between its turns as busy time. Messages rather than timers,
 * which the browser clamps and delays on its own.
 */
export function busyOver(ms: number): Promise<Busy> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const start = performance.now();
    let previous = start;
    const busy: Busy = { total: 0, longest: 0 };
    channel.port1.onmessage = () => {
      const now = performance.now();
      const gap = now - previous;
      previous = now;
      if (gap > TURN_GAP_MS) {
        busy.total += gap;
        busy.longest = Math.max(busy.longest, gap);
      }
      if (now - start >= ms) {
        channel.port1.close();
        resolve(busy);
      } else channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
  });
}

/** Waits for the first of up to ten half seconds in which the page was busy less than 30 ms. */
async function quiet(): Promise<void> {
  for (let i = 0; i < QUIET_WINDOWS; i++) if ((await busyOver(QUIET_WINDOW_MS)).total < QUIET_BUSY_MS) return;
}

async function versionText(native: Native): Promise<string> {
  if (!native.isDesktop) return "(browser)";
  try {
    const version = await native.invoke<unknown>("plugin:app|version");
    return typeof version === "string" && version ? version : "(version unknown)";
  } catch {
    return "(version unknown)";
  }
}

/** The header's lines: version and browser, the document's size, the window's. @internal */
export async function speedHeader(view: EditorView, native: Native = pageNative): Promise<string[]> {
  const doc = view.dom.ownerDocument;
  const win = doc.defaultView ?? window;
  const elements = doc.getElementsByTagName("*").length;
  return [
    `Tessarel ${await versionText(native)} · ${win.navigator.userAgent}`,
    `document: ${view.state.doc.childCount} blocks, ${pageState().pages} pages, ${elements} elements`,
    `window ${win.innerWidth}×${win.innerHeight} at ${win.devicePixelRatio}×`,
    "",
    "(ms; openings are first frame / on screen)",
  ];
}

/**
 * Where the typing goes: the end of the first paragraph with more than 20
 * characters at or after the top-level block `from`; the document's start
 * when none qualifies. @internal
 */
export function typingPlace(doc: ProseNode, fraction: number): number {
  const from = Math.floor(doc.childCount * fraction);
  let place: number | null = null;
  let offset = 0;
  doc.forEach((block, pos, index) => {
    if (place !== null || index < from) return;
    offset = pos;
    if (block.type.name === "paragraph" && block.textContent.length > 20) {
      place = offset + block.nodeSize - 1;
      return;
    }
    block.descendants((node, at) => {
      if (place !== null) return false;
      if (node.type.name === "paragraph" && node.textContent.length > 20) {
        place = offset + 1 + at + node.nodeSize - 1;
        return false;
      }
      return true;
    });
  });
  return place ?? TextSelection.atStart(doc).from;
}

/** Types " measured" at `pos`, one character every 90 ms, then takes it out; answers each key's time. */
async function typeAt(view: EditorView, pos: number): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < TYPED.length; i++) {
    const started = performance.now();
    const tr = view.state.tr.insertText(TYPED[i], pos + i).setMeta("addToHistory", false);
    view.dispatch(tr.setSelection(TextSelection.create(tr.doc, pos + i + 1)));
    await frame();
    times.push((await frame()) - started);
    await sleep(Math.max(0, KEY_GAP_MS - (performance.now() - started)));
  }
  view.dispatch(view.state.tr.delete(pos, pos + TYPED.length).setMeta("addToHistory", false));
  return times;
}

const shown = (el: Element | null) => {
  if (!el) return false;
  const box = el.getBoundingClientRect();
  return box.width > 0 && box.height > 0;
};

/**
 * Starts an opening with `start` and answers "{first frame} / {on screen}",
 * or "did not appear" when `until` finds nothing on screen within the wait.
 */
async function opening(start: (() => void) | null, until: () => Element | null, waitMs: number): Promise<string> {
  if (!start) return "did not appear";
  const started = performance.now();
  start();
  const first = (await frame()) - started;
  for (;;) {
    if (shown(until())) return `${whole(first)} / ${whole(performance.now() - started)}`;
    if (performance.now() - started > waitMs) return "did not appear";
    await frame();
  }
}

const press = (doc: Document, key: string, init: KeyboardEventInit = {}) =>
  (doc.activeElement ?? doc.body).dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init }));

function toolbarButton(doc: Document, word: string): HTMLElement | null {
  for (const button of doc.querySelectorAll<HTMLElement>("button, [role=button]")) {
    const title = button.getAttribute("title") ?? "";
    const text = (button.textContent ?? "").trim();
    if ((title.startsWith(word) || text.startsWith(word)) && shown(button)) return button;
  }
  return null;
}

/**
 * Measures the editor in `view` (about a minute) and answers the report's
 * text. The document ends as it began, with nothing in its undo history;
 * the view gets the focus back.
 */
export async function measureSpeed(view: EditorView, options: SpeedOptions = {}): Promise<string> {
  const doc = view.dom.ownerDocument;
  const waitMs = options.appearWaitMs ?? APPEAR_WAIT_MS;
  const lines = await speedHeader(view, options.native ?? pageNative);

  await quiet();
  const idle = await busyOver(IDLE_MS);
  lines.push(speedLine("idle, 3s", `busy ${whole(idle.total)} (longest ${whole(idle.longest)})`));

  for (const [label, fraction] of [["typing at the top", 0.05], ["typing in the middle", 0.5], ["typing at the end", 0.95]] as const) {
    await quiet();
    const times = await typeAt(view, typingPlace(view.state.doc, fraction));
    const after = await busyOver(AFTER_TYPING_MS);
    lines.push(speedLine(label, typingValue(times, after.total)));
  }

  const click = (word: string) => {
    const button = toolbarButton(doc, word);
    return button ? () => button.click() : null;
  };
  const openings: [string, () => (() => void) | null, () => Element | null][] = [
    ["Document menu", () => click("Document"), () => doc.querySelector(MENU_ITEM)],
    ["File menu", () => click("File"), () => doc.querySelector(MENU_ITEM)],
    ["Settings", () => click("Settings"), () => doc.querySelector(SETTINGS_RAIL)],
    ["Command palette", () => () => press(doc, "k", { code: "KeyK", ctrlKey: true }), () => doc.querySelector(PALETTE_FIELD)],
  ];
  for (const round of ["first", "second", "third"]) {
    for (const [label, start, until] of openings) {
      await quiet();
      lines.push(speedLine(`${label}, ${round}`, await opening(start(), until, waitMs)));
      press(doc, "Escape", { code: "Escape" });
      await sleep(AFTER_OPENING_MS);
    }
  }

  for (const button of doc.querySelectorAll<HTMLElement>(PANEL_BUTTON)) {
    const active = () => button.getAttribute("aria-pressed") === "true";
    if (active()) {
      button.click();
      await sleep(PANEL_CLOSE_MS);
    }
    await quiet();
    const value = await opening(() => button.click(), () => (active() ? button : null), waitMs);
    lines.push(speedLine(`panel ${button.getAttribute("title")}`, value));
    await sleep(PANEL_PAUSE_MS);
  }

  view.focus();
  return lines.join("\n");
}

/** What `measureAndOffer` uses beside the measurement; replaced in tests. */
export interface OfferServices {
  measure(view: EditorView): Promise<string>;
  /** Puts the text on the clipboard; rejects when it cannot. */
  copy(text: string): Promise<void>;
  /** Sends the report; true when it was taken. */
  send(report: Report): Promise<boolean>;
}

const pageServices: OfferServices = {
  measure: (view) => measureSpeed(view),
  copy: (text) => navigator.clipboard.writeText(text),
  send: sendReport,
};

/** Measures the editor in `view`, puts the text on the clipboard and offers to send it. */
export async function measureAndOffer(view: EditorView, services: OfferServices = pageServices): Promise<void> {
  toast(t("Measuring — leave the window alone for about a minute."));
  const text = await services.measure(view);
  const copied = await services.copy(text).then(
    () => true,
    () => false,
  );
  const send = async () => {
    const report = await buildReport({ kind: "speed", detail: "Measure Tessarel's speed" });
    const sent = await services.send({ ...report, speed: scrub(text) }).catch(() => false);
    if (sent) toast(t("Sent. Thank you."), "success");
    else toast(t("Could not send them — check the connection and measure again."), "error");
  };
  toast(
    copied ? t("Measured. The results are on the clipboard, or send them to Tessarel.") : t("Measured. Send the results to Tessarel?"),
    "success",
    { label: t("Send to Tessarel"), onChoose: () => void send() },
    { stays: true },
  );
}
