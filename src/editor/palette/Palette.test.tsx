// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import type { EditorOperations } from "../provider/EditorProvider";
import type { RegistryHost } from "./item";
import { Palette } from "./Palette";
import { GUESS_DELAY_MS } from "./guess";
import { currentContextMenu, hideContextMenu } from "../pageInput/contextMenu";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ops = {
  core: { state: EditorState.create({ schema, doc: doc(p("Every convergent sequence is bounded.")) }) }, readOnly: false, view: null, recent: [], run: () => true,
  findInDocument: () => ({ matches: [], total: 0 }),
} as unknown as EditorOperations;
const host: RegistryHost = { editor: ops, newDoc: () => {}, openPath: () => {}, recent: [], openRecent: () => {}, keyAction: () => false, zoom: () => {} };

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  localStorage.clear();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function mounted(props: Partial<Parameters<typeof Palette>[0]> = {}) {
  vi.stubGlobal("matchMedia", () => ({ matches: true, addEventListener() {}, removeEventListener() {} }));
  const el = document.body.appendChild(document.createElement("div"));
  root = createRoot(el);
  act(() => root!.render(<Palette onClose={() => {}} hostNow={() => host} {...props} />));
  const type = (text: string) =>
    act(() => {
      const field = el.querySelector<HTMLInputElement>(".palette-field")!;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
  return { el, type };
}

describe("the palette", () => {
  it("shows the preview pane unless it was switched off, and its switch writes the setting", () => {
    const { el } = mounted({ text: "bold" });
    expect(el.querySelector(".palette-preview")!.classList.contains("shut")).toBe(false);
    act(() => el.querySelector<HTMLInputElement>(".palette-foot input")!.click());
    expect(localStorage.getItem("tessarel.palette.preview")).toBe("off");
    expect(el.querySelector(".palette-preview")!.classList.contains("shut")).toBe(true);
    // With the pane off, each row carries its kind.
    expect(el.querySelector(".palette-row .palette-badge")?.textContent).toBe("Command");
    act(() => root!.unmount());
    root = null;
    const again = mounted({ text: "bold" });
    expect(again.el.querySelector(".palette-preview")!.classList.contains("shut")).toBe(true);
  });

  it("says how to have guesses when guessing is off, and asks the model once it is on", async () => {
    vi.useFakeTimers();
    const off = mounted({ isGuessingOn: () => false });
    off.type("zzqqv");
    expect(off.el.querySelector(".palette-nothing")!.textContent).toContain("A model on this machine could name the action you meant, from a phrase like “make this a theorem”. Settings › Assistant.");
    act(() => root!.unmount());

    const guess = vi.fn(async () => "mark.bold");
    const on = mounted({ isGuessingOn: () => true, guessCommand: guess });
    on.type("make it stand out");
    await act(async () => void (await vi.advanceTimersByTimeAsync(GUESS_DELAY_MS - 1)));
    expect(guess).not.toHaveBeenCalled();
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(guess).toHaveBeenCalledTimes(1);
    const rows = on.el.querySelectorAll<HTMLElement>(".palette-row");
    expect(rows[0].dataset.id).toBe("mark.bold");
    expect(on.el.querySelector(".palette-group")!.textContent).toBe("What you probably meant");
  });

  it("gives a row the page's menu: Run runs it, Copy its name puts its label on the clipboard", async () => {
    vi.useFakeTimers();
    const written: string[] = [];
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText: async (text: string) => void written.push(text) } });
    const toggled: string[] = [];
    const withMarks = { ...ops, toggleMark: (mark: string) => (toggled.push(mark), true) } as unknown as EditorOperations;
    const { el } = mounted({ text: "bold", hostNow: () => ({ ...host, editor: withMarks }) });
    const row = el.querySelector<HTMLElement>('.palette-row[data-id="mark.bold"]')!;
    act(() => void row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 10, clientY: 20 })));
    const menu = currentContextMenu()!;
    expect(menu.about).toBe("palette-row");
    const [runIt, copy] = menu.groups[0] as { label: string; run(): void }[];
    expect([runIt.label, copy.label]).toEqual(["Run", "Copy its name"]);
    copy.run();
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(written).toEqual(["Bold"]);
    act(() => runIt.run());
    await act(async () => void (await vi.advanceTimersByTimeAsync(10)));
    expect(toggled).toEqual(["strong"]);
    hideContextMenu();
  });
});
