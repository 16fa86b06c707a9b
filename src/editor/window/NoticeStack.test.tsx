// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { OpeningBoard } from "../files/progress";
import { dismissToast, onToasts, showing, toast } from "../notices/notices";
import { NoticeStack } from "./NoticeStack";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  vi.useFakeTimers();
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(<NoticeStack openings={new OpeningBoard()} />));
});
afterEach(() => {
  act(() => root.unmount());
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
  vi.useRealTimers();
  document.body.innerHTML = "";
});

const listed = () => Array.from(host.querySelectorAll(".notice"), (n) => n.querySelector(".notice-text")!.textContent);
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe("notice stack", () => {
  it.each([
    ["an info notice", () => toast("Note"), 2400],
    ["an error", () => toast("Broke", "error"), 6000],
    ["a notice with a button", () => toast("Saved", "success", { label: "Show", onChoose() {} }), 7000],
  ])("%s leaves after its lifetime and a short leaving look", (_what, add, ms) => {
    act(() => void add());
    wait(ms - 1);
    expect(listed()).toHaveLength(1);
    wait(1);
    expect(host.querySelector(".notice")!.classList.contains("leaving")).toBe(true);
    wait(200);
    expect(listed()).toEqual([]);
  });

  it("a notice whose button has the focus stays until the focus moves away", () => {
    act(() => void toast("Saved", "success", { label: "Show", onChoose() {} }));
    act(() => host.querySelector("button")!.focus());
    wait(7000 + 3000);
    expect(listed()).toEqual(["Saved"]);
    act(() => host.querySelector("button")!.blur());
    wait(1000 + 200);
    expect(listed()).toEqual([]);
  });

  it("a staying notice stays; clicking it dismisses it", () => {
    act(() => void toast("Kept", "info", undefined, { stays: true }));
    wait(60000);
    expect(listed()).toEqual(["Kept"]);
    act(() => (host.querySelector(".notice") as HTMLElement).click());
    expect(listed()).toEqual([]);
  });

  it("a button dismisses its notice and then does what it says", () => {
    const seen: boolean[] = [];
    let id = 0;
    act(() => void (id = toast("Saved", "success", { label: "Show", onChoose: () => seen.push(showing(id)) })));
    act(() => host.querySelector("button")!.click());
    expect(seen).toEqual([false]);
    expect(listed()).toEqual([]);
  });
});
