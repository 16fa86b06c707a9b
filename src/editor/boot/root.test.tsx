// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { fakeDesktop, type FakeDesktop } from "../files/fakeDesktop";
import { useFileHost } from "../files/fileOps";
import { nativeFrom, type Native } from "../native/bridge";
import { dismissToast, onToasts } from "../notices/notices";
import { fakeShell, settle } from "./fake-shell";
import { CLOSE_REQUESTED_EVENT, QUIT_REQUESTED_EVENT } from "./closeGuard";
import { OPEN_FILES_EVENT, launchFileWatcher } from "./launch-files";
import { ask } from "../ui/askStore";
import { language, setLanguage } from "../language/uiLanguage";
import { AppRoot } from "./root";
import arabic from "../language/catalogs/ar.json";
import hebrew from "../language/catalogs/he.json";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom lays nothing out; the view measures the caret to scroll it into view.
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => ({ left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 }) as DOMRect;

/// Lets the page work until `check` holds (at most 2 s).
async function until(check: () => boolean) {
  const deadline = Date.now() + 2000;
  while (!check() && Date.now() < deadline) await act(settle);
}

const fileText = (text: string) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

let desk: FakeDesktop;
let root: Root | null = null;
beforeEach(() => {
  // Each test starts as a first run: no session of an earlier one.
  localStorage.clear();
  desk = fakeDesktop();
  useFileHost(desk.native);
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  useFileHost(nativeFrom(undefined));
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
});

/// The root on a desktop whose files are `desk` and whose launch paths and
/// open-files events come from `shell`.
async function show(
  launch: unknown[] = [],
  pick = vi.fn(async () => null as string | null),
  answers: Record<string, unknown> = {},
  storage?: Pick<Storage, "getItem" | "setItem" | "removeItem">,
) {
  const shell = fakeShell({ launch_files: launch, set_unsaved: null, close_heard: null, "plugin:window|destroy": null, recovery_pending: [], recovery_forget: null, hold_files: null, ...answers });
  const native: Native = nativeFrom(shell.bridge);
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () => root!.render(<AppRoot native={native} watchLaunchFiles={launchFileWatcher(native)} pickOpenPath={pick} storage={storage} />));
  await act(settle);
  return { host, shell, pick };
}

const names = (host: HTMLElement) => Array.from(host.querySelectorAll(".document:not([hidden]) .document-head"), (h) => h.textContent);
const texts = (host: HTMLElement) => Array.from(host.querySelectorAll(".document:not([hidden]) .ProseMirror"), (t) => t.textContent);
/// The text of the shown document (the first one when two are side by side).
const shownText = (host: HTMLElement) => host.querySelector(".document:not([hidden]) .ProseMirror") as HTMLElement;

function press(init: KeyboardEventInit) {
  act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init })));
}

/// What the shown document is and how the window names it.
function firstLook(host: HTMLElement) {
  return {
    tabs: Array.from(host.querySelectorAll(".document-tab"), (b) => b.textContent),
    heading: host.querySelector(".document:not([hidden]) .ProseMirror h2")?.textContent ?? null,
    title: document.title,
  };
}

