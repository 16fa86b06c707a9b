// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { history, undoDepth } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { runLabel, trackRuns } from "./tracking";
import { setTrackBaseline, trackedPlugin, trackState } from "./trackingPlugin";
import { trackingOperations } from "./trackingOps";
import type { VersionEntry } from "../document/tsrlFile";

const labels = (base: PMNode, now: PMNode, later: { name: string; by: string | null; doc: PMNode }[] = []) =>
  trackRuns(base, now, later).map((r) => runLabel(r.origin));

describe("the runs of tracking", () => {
  const base = doc(p("One sentence here."), p("Second block stays."));

  it("labels every run since the last version when none is kept after the baseline", () => {
    const now = doc(p("One sentence there."), p("Second block stays."), p("A new block."));
    expect(labels(base, now)).toEqual(["Since the last version", "Since the last version"]);
  });

  it("gives a change to the first later version that shows it, by its writer or its name", () => {
    const second = doc(p("One sentence here."), p("Second block stays."));
    const third = doc(p("One sentence here. Grace wrote this."), p("Second block stays."));
    const now = doc(p("One sentence here. Grace wrote this."), p("Second block stays."));
    const later = [
      { name: "Second", by: "Ada", doc: second },
      { name: "Third", by: "Grace Hopper", doc: third },
    ];
    expect(labels(base, now, later)).toEqual(["By Grace Hopper"]);
    expect(labels(base, now, [later[0], { ...later[1], by: null }])).toEqual(["In “Third”"]);
    // Typed after the last version: no later version shows it.
    expect(labels(base, doc(p("One sentence here. Unkept."), p("Second block stays.")), later)).toEqual(["Since the last version"]);
  });

  it("marks a change inside a word by its letters, not the whole block", () => {
    const was = doc(p("The colour of it."));
    const now = doc(p("The color of it."));
    const runs = trackRuns(was, now);
    expect(runs).toMatchObject([{ kind: "removed", was: "u", block: false }]);
    // "The colo" is 8 characters into the paragraph, which starts at 1.
    expect(runs[0].from).toBe(9);
    const cat = trackRuns(doc(p("a cat sat")), doc(p("a dog sat")));
    expect(cat).toMatchObject([{ kind: "changed", from: 3, to: 6, was: "cat" }]);
  });

  it("puts a removed block at the start of the next block that survives", () => {
    const runs = trackRuns(doc(p("Keep."), p("Gone for good."), p("Also kept.")), doc(p("Keep."), p("Also kept.")));
    expect(runs).toMatchObject([{ kind: "removed", block: true, was: "Gone for good.", from: 8, to: 8 }]);
  });
});

function memoryVersion(id: string, name: string, at: number, d: PMNode, by?: string): VersionEntry {
  return { id, name, at, doc: d.toJSON(), ...(by ? { by } : {}) };
}

describe("the tracking plugin", () => {
  let view: EditorView | null = null;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    view?.destroy();
    view = null;
    vi.useRealTimers();
  });

  function open(start: PMNode, versions: VersionEntry[]) {
    const place = document.createElement("div");
    document.body.append(place);
    view = new EditorView(place, { state: EditorState.create({ schema, doc: start, plugins: [history(), trackedPlugin()] }) });
    const v = view;
    const core = { get state() { return v.state; }, apply: (tr: import("prosemirror-state").Transaction) => v.dispatch(tr) };
    return { view: v, ops: trackingOperations(core, () => versions) };
  }

  it("draws a removed block as one widget, and changes nothing in the document", () => {
    const kept = doc(p("Keep."), p("Gone <b>for</b> good."), p("Also kept."));
    const { view, ops } = open(doc(p("Keep."), p("Also kept.")), [memoryVersion("v1", "First", 1, kept)]);
    const before = view.state.doc;
    expect(ops.trackFromVersion("nope")).toBe(false);
    expect(ops.trackFromVersion("v1")).toBe(true);
    expect(view.state.doc).toBe(before);
    expect(undoDepth(view.state)).toBe(0);
    const gone = view.dom.querySelectorAll(".tracked-gone-block");
    expect(gone).toHaveLength(1);
    expect(gone[0].textContent).toBe("Gone <b>for</b> good.");
    expect(gone[0].querySelector("b")).toBeNull();
    expect(gone[0].nextSibling?.textContent ?? gone[0].parentElement?.textContent).toContain("Also kept.");
    expect(ops.trackedNow()).toEqual({ id: "v1", name: "First", changes: 1, authors: [{ who: "Since the last version", changes: 1 }] });
    expect(ops.trackFromVersion(null)).toBe(true);
    expect(ops.trackedNow()).toBeNull();
    expect(view.dom.querySelector(".tracked-gone")).toBeNull();
  });

  it("labels runs with the writer, hue and title, and maps them while typing until it rests", () => {
    const base = doc(p("Alpha beta"));
    const later = doc(p("Alpha beta gamma"));
    const { view, ops } = open(doc(p("Alpha beta gamma")), [memoryVersion("b", "Base", 1, base), memoryVersion("l", "Later", 2, later, "Ada King")]);
    ops.trackFromVersion("b");
    const run = view.dom.querySelector<HTMLElement>(".tracked-run.tracked-added.tracked-by")!;
    expect(run.textContent).toBe(" gamma");
    expect(run.title).toBe("By Ada King");
    expect(run.style.getPropertyValue("--by-hue")).not.toBe("");
    const drawn = trackState(view.state)!.runs[0];
    view.dispatch(view.state.tr.insertText("Oh. ", 1));
    // Mapped, not found again, while typing goes on.
    expect(trackState(view.state)).toMatchObject({ stale: true, runs: [{ from: drawn.from + 4, to: drawn.to + 4 }] });
    vi.advanceTimersByTime(400);
    const state = trackState(view.state)!;
    expect(state.stale).toBe(false);
    expect(state.runs.map((r) => [r.kind, view.state.doc.textBetween(r.from, r.to)])).toEqual([["added", "Oh. "], ["added", " gamma"]]);
    expect(view.state.doc.textContent).toBe("Oh. Alpha beta gamma");
  });
});
