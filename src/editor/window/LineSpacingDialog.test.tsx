// @vitest-environment jsdom
// The "Line spacing" dialog on a real editor context: opened by its window
// event, read back from the document, and what its buttons change.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { EditorProvider, type EditorOperations } from "../provider/EditorProvider";
import { onToasts, type Toast } from "../notices/notices";
import { LineSpacingDialog } from "./LineSpacingDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const n = schema.nodes;
const docWith = (rowGap: unknown, settings: Record<string, unknown> = {}) =>
  n.doc.create(settings, [n.math_display.create({ tex: "a\\\\b", rowGap }), n.paragraph.create()]);

function memoryStorage(): Storage {
  const m = new Map<string, string>();
  return {
    getItem: (k) => m.get(k) ?? null, setItem: (k, v) => void m.set(k, v), removeItem: (k) => void m.delete(k),
    clear: () => m.clear(), key: (i) => [...m.keys()][i] ?? null, get length() { return m.size; },
  };
}

let root: Root;
let host: HTMLElement;
let ops: EditorOperations | null;
let storage: Storage;
let toasts: Toast[];
let stopToasts: () => void;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  storage = memoryStorage();
  toasts = [];
  stopToasts = onToasts((list) => (toasts = [...list]));
});
afterEach(() => {
  act(() => root.unmount());
  stopToasts();
  document.body.innerHTML = "";
});

async function show(doc: PMNode) {
  await act(async () =>
    root.render(
      <EditorProvider docId="d" initialDoc={doc} onApi={(o) => (ops = o)}>
        <LineSpacingDialog active storage={storage} />
      </EditorProvider>,
    ));
}
const openAt = (at: number | null) => act(async () => void window.dispatchEvent(new CustomEvent("tessarel-formula-spacing", { detail: { at } })));
const card = () => document.querySelector<HTMLElement>(".line-spacing-card");
const button = (label: string) => Array.from(card()!.querySelectorAll("button")).find((b) => b.textContent === label)!;
const click = (el: HTMLElement) => act(async () => el.click());
const status = () => card()!.querySelector(".line-spacing-status")!.textContent;
const scopes = () => Array.from(card()!.querySelectorAll(".line-spacing-scope label"), (l) => [l.textContent, l.querySelector("input")!.checked]);
async function type(text: string) {
  const input = card()!.querySelector("input.modal-field") as HTMLInputElement;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  await act(async () => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const formula = () => ops!.core.state.doc.firstChild!.attrs;

describe("the \"Line spacing\" dialog", () => {
  it("opens on a formula's spacing, takes exactly 18 points typed in Arabic-Indic digits, and sets them on that formula", async () => {
    await show(docWith("1.5x", { fontSize: 12 }));
    expect(card()).toBeNull();
    await openAt(0);
    expect(card()!.querySelector(".modal-title")!.textContent).toBe("Line spacing");
    expect(status()).toBe("1.5 times the normal distance between a formula's lines.");
    expect(scopes()).toEqual([["This formula", true], ["Every formula in this document", false], ["New documents too", false]]);
    await click(button("Exactly"));
    await type("١٨");
    expect(status()).toBe("18 pt between lines in the LaTeX: 1.03 times a normal line, which is how the page draws it.");
    await click(button("Apply"));
    expect(card()).toBeNull();
    expect(formula()).toMatchObject({ rowGap: "18pt", tex: "a\\\\b" });
  });

  it("refuses a value out of range until it is mended", async () => {
    await show(docWith(null));
    await openAt(0);
    await click(button("Multiple"));
    await type("0٫5");
    expect(status()).toBe("Between 0.8 and 8.23 times.");
    expect(button("Apply").disabled).toBe(true);
    await type("1,25");
    expect(button("Apply").disabled).toBe(false);
    await click(button("Apply"));
    expect(formula().rowGap).toBe("1.25x");
  });

  it("sets every formula's spacing on the document, removing the formula's own; \"Follow the document\" is there only for an own value", async () => {
    await show(docWith("2x"));
    await openAt(0);
    expect(button("Follow the document")).toBeDefined();
    await click(card()!.querySelectorAll<HTMLInputElement>(".line-spacing-scope input")[1]);
    await click(button("1.5"));
    await click(button("Apply"));
    expect(ops!.core.state.doc.attrs.mathRowGap).toBe("1.5x");
    expect(formula().rowGap).toBeNull();
    await openAt(0);
    expect(Array.from(card()!.querySelectorAll("button"), (b) => b.textContent)).not.toContain("Follow the document");
  });

  it("keeps a spacing for new documents, says so, puts back what was kept before, and \"Forget it\" removes it", async () => {
    await show(docWith(null));
    await openAt(null);
    expect(scopes().map(([label]) => label)).toEqual(["Every formula in this document", "New documents too"]);
    await click(card()!.querySelectorAll<HTMLInputElement>(".line-spacing-scope input")[1]);
    await click(button("Double"));
    await click(button("Apply"));
    expect(storage.getItem("tessarel.formulaSpacing")).toBe("2x");
    expect(ops!.core.state.doc.attrs.mathRowGap).toBe("2x");
    const told = toasts.find((t) => t.text === "New documents will start with this spacing too.")!;
    expect(told.action?.label).toBe("Not for new documents");
    await act(async () => told.action!.onChoose());
    expect(storage.getItem("tessarel.formulaSpacing")).toBeNull();

    storage.setItem("tessarel.formulaSpacing", "1.15x");
    await openAt(null);
    expect(card()!.querySelector(".line-spacing-kept")!.textContent).toContain("New documents start with 1.15 times.");
    await click(button("Forget it"));
    expect(storage.getItem("tessarel.formulaSpacing")).toBeNull();
    expect(card()!.querySelector(".line-spacing-kept")).toBeNull();
  });

  it("closes with \"Cancel\" and changes nothing", async () => {
    await show(docWith(null));
    await openAt(0);
    await click(button("Double"));
    await click(button("Cancel"));
    expect(card()).toBeNull();
    expect(formula().rowGap).toBeNull();
  });
});