describe("the first tab", () => {
  const memory = (entries: Record<string, string>) => {
    const stored = new Map(Object.entries(entries));
    return { getItem: (k: string) => stored.get(k) ?? null, setItem: (k: string, v: string) => void stored.set(k, v), removeItem: (k: string) => void stored.delete(k) };
  };
  const session = JSON.stringify({ paths: ["/p/One.tsrl"], active: 0 });
  const tour = { tabs: ["Untitled"], heading: "A tour of Tessarel", title: "Untitled — Tessarel" };

  it.each([
    ["a first run on the desktop", {}, tour],
    ["a start that reopens nothing", { "tessarel.onStart": "blank", "tessarel.session": session }, tour],
    ["a start that reopens the last files", { "tessarel.session": session }, { tabs: ["One.tsrl"], heading: null, title: "One.tsrl — Tessarel" }],
  ])("on %s", async (_name, entries, expected) => {
    desk.put("/p/One.tsrl", fileText("One"));
    const { host } = await show([], undefined, {}, memory(entries));
    await until(() => firstLook(host).tabs.join() === expected.tabs.join() && texts(host)[0] !== "");
    expect(firstLook(host)).toEqual(expected);
  });

  it("is the tour in a plain browser too, whatever session the desktop kept", async () => {
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const browser = nativeFrom(undefined);
    await act(async () => root!.render(<AppRoot native={browser} watchLaunchFiles={() => () => {}} storage={memory({ "tessarel.session": session })} />));
    await act(settle);
    expect(firstLook(host)).toEqual(tour);
  });

  it("stays the tour, clean, when a file opens beside it, and the title follows the shown document and its changes", async () => {
    desk.put("/p/Paper.tsrl", fileText("First"));
    const { host, shell } = await show();
    expect(firstLook(host)).toEqual(tour);
    await act(async () => shell.send(OPEN_FILES_EVENT, ["/p/Paper.tsrl"]));
    await until(() => texts(host)[0] === "First");
    expect(firstLook(host)).toEqual({ tabs: ["Untitled", "Paper.tsrl"], heading: null, title: "Paper.tsrl — Tessarel" });
    act(() => void shownText(host).querySelector("p")!.append(" word"));
    await until(() => document.title !== "Paper.tsrl — Tessarel");
    expect(document.title).toBe("Paper.tsrl • — Tessarel");
  });

  it("mirrors the zoom bar with the chrome in a right-to-left interface", async () => {
    const before = language();
    try {
      const { host } = await show();
      expect(host.querySelector(".zoom-bar")?.getAttribute("dir")).toBe("ltr");
      act(() => setLanguage("he"));
      expect(host.querySelector(".zoom-bar")?.getAttribute("dir")).toBe("rtl");
      // The tour itself stays English, its one Hebrew paragraph aside.
      expect(firstLook(host).heading).toBe("A tour of Tessarel");
    } finally {
      act(() => setLanguage(before));
    }
  });

  it("draws the status bar and the document's own chrome again in each new interface language, of either direction", async () => {
    const before = language();
    const chrome = (host: HTMLElement) => ({
      status: host.querySelector(".status-save-text")?.textContent,
      mark: host.querySelector(".document:not([hidden]) .document-dirty")?.getAttribute("title"),
    });
    try {
      const { host } = await show();
      // An unsaved change, so the document's head carries its mark.
      act(() => void shownText(host).querySelector("p")!.append(" word"));
      await until(() => chrome(host).mark !== undefined);
      expect(chrome(host)).toEqual({ status: "Unsaved changes", mark: "Unsaved changes" });
      // Hebrew, then Arabic: the second change keeps the direction.
      for (const [l, words] of [["he", hebrew], ["ar", arabic]] as const) {
        act(() => setLanguage(l));
        expect(chrome(host)).toEqual({ status: words["Unsaved changes"], mark: words["Unsaved changes"] });
      }
    } finally {
      act(() => setLanguage(before));
    }
  });
});

