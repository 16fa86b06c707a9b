// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { EditorOperations } from "../provider/EditorProvider";
import { serveBindSteps } from "../commands/bindStep";
import { commandLabel } from "../commands/describe";
import { runCommand } from "../commands/executor";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { OpenDocuments } from "./openDocuments";
import { serveActionSteps, serveDocumentSteps, serveUnservedSteps, type StepHost } from "./commandSteps";
import { ZoomPanes } from "../zoom/zoomPanes";

let list: OpenDocuments;
let host: StepHost;
let closed: string[];
let saved: string[];
let stops: Array<() => void>;
let toasts: readonly Toast[] = [];

/// Operations of a document that record what is asked of them.
function opsFor(id: string, over: Partial<EditorOperations> = {}): EditorOperations {
  return {
    save: async () => (saved.push(id), true),
    saveAs: async () => true,
    readOnly: false,
    setReadOnly(on: boolean) {
      (this as { readOnly: boolean }).readOnly = on;
    },
    filePath: null,
    dirty: false,
    selectedText: () => "",
    ...over,
  } as unknown as EditorOperations;
}

beforeEach(() => {
  list = new OpenDocuments(0);
  closed = [];
  saved = [];
  const apis = new Map<string, EditorOperations>();
  const zoom = new ZoomPanes(null);
  zoom.addPane("main");
  zoom.activate("main");
  host = {
    list,
    apis,
    zoom,
    pickOpenPath: async () => null,
    keyAction: () => false,
    closeTab: async (id) => {
      closed.push(id);
      list.remove(id);
    },
  };
  stops = [serveActionSteps(host), serveDocumentSteps(host), serveUnservedSteps(), onToasts((l) => (toasts = l))];
});
afterEach(() => {
  for (const stop of stops) stop();
  for (const shown of toasts) dismissToast(shown.id);
});

const ids = () => list.current.documents.map((d) => d.id);
const info = () => toasts.filter((t) => t.kind === "info").map((t) => t.text);

describe("the documents side", () => {
  it.each([
    ["buffer-next", [0, 1, 2], 0],
    ["buffer-previous", [0, 1, 2], 1],
    ["buffer-move-previous", [0, 2, 1], 2],
    ["buffer-move-next", [0, 1, 2], 2],
    ["buffer-switch Untitled", [0, 1, 2], 0],
  ])("%s leaves the tabs %j with tab %i shown", (text, order, shown) => {
    list.openNew();
    list.openNew();
    const before = ids();
    expect(runCommand(text, null)).toBe(true);
    expect(ids()).toEqual(order.map((i) => before[i]));
    expect(list.current.activeId).toBe(before[shown]);
  });

  it("counts a tab call as done even when nothing changes", () => {
    const only = ids();
    expect(runCommand("buffer-next", null)).toBe(true);
    expect(runCommand("buffer-move-next", null)).toBe(true);
    expect(ids()).toEqual(only);
    expect(info()).toEqual([]);
  });

  it("closes the shown tab, or every tab one after the other", async () => {
    list.openNew();
    const [first, second] = ids();
    expect(runCommand("buffer-close", null)).toBe(true);
    await new Promise((r) => setTimeout(r, 0));
    expect(closed).toEqual([second]);
    const third = list.openNew();
    expect(runCommand("buffer-close-all", null)).toBe(true);
    await new Promise((r) => setTimeout(r, 0));
    expect(closed.slice(1)).toEqual([first, third]);
  });
});

