// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { runCommand } from "../commands/executor";
import { serveBindSteps } from "../commands/bindStep";
import { setTrackBaseline, trackedPlugin } from "../versions/trackingPlugin";
import { openPanel, setOpenPanel } from "./panelStore";
import { resetChangeSteps, serveChangeSteps } from "./changeSteps";

let view: EditorView;
let stops: Array<() => void> = [];
let toasts: readonly Toast[] = [];

function open(current: PMNode, baseline: PMNode | null) {
  const state = EditorState.create({ schema, doc: current, plugins: [trackedPlugin()] });
  view = new EditorView(document.body.appendChild(document.createElement("div")), { state });
  if (baseline) view.dispatch(setTrackBaseline(view.state.tr, { id: "v1", name: "First", doc: baseline, later: [] }));
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1)));
}

beforeEach(() => {
  resetChangeSteps();
  setOpenPanel(null);
  stops = [
    onToasts((list) => {
      toasts = list;
    }),
    serveChangeSteps(() => view),
    // The window's last listener: what nobody served is told.
    serveBindSteps(() => "That is not available here."),
  ];
});
afterEach(() => {
  for (const stop of stops) stop();
  for (const shown of toasts) dismissToast(shown.id);
  view.destroy();
  document.body.innerHTML = "";
});

const infoTexts = () => toasts.filter((x) => x.kind === "info").map((x) => x.text);
const block = () => view.state.selection.$head.parent.textContent;

describe("going from change to change", () => {
  it("without a kept version says how to choose one and opens the versions panel", () => {
    open(doc(p("one")), null);
    expect(runCommand("change-next", view)).toBe(true);
    expect(infoTexts()).toEqual(["Changes are tracked against a kept version — choose one in the versions panel."]);
    expect(openPanel()).toBe("versions");
  });

  it("with tracking on goes next, next, round to the first, and back", () => {
    open(doc(p("same"), p("new one"), p("same too"), p("new two")), doc(p("same"), p("same too")));
    const lands: string[] = [];
    for (const command of ["change-next", "change-next", "change-next", "change-previous"]) {
      expect(runCommand(command, view)).toBe(true);
      lands.push(block());
    }
    expect(lands).toEqual(["new one", "new two", "new one", "new two"]);
  });

  it("change-accept says once in a run that a change left stands, and goes on to the next", () => {
    open(doc(p("same"), p("new one")), doc(p("same")));
    runCommand("change-accept", view);
    runCommand("change-accept", view);
    const told = "A change you leave stands. To undo one, put it back from the side-by-side comparison.";
    expect(infoTexts().filter((x) => x === told)).toHaveLength(1);
    expect(block()).toBe("new one");
  });
});
