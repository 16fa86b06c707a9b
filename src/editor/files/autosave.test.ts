import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EditorCore } from "../editing/editorCore";
import { formulaLinesMeta } from "../document/formulaSource";
import { schema } from "../document/schema";
import { startAutosave, type Autosave } from "./autosave";
import type { AutosaveSetting, AutosaveSource } from "./autosaveSetting";
import type { Kept, RecoveryStore } from "./recoveryStore";

/// A store that records what it was asked.
function recordingStore() {
  const calls: Array<["keep", Kept] | ["forget", string]> = [];
  const store: RecoveryStore = {
    keep: async (kept) => void calls.push(["keep", kept]),
    forget: async (id) => void calls.push(["forget", id]),
    pending: async () => [],
    read: async () => null,
    forgetAll: async () => {},
  };
  return { store, calls, kinds: () => calls.map(([kind]) => kind) };
}

function settingOf(initial: AutosaveSetting) {
  let value = initial;
  const listeners = new Set<() => void>();
  const source: AutosaveSource = {
    read: () => value,
    subscribe(l) {
      listeners.add(l);
      return () => listeners.delete(l);
    },
  };
  return {
    source,
    change(next: AutosaveSetting) {
      value = next;
      for (const l of listeners) l();
    },
  };
}

interface Case {
  core: EditorCore;
  files: { filePath: string | null; displayName: string | null; save: ReturnType<typeof vi.fn> };
  recorded: ReturnType<typeof recordingStore>;
  setting: ReturnType<typeof settingOf>;
  timer: Autosave;
}

function start(
  { path = null, saves = true, setting = { on: true, pace: "eager" }, canSaveFiles = true, copyExists = false }:
    { path?: string | null; saves?: boolean; setting?: AutosaveSetting; canSaveFiles?: boolean; copyExists?: boolean } = {},
): Case {
  const core = new EditorCore();
  const recorded = recordingStore();
  const files = {
    filePath: path,
    displayName: null,
    save: vi.fn(async () => {
      if (saves) core.markSaved();
      return saves;
    }),
  };
  const source = settingOf(setting);
  const timer = startAutosave({ id: "doc1-abc", core, files }, { store: recorded.store, setting: source.source, canSaveFiles, copyExists });
  return { core, files, recorded, setting: source, timer };
}

const type = (core: EditorCore, text: string) => core.apply(core.state.tr.insertText(text));

