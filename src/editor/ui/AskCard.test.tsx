// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AskCard } from "./AskCard";
import { ask, askWithAlternative, useAsked } from "./askStore";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Root() {
  const { asked, dismiss } = useAsked();
  return <AskCard ask={asked} onCancel={dismiss} />;
}

let root: Root;
let host: HTMLElement;
beforeEach(() => {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(<Root />));
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const card = () => document.querySelector<HTMLElement>(".modal-card");
const button = (label: string) => Array.from(card()!.querySelectorAll("button")).find((b) => b.textContent === label)!;
const field = () => card()!.querySelector<HTMLInputElement & HTMLTextAreaElement>(".modal-field")!;

// Types into the field as React hears it.
function type(text: string) {
  const el = field();
  const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(el, text);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const click = (el: Element) => act(() => el.dispatchEvent(new MouseEvent("click", { bubbles: true })));

describe("the ask card", () => {
  it("draws its parts in order, labelled by its title and described by its message", async () => {
    let answer!: Promise<string | null>;
    act(() => {
      answer = ask({ title: "Forget this theme?", message: "It cannot be brought back.", confirm: "Forget" });
    });
    const el = card()!;
    expect(el.getAttribute("role")).toBe("dialog");
    expect(el.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(el.getAttribute("aria-labelledby")!)!.textContent).toBe("Forget this theme?");
    expect(document.getElementById(el.getAttribute("aria-describedby")!)!.textContent).toBe("It cannot be brought back.");
    expect(Array.from(el.querySelectorAll("button"), (b) => [b.textContent, b.className])).toEqual([
      ["Cancel", "ui-btn modal-btn"],
      ["Forget", "ui-btn modal-btn danger"],
    ]);
    click(button("Forget"));
    expect(await answer).toBe("");
  });

  it("keeps a required field from being confirmed while it holds only spaces, and trims the answer", async () => {
    let answer!: Promise<string | null>;
    act(() => {
      answer = ask({ title: "Rename", message: "", field: { value: "" }, confirm: "Rename", tone: "offer" });
    });
    type("   ");
    expect(button("Rename").disabled).toBe(true);
    type("  Chapter 2 ");
    expect(button("Rename").disabled).toBe(false);
    expect(button("Rename").className).toBe("ui-btn modal-btn primary");
    act(() => field().dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(await answer).toBe("Chapter 2");
  });

  it("confirms many lines with Ctrl+Enter, without their trailing blank lines; the alternative gets the text as typed", async () => {
    let answer!: Promise<string | null>;
    act(() => {
      answer = ask({ title: "Packages", message: "", field: { multiline: true, optional: true }, confirm: "Save", tone: "offer" });
    });
    type("\\usepackage{a}\n\n");
    act(() => field().dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(card()!.querySelector("textarea")).not.toBeNull();
    act(() => field().dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", ctrlKey: true, bubbles: true })));
    expect(await answer).toBe("\\usepackage{a}");

    let choice!: ReturnType<typeof askWithAlternative>;
    act(() => {
      choice = askWithAlternative({ title: "Name", message: "", field: {}, confirm: "Replace" }, "Keep both");
    });
    type(" b ");
    click(button("Keep both"));
    expect(await choice).toEqual({ text: " b ", choice: "alternative" });
  });

  it("is cancelled by a click on its overlay, not by one inside it", async () => {
    let answer!: Promise<string | null>;
    act(() => {
      answer = ask({ title: "Leave?", message: "Unsaved.", confirm: "Leave", dismiss: "Stay" });
    });
    click(card()!.querySelector(".modal-msg")!);
    expect(card()!.classList.contains("open")).toBe(true);
    click(document.querySelector(".modal-overlay")!);
    expect(await answer).toBeNull();
    expect(card()!.classList.contains("closing")).toBe(true);
  });
});
