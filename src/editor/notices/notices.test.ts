// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { cardOpen, dismissToast, enterNotices, inNotices, leaveNotices, onToasts, retextToast, showing, toast, type Toast } from "./notices";

let list: readonly Toast[] = [];
onToasts((l) => (list = l));
afterEach(() => {
  [...list].forEach((t) => dismissToast(t.id));
  document.body.innerHTML = "";
});

describe("the list of notices", () => {
  it("five info notices in a row leave the last three", () => {
    ["one", "two", "three", "four", "five"].forEach((t) => toast(t));
    expect(list.map((t) => t.text)).toEqual(["three", "four", "five"]);
  });

  it("a staying notice shown twice is listed once, and staying notices do not count against the three", () => {
    const first = toast("Stays", "info", undefined, { stays: true });
    ["one", "two", "three", "four"].forEach((t) => toast(t));
    const second = toast("Stays", "error", undefined, { stays: true });
    expect(list.map((t) => t.text)).toEqual(["two", "three", "four", "Stays"]);
    expect([showing(first), showing(second), list[3].kind]).toEqual([false, true, "error"]);
  });

  it.each([
    ["an error", "error", false, 6000],
    ["an error with an action", "error", true, 6000],
    ["a notice with an action", "success", true, 7000],
    ["a plain info notice", "info", false, 2400],
    ["a plain success notice", "success", false, 2400],
  ] as const)("%s lives %i ms", (_name, kind, withAction, ms) => {
    const id = toast("x", kind, withAction ? { label: "Show", onChoose: () => {} } : undefined);
    expect(list.find((t) => t.id === id)!.ms).toBe(ms);
  });

  it("ids count up; a notice can be retold and dismissed", () => {
    const a = toast("a");
    const b = toast("b");
    retextToast(a, "A");
    dismissToast(b);
    expect([b - a, list.map((t) => t.text), showing(b)]).toEqual([1, ["A"], false]);
  });
});

describe("visiting the notices from the keyboard", () => {
  const stack = (html: string) => {
    const ol = document.createElement("ol");
    ol.className = "notices";
    ol.innerHTML = html;
    document.body.append(ol);
    return ol;
  };

  it("goes to the button of the last notice with one and comes back where it was", () => {
    const editor = document.createElement("textarea");
    document.body.append(editor);
    editor.focus();
    stack(`<li class="notice" tabindex="-1">a<button id="first">Show</button></li>
      <li class="notice" tabindex="-1">b<button id="last">Undo</button></li>
      <li class="notice" tabindex="-1">c</li>`);
    expect(enterNotices()).toBe(true);
    expect([document.activeElement?.id, inNotices()]).toEqual(["last", true]);
    leaveNotices();
    expect([document.activeElement, inNotices()]).toEqual([editor, false]);
  });

  it("without buttons goes to the last notice; refused while a dialog shows, and with no notice", () => {
    expect(enterNotices()).toBe(false);
    const ol = stack(`<li class="notice" tabindex="-1">a</li><li class="notice" id="b" tabindex="-1">b</li>`);
    const card = document.createElement("div");
    card.setAttribute("role", "dialog");
    document.body.append(card);
    expect(cardOpen()).toBe(true);
    expect(enterNotices()).toBe(false);
    card.hidden = true;
    expect(cardOpen()).toBe(false);
    expect(enterNotices()).toBe(true);
    expect(document.activeElement).toBe(ol.querySelector("#b"));
    leaveNotices();
  });
});

