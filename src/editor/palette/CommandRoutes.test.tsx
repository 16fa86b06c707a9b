// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { CommandRoutes, ROUTE_INTERVAL } from "./CommandRoutes";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const routes = [
  { how: "Here — type what you want", what: "Bold" },
  { how: "Press", what: "Ctrl+B" },
  { how: "In the toolbar", what: "Bold" },
];

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function mounted(reduce: boolean) {
  vi.stubGlobal("matchMedia", (q: string) => ({ matches: reduce && q.includes("reduce"), addEventListener() {}, removeEventListener() {} }));
  vi.useFakeTimers();
  const host = document.body.appendChild(document.createElement("div"));
  root = createRoot(host);
  act(() => root!.render(<CommandRoutes routes={routes} />));
  const shown = () => host.querySelector(".command-route-how")!.textContent;
  const press = (label: string) => act(() => host.querySelector<HTMLButtonElement>(`[aria-label="${label}"]`)!.click());
  return { host, shown, press };
}

describe("the ways to reach a command, one at a time", () => {
  it("go on to the next every few seconds, round again after the last, and are chosen by the arrows and dots", () => {
    const { host, shown, press } = mounted(false);
    const seen = [shown()];
    for (let i = 0; i < 3; i++) {
      act(() => vi.advanceTimersByTime(ROUTE_INTERVAL));
      seen.push(shown());
    }
    expect(seen).toEqual(["Here — type what you want", "Press", "In the toolbar", "Here — type what you want"]);
    expect(Array.from(host.querySelectorAll(".command-route-dot"), (d) => d.getAttribute("aria-label"))).toEqual(["Way 1", "Way 2", "Way 3"]);
    press("Previous way");
    expect(shown()).toBe("In the toolbar");
    press("Way 2");
    expect(shown()).toBe("Press");
    press("Next way");
    expect(shown()).toBe("In the toolbar");
  });

  it("stay on the one shown while motion is reduced", () => {
    const { shown } = mounted(true);
    act(() => vi.advanceTimersByTime(ROUTE_INTERVAL * 3));
    expect(shown()).toBe("Here — type what you want");
  });
});
