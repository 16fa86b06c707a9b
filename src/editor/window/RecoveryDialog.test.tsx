// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Kept, RecoveryStore } from "../files/recoveryStore";
import { RecoveryDialog } from "./RecoveryDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const NOW = 1_700_000_000_000;
const copy = (id: string, name: string, minutesAgo: number): Kept => ({ id, name, path: null, at: NOW - minutesAgo * 60_000, doc: { type: "doc" } });

function storeOf(copies: Kept[], unreadable: string[] = []) {
  const forgetAll = vi.fn(async () => {});
  const store: RecoveryStore = {
    keep: async () => {},
    forget: async () => {},
    pending: async () => copies.map(({ doc: _doc, ...summary }) => summary),
    read: async (entry) => (unreadable.includes(entry.id) ? null : copies.find((c) => c.id === entry.id) ?? null),
    forgetAll,
  };
  return { store, forgetAll };
}

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

async function show(store: RecoveryStore, onBringBack: (copies: Kept[]) => void = () => {}) {
  await act(async () => root.render(<RecoveryDialog store={store} onBringBack={onBringBack} now={() => NOW} />));
}
const card = () => document.querySelector<HTMLElement>(".recovery-card");
const button = (label: string) => Array.from(card()!.querySelectorAll("button")).find((b) => b.textContent === label)!;
const rows = () => Array.from(card()!.querySelectorAll(".recovery-row"), (r) => r.textContent);
const click = (el: HTMLElement) => act(async () => el.click());

describe("the offer of unsaved work", () => {
  it("shows nothing when nothing was left behind", async () => {
    await show(storeOf([]).store);
    expect(card()).toBeNull();
  });

  it("offers one copy with its name and age", async () => {
    const { store } = storeOf([copy("doc1-a", "שיעורי בית", 3)]);
    await show(store);
    expect(card()!.querySelector(".modal-title")!.textContent).toBe("Unsaved work was left behind");
    expect(card()!.querySelector(".modal-msg")!.textContent).toBe("This was never saved to a file. Bring it back?");
    expect(rows()).toEqual(["שיעורי בית3 minutes ago"]);
    expect(card()!.querySelector(".recovery-name")!.getAttribute("dir")).toBe("auto");
    expect(Array.from(card()!.querySelectorAll("button"), (b) => b.textContent)).toEqual(["Not now", "Discard", "Bring it back"]);
  });

  it("brings back the two of three left ticked and forgets all three", async () => {
    const { store, forgetAll } = storeOf([copy("a", "A", 1), copy("b", "B", 120), copy("c", "C", 3000)]);
    const brought = vi.fn();
    await show(store, brought);
    expect(card()!.querySelector(".recovery-all")!.textContent).toBe("3 of 3 selected");
    await click(card()!.querySelectorAll<HTMLInputElement>(".recovery-row input")[1]);
    expect(card()!.querySelector(".recovery-all")!.textContent).toBe("2 of 3 selected");
    await click(button("Bring back 2"));
    expect(brought.mock.calls[0][0].map((k: Kept) => k.id)).toEqual(["a", "c"]);
    expect(forgetAll).toHaveBeenCalledTimes(1);
    expect(card()).toBeNull();
  });

  it("keeps every copy when a ticked one cannot be read", async () => {
    const { store, forgetAll } = storeOf([copy("a", "A", 1), copy("b", "B", 2), copy("c", "C", 3)], ["c"]);
    const brought = vi.fn();
    await show(store, brought);
    await click(card()!.querySelectorAll<HTMLInputElement>(".recovery-row input")[1]);
    await click(button("Bring back 2"));
    expect(brought.mock.calls[0][0].map((k: Kept) => k.id)).toEqual(["a"]);
    expect(forgetAll).not.toHaveBeenCalled();
  });

  it("unticking all disables bringing back; Not now keeps the copies, Discard forgets them", async () => {
    const first = storeOf([copy("a", "A", 1), copy("b", "B", 2)]);
    await show(first.store);
    await click(card()!.querySelector<HTMLInputElement>(".recovery-all input")!);
    expect(button("Bring back 0").disabled).toBe(true);
    await click(button("Not now"));
    expect(card()).toBeNull();
    expect(first.forgetAll).not.toHaveBeenCalled();
    act(() => root.unmount());

    root = createRoot(host);
    const second = storeOf([copy("a", "A", 1)]);
    await show(second.store);
    await click(button("Discard"));
    expect(second.forgetAll).toHaveBeenCalledTimes(1);
    expect(card()).toBeNull();
  });
});
