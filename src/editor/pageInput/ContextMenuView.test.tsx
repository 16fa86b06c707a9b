// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ContextMenuView } from "./ContextMenuView";
import { currentContextMenu, hideContextMenu, showContextMenu } from "./contextMenu";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
let now: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(<ContextMenuView />));
  now = vi.spyOn(performance, "now").mockReturnValue(1000);
});
afterEach(() => {
  act(() => hideContextMenu());
  act(() => root.unmount());
  host.remove();
  vi.restoreAllMocks();
});

const open = (byKeys: boolean) =>
  act(() => showContextMenu({ x: 20, y: 20, about: "prose", byKeys, groups: [[{ label: "One", run: () => {} }]] }));
const fire = (el: EventTarget, type: string, init: MouseEventInit) => act(() => void el.dispatchEvent(new MouseEvent(type, { bubbles: true, ...init })));
const item = () => host.querySelector<HTMLButtonElement>(".ui-menu-item")!;

describe("a left click just after the menu opened", () => {
  // how it was opened, ms after, what the pointer does, the menu still shown
  it.each([
    ["the keys", 200, "presses beside it", true],
    ["the keys", 200, "clicks its item", true],
    ["the keys", 700, "presses beside it", false],
    ["the keys", 700, "clicks its item", false],
    ["a press", 200, "presses beside it", false],
    ["a press", 200, "clicks its item", false],
  ])("opened by %s, %i ms later the pointer %s: still shown %s", (by, after, what, stays) => {
    open(by === "the keys");
    now.mockReturnValue(1000 + after);
    if (what === "presses beside it") fire(document.body, "pointerdown", { button: 0 });
    else fire(item(), "click", { button: 0, detail: 1 });
    expect(currentContextMenu() !== null).toBe(stays);
  });
});