describe("the autosave timer", () => {
  let running: Case | null = null;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(1_700_000_000_000);
  });
  afterEach(() => {
    running?.timer.stop();
    running = null;
    vi.useRealTimers();
  });

  it("neither saves nor keeps a copy for the lines the program made in a formula of a saved document", async () => {
    const c = (running = start({ path: "/home/u/a.tsrl" }));
    c.core.apply(c.core.state.tr.insert(c.core.state.doc.content.size, schema.nodes.math_display.create({ tex: "a=b" })));
    c.core.markSaved();
    const pos = c.core.state.doc.content.size - 1;
    const node = c.core.state.doc.nodeAt(pos)!;
    expect(node.type.name).toBe("math_display");
    c.core.apply(c.core.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, tex: "\\begin{aligned}a & =b\\end{aligned}", autoBroken: true, brokenFor: 90 })
      .setMeta("addToHistory", false).setMeta(formulaLinesMeta, true));
    await vi.advanceTimersByTimeAsync(30000);
    expect(c.files.save).not.toHaveBeenCalled();
    expect(c.recorded.calls).toEqual([]);
  });

  it("keeps a copy of an unsaved untitled document at the eager pace, once per state", async () => {
    const c = (running = start());
    await vi.advanceTimersByTimeAsync(5000);
    expect(c.recorded.calls).toEqual([]);

    type(c.core, "Hello");
    await vi.advanceTimersByTimeAsync(4999);
    expect(c.recorded.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(c.recorded.calls).toHaveLength(1);
    const [, kept] = c.recorded.calls[0] as ["keep", Kept];
    expect(kept).toEqual({ id: "doc1-abc", name: "Untitled", path: null, at: 1_700_000_010_000, doc: c.core.state.doc.toJSON() });

    // The same state is not kept again; a change is.
    await vi.advanceTimersByTimeAsync(15000);
    expect(c.recorded.kinds()).toEqual(["keep"]);
    type(c.core, " again");
    await vi.advanceTimersByTimeAsync(5000);
    expect(c.recorded.kinds()).toEqual(["keep", "keep"]);
  });

  it.each<[string, { path: string | null; saves: boolean; on: boolean; canSaveFiles: boolean }, string[], number]>([
    // what, the document and setting, what the store was asked, quiet saves
    ["a document with a file is saved quietly, and no copy is kept", { path: "/d/Paper.tsrl", saves: true, on: true, canSaveFiles: true }, [], 1],
    ["a quiet save that fails keeps a copy", { path: "/d/Paper.tsrl", saves: false, on: true, canSaveFiles: true }, ["keep"], 1],
    ["autosave off keeps a copy of a document with a file and does not save it", { path: "/d/Paper.tsrl", saves: true, on: false, canSaveFiles: true }, ["keep"], 0],
    ["autosave off still keeps a copy of an untitled document", { path: null, saves: true, on: false, canSaveFiles: true }, ["keep"], 0],
    ["where files cannot be saved, a copy is kept", { path: "/d/Paper.tsrl", saves: true, on: true, canSaveFiles: false }, ["keep"], 0],
  ])("%s", async (_what, { path, saves, on, canSaveFiles }, asked, quietSaves) => {
    const c = (running = start({ path, saves, canSaveFiles, setting: { on, pace: "eager" } }));
    type(c.core, "Hello");
    await vi.advanceTimersByTimeAsync(5000);
    expect(c.recorded.kinds()).toEqual(asked);
    expect(c.files.save).toHaveBeenCalledTimes(quietSaves);
    if (quietSaves) expect(c.files.save).toHaveBeenCalledWith(true);
  });

  it("names a copy after its file and keeps its path", async () => {
    const c = (running = start({ path: "/d/Paper.tsrl", setting: { on: false, pace: "eager" } }));
    type(c.core, "x");
    await vi.advanceTimersByTimeAsync(5000);
    expect(c.recorded.calls[0]?.[1]).toMatchObject({ name: "Paper.tsrl", path: "/d/Paper.tsrl" });
  });

  it("keeps copies at the chosen pace with autosave off, and follows a change of pace", async () => {
    const c = (running = start({ setting: { on: false, pace: "regular" } }));
    type(c.core, "Hello");
    await vi.advanceTimersByTimeAsync(19999);
    expect(c.recorded.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(c.recorded.kinds()).toEqual(["keep"]);

    c.setting.change({ on: false, pace: "relaxed" });
    type(c.core, "!");
    await vi.advanceTimersByTimeAsync(59999);
    expect(c.recorded.kinds()).toEqual(["keep"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(c.recorded.kinds()).toEqual(["keep", "keep"]);
  });

  it("forgets the copy once, when the document stops being unsaved, never on a tick", async () => {
    const c = (running = start());
    type(c.core, "Hello");
    await vi.advanceTimersByTimeAsync(5000);
    c.core.markSaved();
    await vi.advanceTimersByTimeAsync(30000);
    expect(c.recorded.calls.map(([kind, what]) => (kind === "forget" ? what : kind))).toEqual(["keep", "doc1-abc"]);

    // Saved again with nothing kept in between: nothing to forget.
    type(c.core, "more");
    c.core.markSaved();
    await vi.advanceTimersByTimeAsync(30000);
    expect(c.recorded.kinds()).toEqual(["keep", "forget"]);

    // Once forgotten, the same state is kept again should it become unsaved.
    type(c.core, "!");
    await vi.advanceTimersByTimeAsync(5000);
    expect(c.recorded.kinds()).toEqual(["keep", "forget", "keep"]);
  });

  it("a document brought back forgets its earlier copy when saved", async () => {
    const c = (running = start({ copyExists: true }));
    c.core.replaceDocument(c.core.state.doc, true);
    c.core.markSaved();
    await vi.advanceTimersByTimeAsync(0);
    expect(c.recorded.calls).toEqual([["forget", "doc1-abc"]]);
  });

  it("discarding stops the timer and forgets the copy", async () => {
    const c = (running = start());
    type(c.core, "Hello");
    await c.timer.discard();
    await vi.advanceTimersByTimeAsync(20000);
    expect(c.recorded.calls).toEqual([["forget", "doc1-abc"]]);
  });

  it("runs one tick at a time: a slow save is not overtaken", async () => {
    const c = (running = start({ path: "/d/Paper.tsrl" }));
    let finish: (ok: boolean) => void = () => {};
    c.files.save.mockImplementation(() => new Promise<boolean>((r) => (finish = r)));
    type(c.core, "Hello");
    await vi.advanceTimersByTimeAsync(15000);
    expect(c.files.save).toHaveBeenCalledTimes(1);
    finish(false);
    await vi.advanceTimersByTimeAsync(0);
    expect(c.recorded.kinds()).toEqual(["keep"]);
  });
});