describe("the window's actions and calls", () => {
  it("runs the palette commands it knows directly", async () => {
    const id = list.current.activeId;
    const ops = opsFor(id);
    (host.apis as Map<string, EditorOperations>).set(id, ops);
    expect(runCommand("buffer-write", null)).toBe(true);
    await new Promise((r) => setTimeout(r, 0));
    expect(saved).toEqual([id]);
    expect(runCommand("buffer-toggle-read-only", null)).toBe(true);
    expect(ops.readOnly).toBe(true);
    expect(runCommand("buffer-new", null)).toBe(true);
    expect(ids()).toHaveLength(2);
    expect(runCommand("buffer-zoom 150", null)).toBe(true);
    expect(host.zoom.state("main").level).toBe(1.5);
    expect(runCommand("buffer-zoom-in", null)).toBe(true);
    expect(host.zoom.state("main").level).toBeGreaterThan(1.5);
    expect(runCommand("buffer-zoom", null)).toBe(true);
    expect(host.zoom.state("main").level).toBe(1);
  });

  it.each([
    ["buffer-chktex", "The LaTeX check is not part of Tessarel yet."],
    ["tab-group-next", "There is one pane. Split the view to have a second."],
    ["buffer-reload", "This document has never been saved."],
    ["all-changes-accept", "A change you leave stands — there is nothing to accept. The versions panel shows them all."],
    ["change-reject", "A change is put back from the side-by-side comparison in the versions panel."],
    ["index-insert", "Select the words to index first."],
    ["nomencl-insert", "Select the symbol first."],
  ])("answers %s with why: %s", (text, why) => {
    const id = list.current.activeId;
    (host.apis as Map<string, EditorOperations>).set(id, opsFor(id));
    expect(runCommand(text, null)).toBe(true);
    expect(info()).toEqual([why]);
  });

  it.each([
    ["command-execute", ""],
    ["drop-layouts-choice", ":"],
  ])("opens the palette for %s with %j in its field, saying nothing", (text, field) => {
    const opened: unknown[] = [];
    const listen = (e: Event) => opened.push((e as CustomEvent).detail);
    window.addEventListener("tessarel-palette", listen);
    try {
      expect(runCommand(text, null)).toBe(true);
    } finally {
      window.removeEventListener("tessarel-palette", listen);
    }
    expect(opened).toEqual([{ text: field }]);
    expect(info()).toEqual([]);
  });

  it("asks for a link on href-insert, through the palette's Hyperlink", () => {
    const id = list.current.activeId;
    let asked = 0;
    (host.apis as Map<string, EditorOperations>).set(id, opsFor(id, { insertLink: () => (asked++, true) } as Partial<EditorOperations>));
    expect(runCommand("href-insert", null)).toBe(true);
    expect([asked, info()]).toEqual([1, []]);
  });

  it("shows a message as it is, and splits and joins the view", () => {
    expect(runCommand("message Nothing to see", null)).toBe(true);
    expect(info()).toEqual(["Nothing to see"]);
    const [first] = ids();
    const second = list.openNew();
    expect(runCommand("view-split", null)).toBe(true);
    expect(list.current.pair).toEqual([first, second]);
    expect(list.current.activeId).toBe(second);
    expect(runCommand("tab-group-next", null)).toBe(true);
    expect(list.current.activeId).toBe(first);
    expect(runCommand("tab-group-close", null)).toBe(true);
    expect(list.current.pair).toBeNull();
  });

  it("leaves the toolbar's steps to the listener after it, and says why when none serves them", () => {
    for (const stop of stops.splice(0)) stop();
    const menus: string[] = [];
    stops.push(
      serveActionSteps(host),
      serveBindSteps((name, args) => (name === "menu" ? (menus.push(args[0]), true) : undefined)),
      serveDocumentSteps(host),
      serveUnservedSteps(),
      onToasts((l) => (toasts = l)),
    );
    expect(runCommand("menu-open layout", null)).toBe(true);
    expect(menus).toEqual(["style"]);
    expect(info()).toEqual([]);
    expect(runCommand("dialog-show mathdelimiter", null)).toBe(true);
    expect(info()).toEqual(["That is not available here."]);
  });

  it("gives the zoom commands their labels", () => {
    expect(commandLabel("buffer-zoom")).toBe("Actual size");
    expect(commandLabel("tessarel-action view.fitPage")).toBe("Fit the page");
  });
});
