// @vitest-environment jsdom
// The "Vertical spacing" dialog on a real editor context: opened by its
// window event, its choices written to the document's settings, and its
// own undo that never reaches past what was there when it opened.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { readSettings } from "../document/settings";
import { EditorProvider, type EditorOperations } from "../provider/EditorProvider";
import { BlockSpaceDialog } from "./BlockSpaceDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const n = schema.nodes;
let root: Root;
let host: HTMLElement;
let ops: EditorOperations | null;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

async function show(blockSpace: Record<string, number> | null) {
  const doc = n.doc.create({ blockSpace }, [n.paragraph.create(null, schema.text("x"))]);
  await act(async () =>
    root.render(
      <EditorProvider docId="d" initialDoc={doc} onApi={(o) => (ops = o)}>
        <BlockSpaceDialog active />
      </EditorProvider>,
    ));
  await act(async () => void window.dispatchEvent(new CustomEvent("tessarel-block-space")));
}
const card = () => document.querySelector<HTMLElement>(".block-space-card");
const row = (i: number) => card()!.querySelectorAll<HTMLElement>(".block-space-row")[i];
const choose = (i: number, label: string) => act(async () => Array.from(row(i).querySelectorAll("button")).find((b) => b.textContent === label)!.click());
const chosen = (i: number) => row(i).querySelector("button.on")?.textContent;
const space = () => readSettings(ops!.core.state.doc.attrs).blockSpace;
const key = (k: string, shift = false) =>
  act(async () => void card()!.querySelector("button")!.dispatchEvent(new KeyboardEvent("keydown", { key: k, ctrlKey: true, shiftKey: shift, bubbles: true })));

describe("the Vertical spacing dialog", () => {
  it("shows a row per kind with the document's choice, and sets a kind", async () => {
    await show({ formula: 0.5 });
    expect(card()!.querySelector(".modal-title")!.textContent).toBe("Vertical spacing");
    expect(Array.from(card()!.querySelectorAll(".block-space-name"), (e) => e.textContent)).toEqual([
      "Between paragraphs", "Around headings", "Around displayed formulas", "Around pictures and tables",
    ]);
    expect(Array.from(row(0).querySelectorAll("button"), (b) => b.textContent)).toEqual(["Default", "0", "¼", "½", "¾", "1", "1½"]);
    expect(row(0).querySelector("button")!.title).toBe("The app's own spacing");
    expect([chosen(0), chosen(2)]).toEqual(["Default", "½"]);
    await choose(0, "0");
    expect(space()).toEqual({ formula: 0.5, paragraph: 0 });
    expect(chosen(0)).toBe("0");
    await choose(2, "Default");
    expect(space()).toEqual({ paragraph: 0 });
  });

  it("takes back and redoes only its own choices", async () => {
    await show({ heading: 1 });
    await choose(0, "¼");
    await choose(3, "1½");
    await key("z");
    expect(space()).toEqual({ heading: 1, paragraph: 0.25 });
    await key("z");
    await key("z");
    await key("z");
    // What the document had when the dialog opened stays.
    expect(space()).toEqual({ heading: 1 });
    await key("y");
    expect(space()).toEqual({ heading: 1, paragraph: 0.25 });
    await key("z", true);
    expect(space()).toEqual({ heading: 1, paragraph: 0.25, figure: 1.5 });
    await key("y");
    expect(space()).toEqual({ heading: 1, paragraph: 0.25, figure: 1.5 });
  });

  it("closes with Done", async () => {
    await show(null);
    await act(async () => Array.from(card()!.querySelectorAll<HTMLButtonElement>(".modal-actions button")).find((b) => b.textContent === "Done")!.click());
    expect(card()).toBeNull();
  });
});
