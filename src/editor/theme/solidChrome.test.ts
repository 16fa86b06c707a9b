// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { useSolidChromeIfNeeded } from "./solidChrome";

describe("solid chrome", () => {
  it.each([
    ["false: the window may not blur", false, false, true],
    ["true: the class comes off", true, true, false],
    ["a failing call changes nothing", new Error("no such command"), true, true],
    ["an answer that is no yes or no changes nothing", "maybe", false, false],
  ])("chrome_can_blur answering %s", async (_, answer, before, after) => {
    const body = document.createElement("body");
    body.classList.toggle("solid-chrome", before);
    const invoke = vi.fn(() => (answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer)));
    await useSolidChromeIfNeeded({ isDesktop: true, invoke } as never, body);
    expect(invoke).toHaveBeenCalledWith("chrome_can_blur");
    expect(body.classList.contains("solid-chrome")).toBe(after);
  });

  it("the browser build does not ask", async () => {
    const invoke = vi.fn();
    const body = document.createElement("body");
    await useSolidChromeIfNeeded({ isDesktop: false, invoke } as never, body);
    expect(invoke).not.toHaveBeenCalled();
    expect(body.classList.contains("solid-chrome")).toBe(false);
  });
});
