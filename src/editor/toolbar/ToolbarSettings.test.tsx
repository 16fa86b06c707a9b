// @vitest-environment jsdom
// Settings › Editor, toolbar buttons: moving a part writes the new order
// and says where it went, keeping the focus on the moved row; Reset is
// offered only when a group differs from its default; a part that stays
// has no tick box; an own button is added from the first match by Enter.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { ToolbarSettings } from "./ToolbarSettings";
import { readOwnButtons, readToolbarGroup } from "./toolbarGroups";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  localStorage.clear();
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(<ToolbarSettings />));
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const group = (name: string) => host.querySelector<HTMLElement>(`[data-group="${name}"]`)!;
const reset = (name: string) => Array.from(group(name).querySelectorAll("button")).find((b) => b.textContent === "Reset")!;

describe("the toolbar's buttons in Settings", () => {
  it("moves a part down, announces it and keeps the focus on it; Reset brings the default back", () => {
    expect(reset("marks").disabled).toBe(true);
    const down = group("marks").querySelector<HTMLButtonElement>('[data-part="bold"] [aria-label="Move down"]')!;
    act(() => down.click());
    expect(readToolbarGroup("marks").map((p) => p.id)).toEqual(["italic", "bold", "underline"]);
    expect(host.querySelector('[role="status"]')!.textContent).toBe("Bold: 2 of 3");
    expect(document.activeElement?.closest("[data-part]")?.getAttribute("data-part")).toBe("bold");
    expect(reset("marks").disabled).toBe(false);
    act(() => reset("marks").click());
    expect(localStorage.getItem("tessarel.bar.marks")).toBeNull();
    expect(Array.from(group("marks").querySelectorAll("[data-part]"), (e) => e.getAttribute("data-part"))).toEqual(["bold", "italic", "underline"]);
  });

  it("unticks a part, and offers no tick box for one that stays", () => {
    const box = group("insert").querySelector<HTMLInputElement>('[data-part="math"] input[type="checkbox"]')!;
    act(() => box.click());
    expect(readToolbarGroup("insert").find((p) => p.id === "math")?.shown).toBe(false);
    expect(group("insert").querySelector('[data-part="more"] input')).toBeNull();
    expect(group("insert").querySelector('[data-part="more"] [title="It stays: there is no other way to it."]')).not.toBeNull();
  });

  it("adds the first match of the field by Enter and takes it off again", () => {
    const field = group("own").querySelector<HTMLInputElement>("input")!;
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    act(() => {
      setter.call(field, "uppercase");
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    const offered = Array.from(group("own").querySelectorAll(".own-offers button"), (b) => b.textContent);
    expect(offered[0]).toBe("Uppercase");
    expect(offered.length).toBeLessThanOrEqual(6);
    act(() => field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(readOwnButtons()).toEqual(["case.upper"]);
    expect(host.querySelector('[role="status"]')!.textContent).toBe("Uppercase added to the toolbar");
    const off = Array.from(group("own").querySelectorAll("button")).find((b) => b.textContent === "Take it off the toolbar")!;
    act(() => off.click());
    expect(readOwnButtons()).toEqual([]);
    expect(localStorage.getItem("tessarel.bar.own")).toBeNull();
  });
});
