// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { autocompleteOff, CLIPPED_MARK, isClipped, magnetPull, startMagnets, titleClipped } from "./niceties";

afterEach(() => {
  document.body.replaceChildren();
});

const look = (over: Partial<Parameters<typeof isClipped>[0]>) => ({
  textOverflow: "clip", overflowX: "visible", overflowY: "visible", lineClamp: "none",
  scrollWidth: 100, clientWidth: 100, scrollHeight: 20, clientHeight: 20, ...over,
});

describe("what counts as clipped", () => {
  it.each<[string, Partial<Parameters<typeof isClipped>[0]>, boolean]>([
    ["an ellipsis over a hidden overflow, 2 px too wide", { textOverflow: "ellipsis", overflowX: "hidden", scrollWidth: 102 }, true],
    ["an ellipsis over a clipped overflow", { textOverflow: "ellipsis", overflowX: "clip", scrollWidth: 150 }, true],
    ["an ellipsis only 1 px too wide (rounding)", { textOverflow: "ellipsis", overflowX: "hidden", scrollWidth: 101 }, false],
    ["an ellipsis whose overflow shows", { textOverflow: "ellipsis", overflowX: "visible", scrollWidth: 150 }, false],
    ["too wide without an ellipsis", { overflowX: "hidden", scrollWidth: 150 }, false],
    ["a line clamp, hidden, 2 px too tall", { lineClamp: "2", overflowY: "hidden", scrollHeight: 22 }, true],
    ["a line clamp whose text fits", { lineClamp: "2", overflowY: "hidden", scrollHeight: 21 }, false],
  ])("%s", (_name, over, clipped) => {
    expect(isClipped(look(over))).toBe(clipped);
  });
});

describe("the full text of a clipped label", () => {
  function label(text: string, title?: string) {
    const outer = document.createElement("div");
    const el = document.createElement("span");
    el.textContent = text;
    if (title !== undefined) el.title = title;
    outer.append(el);
    document.body.append(outer);
    return el;
  }

  it("gets its text as its title and loses it once no longer clipped", () => {
    const el = label("  A rather long document name.tsrl ");
    let clipped = true;
    titleClipped(el, (e) => e === el && clipped);
    expect(el.title).toBe("A rather long document name.tsrl");
    expect(el.dataset[CLIPPED_MARK]).toBe("yes");
    clipped = false;
    titleClipped(el, () => clipped);
    expect(el.hasAttribute("title")).toBe(false);
    expect(el.dataset[CLIPPED_MARK]).toBeUndefined();
  });

  it("keeps a title someone else set, clipped or not", () => {
    const el = label("Long text", "Given tip");
    titleClipped(el, () => true);
    expect(el.title).toBe("Given tip");
    titleClipped(el, () => false);
    expect(el.title).toBe("Given tip");
  });

  it("looks at the parent when the target is not clipped, and never into the editor", () => {
    const el = label("Inner");
    const outer = el.parentElement!;
    titleClipped(el, (e) => e === outer);
    expect(outer.title).toBe("Inner");
    const page = document.createElement("div");
    page.className = "ProseMirror";
    const word = document.createElement("span");
    word.textContent = "text of the document";
    page.append(word);
    document.body.append(page);
    titleClipped(word, () => true);
    expect(word.hasAttribute("title")).toBe(false);
  });
});

describe("the pull of magnet buttons", () => {
  it.each<[string, [number, number], number, boolean, { x: number; y: number; on: boolean }]>([
    // d = 50: factor min(0.2, 5/50 = 0.1) = 0.1.
    ["far inside its reach: 5 ÷ d", [30, 40], 100, false, { x: 3, y: 4, on: true }],
    // d = 10: 5/10 = 0.5, held to 0.2.
    ["close to its centre: at most a fifth", [6, 8], 100, false, { x: 1.2, y: 1.6, on: true }],
    // d = 30: 5/30 → 7 × 0.1667 = 1.1667 → 1.2, and 29.1 ≈ 0.97 ... rounded to 0.1.
    ["rounded to 0.1 px", [7, Math.sqrt(900 - 49)], 100, false, { x: 1.2, y: 4.9, on: true }],
    ["beyond its reach while off", [120, 0], 100, false, { x: 0, y: 0, on: false }],
    ["beyond its reach but within 1.5 × while on", [140, 0], 100, true, { x: 5, y: 0, on: true }],
    ["beyond 1.5 × its reach while on", [151, 0], 100, true, { x: 0, y: 0, on: false }],
  ])("%s", (_name, [dx, dy], reach, on, pull) => {
    expect(magnetPull(dx, dy, reach, { inWindow: true, on })).toEqual(pull);
  });

  it("does not pull with the pointer outside the window", () => {
    expect(magnetPull(10, 0, 100, { inWindow: false, on: true })).toEqual({ x: 0, y: 0, on: false });
  });

  it("is off when the user prefers reduced motion", () => {
    const button = document.createElement("button");
    button.className = "magnet";
    document.body.append(button);
    const matchMedia = window.matchMedia;
    window.matchMedia = ((q: string) => ({ matches: q.includes("reduce") })) as never;
    const frames: FrameRequestCallback[] = [];
    const raf = window.requestAnimationFrame;
    window.requestAnimationFrame = (f) => frames.push(f);
    try {
      const stop = startMagnets(document);
      document.dispatchEvent(new MouseEvent("pointermove", { clientX: 5, clientY: 5 }));
      frames.forEach((f) => f(0));
      expect(frames).toEqual([]);
      expect(button.style.getPropertyValue("--pull-x")).toBe("");
      stop();
    } finally {
      window.matchMedia = matchMedia;
      window.requestAnimationFrame = raf;
    }
  });
});

describe("autocompletion", () => {
  it("is turned off in fields there at the start and in fields added later, keeping a field's own", async () => {
    document.body.innerHTML = `<input id="a"><input id="b" autocomplete="email"><textarea id="c"></textarea>`;
    const stop = autocompleteOff(document);
    const later = document.createElement("div");
    later.innerHTML = `<input id="d"><textarea id="e" autocomplete="on"></textarea>`;
    document.body.append(later);
    const alone = document.createElement("input");
    document.body.append(alone);
    await new Promise((r) => setTimeout(r, 0));
    const of = (id: string) => document.getElementById(id)!.getAttribute("autocomplete");
    expect([of("a"), of("b"), of("c"), of("d"), of("e"), alone.getAttribute("autocomplete")]).toEqual(["off", "email", "off", "off", "on", "off"]);
    stop();
  });
});