describe("application root", () => {
  it("opens a launch document in a tab beside the tour, and a later launch's document beside it", async () => {
    desk.put("/p/Paper.tsrl", fileText("First"));
    desk.put("/p/Later.tsrl", fileText("Second"));
    const { host, shell } = await show(["/p/Paper.tsrl"]);
    await until(() => texts(host)[0] === "First");
    expect([names(host), texts(host)]).toEqual([["Paper.tsrl"], ["First"]]);
    await act(async () => shell.send(OPEN_FILES_EVENT, ["/p/Later.tsrl"]));
    await until(() => texts(host)[0] === "Second");
    expect([names(host), texts(host)]).toEqual([["Later.tsrl"], ["Second"]]);
    expect(Array.from(host.querySelectorAll(".document-tab"), (b) => b.textContent)).toEqual(["Untitled", "Paper.tsrl", "Later.tsrl"]);
  });

  it("saves the shown document with Ctrl+S and tells the native side whether anything is unsaved", async () => {
    desk.put("/p/Paper.tsrl", fileText("First"));
    const { host, shell } = await show(["/p/Paper.tsrl"]);
    await until(() => texts(host)[0] === "First");
    const text = shownText(host);
    text.focus();
    // Typed text as the view reads it back from the page.
    act(() => void text.querySelector("p")!.append(" word"));
    await until(() => names(host)[0] === "Paper.tsrl•");
    expect(names(host)).toEqual(["Paper.tsrl•"]);
    press({ key: "s", code: "KeyS", ctrlKey: true });
    await until(() => names(host)[0] === "Paper.tsrl");
    expect(names(host)).toEqual(["Paper.tsrl"]);
    expect(JSON.parse(desk.text("/p/Paper.tsrl")).doc.content[0].content[0].text).toBe("First word");
    const unsaved = (shell.invoke.mock.calls as unknown[][]).filter(([name]) => name === "set_unsaved").map(([, args]) => args);
    expect(unsaved).toEqual([{ unsaved: false }, { unsaved: true }, { unsaved: false }]);
  });

  it("Ctrl+O opens beside the tour and beside a document worked on, and in a fresh blank document through its dialog", async () => {
    desk.put("/p/One.tsrl", fileText("One"));
    desk.put("/p/Two.tsrl", fileText("Two"));
    desk.put("/p/Three.tsrl", fileText("Three"));
    const pick = vi.fn(async () => "/p/Two.tsrl");
    const { host } = await show([], pick);
    shownText(host).focus();
    press({ key: "o", code: "KeyO", ctrlKey: true });
    await until(() => texts(host)[0] === "Two");
    expect(pick).toHaveBeenCalledTimes(1);
    press({ key: "n", code: "KeyN", ctrlKey: true });
    await until(() => host.querySelectorAll(".document").length === 3);
    desk.dialogAnswers.push("/p/One.tsrl");
    shownText(host).focus();
    press({ key: "o", code: "KeyO", ctrlKey: true });
    await until(() => texts(host)[0] === "One");
    expect(pick).toHaveBeenCalledTimes(1);
    pick.mockResolvedValueOnce("/p/Three.tsrl");
    press({ key: "o", code: "KeyO", ctrlKey: true });
    await until(() => texts(host)[0] === "Three");
    expect(pick).toHaveBeenCalledTimes(2);
    expect(Array.from(host.querySelectorAll(".document-tab"), (b) => b.textContent)).toEqual(["Untitled", "Two.tsrl", "One.tsrl", "Three.tsrl"]);
  });

  it("shows the failure of an opening in the notices and keeps the blank document", async () => {
    desk.put("/p/Broken.tsrl", "{ not json");
    const { host } = await show(["/p/Broken.tsrl"]);
    await until(() => host.querySelector(".notice") !== null);
    expect(Array.from(host.querySelectorAll(".notice:not(.opening) .notice-text"), (n) => n.textContent)).toEqual([
      "Could not open Broken.tsrl — It is damaged, or not a Tessarel document.",
    ]);
    expect(names(host)).toEqual(["Untitled"]);
    act(() => (host.querySelector(".notice:not(.opening)") as HTMLElement).click());
    expect(host.querySelector(".notice:not(.opening)")).toBeNull();
  });

  it("shows a question asked from anywhere over the documents, and Escape cancels it", async () => {
    await show();
    let answer!: Promise<string | null>;
    act(() => {
      answer = ask({ title: "Discard the changes?", message: "They were never saved.", confirm: "Discard" });
    });
    expect(document.querySelector(".modal-overlay .modal-card .modal-title")?.textContent).toBe("Discard the changes?");
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true })));
    expect(await answer).toBeNull();
  });

  it("tells of a launch file that does not exist by its name, and opens the rest", async () => {
    desk.put("/p/Paper.tsrl", fileText("First"));
    const { host } = await show(["/p/Paper.tsrl", { missing: "drafts/Gone.tsrl" }]);
    await until(() => texts(host)[0] === "First" && host.querySelector(".notice:not(.opening)") !== null);
    expect(Array.from(host.querySelectorAll(".notice:not(.opening) .notice-text"), (n) => n.textContent)).toEqual([
      "Could not open drafts/Gone.tsrl — there is no such file.",
    ]);
    expect(names(host)).toEqual(["Paper.tsrl"]);
  });

  describe("closing the window", () => {
    const invoked = (shell: ReturnType<typeof fakeShell>) => (shell.invoke.mock.calls as unknown[][]).map(([name]) => name);
    const card = () => document.querySelector(".modal-card");
    const buttons = () => Array.from(card()?.querySelectorAll("button") ?? [], (b) => b.textContent);
    const choose = (label: string) =>
      act(() => void Array.from(card()!.querySelectorAll("button")).find((b) => b.textContent === label)!.click());

    async function dirtyPaper() {
      desk.put("/p/Paper.tsrl", fileText("First"));
      const shown = await show(["/p/Paper.tsrl"]);
      await until(() => texts(shown.host)[0] === "First");
      act(() => void shownText(shown.host).querySelector("p")!.append(" word"));
      await until(() => names(shown.host)[0] === "Paper.tsrl•");
      return shown;
    }

    it("closes at once when nothing is unsaved", async () => {
      const { shell } = await show();
      await act(async () => shell.send(CLOSE_REQUESTED_EVENT, null));
      await act(settle);
      expect(invoked(shell).filter((n) => !["set_unsaved", "launch_files", "recovery_pending"].includes(n as string))).toEqual(["close_heard", "plugin:window|destroy"]);
      expect(card()).toBeNull();
    });

    it("with unsaved work asks first and keeps the window and the work on Cancel", async () => {
      const { host, shell } = await dirtyPaper();
      await act(async () => shell.send(CLOSE_REQUESTED_EVENT, null));
      expect(invoked(shell)).toContain("close_heard");
      expect(card()?.querySelector(".modal-title")?.textContent).toBe("Unsaved changes");
      expect(card()?.querySelector(".modal-msg")?.textContent).toBe(
        "“Paper.tsrl” has changes that haven’t been saved. Save them before closing?",
      );
      expect(buttons()).toEqual(["Cancel", "Discard", "Save"]);
      choose("Cancel");
      await act(settle);
      expect(invoked(shell)).not.toContain("plugin:window|destroy");
      expect([names(host), texts(host)]).toEqual([["Paper.tsrl•"], ["First word"]]);
    });

    it("saves and then closes on Save, after a held quit", async () => {
      const { shell } = await dirtyPaper();
      await act(async () => shell.send(QUIT_REQUESTED_EVENT, null));
      choose("Save");
      await until(() => invoked(shell).includes("plugin:window|destroy"));
      expect(JSON.parse(desk.text("/p/Paper.tsrl")).doc.content[0].content[0].text).toBe("First word");
      expect(invoked(shell)).not.toContain("close_heard");
    });

    it("closes without saving on Discard", async () => {
      const { shell } = await dirtyPaper();
      await act(async () => shell.send(CLOSE_REQUESTED_EVENT, null));
      choose("Discard");
      await until(() => invoked(shell).includes("plugin:window|destroy"));
      expect(JSON.parse(desk.text("/p/Paper.tsrl")).doc.content[0].content[0].text).toBe("First");
      // The discarded document's copy is forgotten before the window goes.
      const calls = shell.invoke.mock.calls as unknown[][];
      const forget = calls.findIndex(([name]) => name === "recovery_forget");
      expect(forget).toBeGreaterThan(-1);
      // The tour is the first document; the paper the second.
      expect((calls[forget][1] as { id: string }).id).toMatch(/^doc2-[0-9a-z]+$/);
      expect(forget).toBeLessThan(calls.findIndex(([name]) => name === "plugin:window|destroy"));
    });
  });

  describe("unsaved work left behind", () => {
    const doc = { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "kept words" }] }] };

    it("is offered at start and comes back as an unsaved document under its id", async () => {
      // Two minutes before the test itself: the suite's earlier tests can
      // take a minute on a loaded machine.
      const left = { id: "doc4-oldrun", name: "Notes", path: null, at: Date.now() - 120_000 };
      const { host, shell } = await show([], undefined, { recovery_pending: [left], recovery_read: { ...left, doc }, recovery_forget_all: null });
      await until(() => document.querySelector(".recovery-card") !== null);
      expect(document.querySelector(".recovery-card .recovery-row")?.textContent).toBe("Notes2 minutes ago");
      act(() => Array.from(document.querySelectorAll<HTMLButtonElement>(".recovery-card button")).find((b) => b.textContent === "Bring it back")!.click());
      await until(() => names(host)[0] === "Notes•");
      expect([names(host), texts(host)]).toEqual([["Notes•"], ["kept words"]]);
      const calls = shell.invoke.mock.calls as unknown[][];
      expect(calls.filter(([name]) => name === "recovery_read").map(([, args]) => args)).toEqual([{ id: "doc4-oldrun" }]);
      expect(calls.map(([name]) => name)).toContain("recovery_forget_all");
      await until(() => calls.some(([name, args]) => name === "set_unsaved" && (args as { unsaved: boolean }).unsaved));
    });
  });

  describe("tabs", () => {
    const calls = (shell: ReturnType<typeof fakeShell>, command: string) =>
      (shell.invoke.mock.calls as unknown[][]).filter(([name]) => name === command).map(([, args]) => args);
    const tabs = (host: HTMLElement) => Array.from(host.querySelectorAll(".document-tab"), (b) => b.textContent);
    const card = () => document.querySelector(".modal-card");
    const choose = (label: string) =>
      act(() => void Array.from(card()!.querySelectorAll("button")).find((b) => b.textContent === label)!.click());
    const closeButton = (host: HTMLElement, index: number) => host.querySelectorAll<HTMLButtonElement>(".document-tab-close")[index];

    /// Two documents open after the tour, the first one (not shown) with unsaved changes.
    async function firstDirtyOfTwo() {
      desk.put("/p/One.tsrl", fileText("One"));
      desk.put("/p/Two.tsrl", fileText("Two"));
      const shown = await show(["/p/One.tsrl", "/p/Two.tsrl"]);
      await until(() => tabs(shown.host).length === 3 && texts(shown.host)[0] === "Two");
      const first = shown.host.querySelectorAll(".document .ProseMirror")[1];
      act(() => void first.querySelector("p")!.append(" more"));
      await until(() => tabs(shown.host)[1] === "One.tsrl •");
      return shown;
    }

    it("tells the native side something is unsaved when only a tab that is not shown is", async () => {
      const { host, shell } = await firstDirtyOfTwo();
      expect(names(host)).toEqual(["Two.tsrl"]);
      expect(calls(shell, "set_unsaved").at(-1)).toEqual({ unsaved: true });
    });

    it("closing an unsaved tab asks about it alone; a failed Save keeps it, Discard closes it and forgets its copy", async () => {
      const { host, shell } = await firstDirtyOfTwo();
      desk.failing.set("write_tsrl", "Permission denied (os error 13)");
      act(() => closeButton(host, 1).click());
      expect(names(host)).toEqual(["One.tsrl•"]);
      expect(card()?.querySelector(".modal-msg")?.textContent).toBe(
        "“One.tsrl” has changes that haven’t been saved. Save them before closing?",
      );
      choose("Save");
      await act(settle);
      expect(tabs(host)).toEqual(["Untitled", "One.tsrl •", "Two.tsrl"]);
      expect(calls(shell, "recovery_forget")).toEqual([]);

      act(() => closeButton(host, 1).click());
      choose("Discard");
      await until(() => tabs(host).length === 2);
      expect(tabs(host)).toEqual(["Untitled", "Two.tsrl"]);
      expect(names(host)).toEqual(["Two.tsrl"]);
      expect(calls(shell, "recovery_forget")).toHaveLength(1);
      expect(JSON.parse(desk.text("/p/One.tsrl")).doc.content[0].content[0].text).toBe("One");
    });

    it("sends the open files whenever the set of them changes", async () => {
      desk.put("/p/One.tsrl", fileText("One"));
      desk.put("/p/Two.tsrl", fileText("Two"));
      const { host, shell } = await show(["/p/One.tsrl"]);
      await until(() => texts(host)[0] === "One");
      await act(async () => shell.send(OPEN_FILES_EVENT, ["/p/Two.tsrl"]));
      await until(() => tabs(host).length === 3 && texts(host)[0] === "Two");
      act(() => closeButton(host, 1).click());
      await until(() => tabs(host).length === 2);
      expect(calls(shell, "hold_files")).toEqual([
        { paths: ["/p/One.tsrl"] },
        { paths: ["/p/One.tsrl", "/p/Two.tsrl"] },
        { paths: ["/p/Two.tsrl"] },
      ]);
    });

    it("opens the last session before it writes one, and keeps it as the tabs change", async () => {
      desk.put("/p/One.tsrl", fileText("One"));
      desk.put("/p/Two.tsrl", fileText("Two"));
      const stored = new Map([["tessarel.session", JSON.stringify({ paths: ["/p/One.tsrl", "/p/Gone.tsrl", "/p/Two.tsrl"], active: 2, pair: [0, 2] })]]);
      const written: Array<string | null> = [];
      const storage = {
        getItem: (k: string) => stored.get(k) ?? null,
        setItem: (k: string, v: string) => void (k === "tessarel.session" && written.push(v), stored.set(k, v)),
        removeItem: (k: string) => void (written.push(null), stored.delete(k)),
      };
      const { host } = await show([], undefined, {}, storage);
      await until(() => texts(host).join() === "One,Two");
      // Every file of the last run is in the first session written; the
      // pair's right side now stands just after its left.
      expect(JSON.parse(written[0]!)).toEqual({ paths: ["/p/One.tsrl", "/p/Two.tsrl", "/p/Gone.tsrl"], active: 1, pair: [0, 1] });
      // The file that could not be opened leaves the session.
      await until(() => JSON.parse(stored.get("tessarel.session")!).paths.length === 2);
      expect(JSON.parse(stored.get("tessarel.session")!)).toEqual({ paths: ["/p/One.tsrl", "/p/Two.tsrl"], active: 1, pair: [0, 1] });
      expect(host.querySelector(".document-area")?.getAttribute("data-split")).toBe("pair");

      // Asked by the window event: the sides swap, then the view is one again.
      act(() => void window.dispatchEvent(new CustomEvent("tessarel-side-by-side", { detail: { how: "swap" } })));
      expect(texts(host)).toEqual(["Two", "One"]);
      expect(JSON.parse(stored.get("tessarel.session")!)).toEqual({ paths: ["/p/Two.tsrl", "/p/One.tsrl"], active: 0, pair: [0, 1] });
      act(() => void window.dispatchEvent(new CustomEvent("tessarel-side-by-side", { detail: { how: "one" } })));
      expect([texts(host), host.querySelector(".document-area")?.hasAttribute("data-split")]).toEqual([["Two"], false]);
    });
  });
});
