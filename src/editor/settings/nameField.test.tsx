// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { EditorPane } from "./EditorPane";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  localStorage.clear();
});

// Types into a React field as the keyboard does.
function typeInto(input: HTMLInputElement, value: string) {
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    set.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("Your name", () => {
  it("keeps a trailing blank in the field while the store holds the name without it; clearing removes the key", () => {
    localStorage.setItem("tessarel.writer", "Ada");
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(<EditorPane />));
    const field = host.querySelector<HTMLInputElement>(".settings-writer input")!;
    expect(field.value).toBe("Ada");
    expect(field.placeholder).toBe("Nobody");
    typeInto(field, "Ada King ");
    expect(field.value).toBe("Ada King ");
    expect(localStorage.getItem("tessarel.writer")).toBe("Ada King");
    typeInto(field, "y".repeat(70));
    expect(localStorage.getItem("tessarel.writer")).toBe("y".repeat(60));
    typeInto(field, "");
    expect(localStorage.getItem("tessarel.writer")).toBeNull();
  });
});

describe("English letters in formulas", () => {
  it("is ticked unless stored off, and writes on or off", () => {
    localStorage.setItem("tessarel.formulas.latinKeys", "off");
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(<EditorPane />));
    const box = host.querySelector<HTMLInputElement>(".settings-latin-keys input")!;
    expect(box.closest("label")?.textContent).toContain("English letters in formulas, on any keyboard");
    expect(box.checked).toBe(false);
    act(() => box.click());
    expect([box.checked, localStorage.getItem("tessarel.formulas.latinKeys")]).toEqual([true, "on"]);
    act(() => box.click());
    expect(localStorage.getItem("tessarel.formulas.latinKeys")).toBe("off");
  });
});
