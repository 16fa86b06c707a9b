// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { FormulaEditor, executeCommand } from "../mathcore";
import { matrixLatex } from "../mathcore/matrixLatex";
import { DelimiterChoices } from "./DelimiterChoices";
import { MatrixPicker } from "./MatrixPicker";
import { delimiterAround } from "./matrixChoices";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const fire = (el: Element, event: Event) => act(() => { el.dispatchEvent(event); });
const square = (size: string) => host.querySelector(`[data-size="${size}"]`)!;
const label = () => host.querySelector(".size-grid-label")!.textContent;
const grid = () => host.querySelector<HTMLElement>(".size-grid")!;
const button = (text: string) => [...host.querySelectorAll("button")].find((b) => b.textContent === text)!;
const key = (k: string) => fire(grid(), new KeyboardEvent("keydown", { key: k, bubbles: true }));

describe("the matrix picker", () => {
  it("picks the hovered size in the chosen environment, the grid one larger than the mark", () => {
    const picks: unknown[] = [];
    act(() => root.render(<MatrixPicker rtl={false} onPick={(s) => picks.push(s)} />));
    expect(label()).toBe("Drag to size");
    expect(grid().children).toHaveLength(16);
    fire(button("[ ]"), new MouseEvent("click", { bubbles: true }));
    fire(square("3x2"), new MouseEvent("mouseover", { bubbles: true }));
    expect(label()).toBe("3 × 2");
    expect(host.querySelectorAll(".size-grid-square.on")).toHaveLength(6);
    fire(square("4x4"), new MouseEvent("mouseover", { bubbles: true }));
    fire(square("5x5"), new MouseEvent("mouseover", { bubbles: true }));
    expect(grid().children).toHaveLength(36);
    fire(square("3x2"), new MouseEvent("mouseover", { bubbles: true }));
    fire(square("3x2"), new MouseEvent("pointerup", { bubbles: true }));
    expect(picks).toEqual([{ rows: 3, columns: 2, environment: "bmatrix" }]);
    const tex = matrixLatex(picks[0] as { rows: number; columns: number; environment: string });
    expect(tex).toBe("\\begin{bmatrix}\\placeholder{} & \\placeholder{} \\\\ \\placeholder{} & \\placeholder{} \\\\ \\placeholder{} & \\placeholder{}\\end{bmatrix}");
    fire(grid(), new MouseEvent("mouseout", { bubbles: true, relatedTarget: document.body }));
    expect(label()).toBe("Drag to size");
  });

  it.each([
    [false, ["ArrowRight", "ArrowRight", "ArrowDown"], "2 × 3"],
    [true, ["ArrowLeft", "ArrowLeft", "ArrowDown"], "2 × 3"],
    [true, ["ArrowRight", "ArrowUp"], "1 × 1"],
  ])("on a page read right to left: %s, the keys %j size it %s and Enter picks it", (rtl, keys, want) => {
    const picks: { rows: number; columns: number }[] = [];
    act(() => root.render(<MatrixPicker rtl={rtl} onPick={(s) => picks.push(s)} />));
    fire(grid(), new FocusEvent("focusin", { bubbles: true }));
    expect(label()).toBe("1 × 1");
    for (const k of keys) key(k);
    expect(label()).toBe(want);
    key("Enter");
    expect(`${picks[0].rows} × ${picks[0].columns}`).toBe(want);
  });

  it("grows no further than 20 each way", () => {
    act(() => root.render(<MatrixPicker rtl={false} onPick={() => {}} />));
    fire(grid(), new FocusEvent("focusin", { bubbles: true }));
    for (let i = 0; i < 25; i++) { key("ArrowDown"); key("ArrowRight"); }
    expect(label()).toBe("20 × 20");
    expect(grid().children).toHaveLength(400);
  });
});

describe("the delimiter choices", () => {
  it("put a sized pair around the open formula's selection", () => {
    const picks: string[] = [];
    act(() => root.render(<DelimiterChoices onPick={(tex) => picks.push(tex)} />));
    fire(button("( )"), new MouseEvent("click", { bubbles: true }));
    fire(button("big"), new MouseEvent("click", { bubbles: true }));
    fire(button("( )"), new MouseEvent("click", { bubbles: true }));
    fire(button("⌊ ⌋"), new MouseEvent("click", { bubbles: true }));
    expect(picks).toEqual(["\\left(#?\\right)", "\\bigl(#?\\bigr)", "\\bigl\\lfloor#?\\bigr\\rfloor"]);
    const ed = new FormulaEditor("x+y", { display: true });
    ed.select(ed.root, 0, 3);
    executeCommand(ed, ["insertAround", picks[1]]);
    expect(ed.latex).toBe("\\bigl(x+y\\bigr)");
  });

  it.each([
    ["langle", "rangle", "auto", "\\left\\langle#?\\right\\rangle"],
    ["{", "", "Big", "\\Bigl\\{#?\\Bigr."],
    ["|", "|", "bigg", "\\biggl\\lvert#?\\biggr\\lvert"],
  ] as const)("%s %s in %s is %s", (l, r, size, want) => {
    expect(delimiterAround(l, r, size)).toBe(want);
  });
});
