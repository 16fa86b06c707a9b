import { describe, expect, it } from "vitest";
import { PANEL_WIDTH_KEY, clampPanelWidth, storePanelWidth, storedPanelWidth } from "./panelWidth";
import { relativeTime } from "./relativeTime";

function memoryStorage(start: Record<string, string> = {}) {
  const items = new Map(Object.entries(start));
  return {
    items,
    getItem: (k: string) => items.get(k) ?? null,
    setItem: (k: string, v: string) => void items.set(k, v),
    removeItem: (k: string) => void items.delete(k),
  };
}

describe("the side panel's width", () => {
  it("stores a chosen width clamped to the window, and the usual one as no key", () => {
    const storage = memoryStorage({ [PANEL_WIDTH_KEY]: "300" });
    expect(storePanelWidth(storage, 1000, 1200)).toBe(480);
    expect(storage.items.get(PANEL_WIDTH_KEY)).toBe("480");
    expect(storePanelWidth(storage, 200, 1200)).toBe(232);
    expect(storage.items.has(PANEL_WIDTH_KEY)).toBe(false);
    expect(storePanelWidth(storage, 300.6, 1200)).toBe(301);
    // A wide window still stops at 560; a narrow one never goes under the usual width.
    expect(clampPanelWidth(900, 2000)).toBe(560);
    expect(clampPanelWidth(400, 400)).toBe(232);
  });

  it("clamps the stored width for a smaller window without storing", () => {
    const storage = memoryStorage({ [PANEL_WIDTH_KEY]: "480" });
    expect(storedPanelWidth(storage, 800)).toBe(320);
    expect(storage.items.get(PANEL_WIDTH_KEY)).toBe("480");
    expect(storedPanelWidth(storage, 1200)).toBe(480);
    expect(storedPanelWidth(memoryStorage({ [PANEL_WIDTH_KEY]: "wide" }), 1200)).toBe(232);
  });
});

describe("relative times", () => {
  const now = Date.UTC(2026, 4, 20, 12, 0, 0);
  const cases: [string, number, string][] = [
    ["59 seconds", 59_000, "just now"],
    ["a minute", 60_000, "1m ago"],
    ["59 minutes", 59 * 60_000 + 59_000, "59m ago"],
    ["23 hours", 23 * 3600_000, "23h ago"],
    ["24 hours", 24 * 3600_000, "yesterday"],
    ["36 hours", 36 * 3600_000, "yesterday"],
    ["47 hours", 47 * 3600_000, "yesterday"],
    ["48 hours", 48 * 3600_000, "2d ago"],
    ["6 days", 6 * 86400_000, "6d ago"],
    ["in the future", -5000, "just now"],
  ];
  it.each(cases)("%s ago", (_label, ago, shown) => {
    expect(relativeTime(now - ago, now)).toBe(shown);
  });

  it("gives the local date from a week on", () => {
    const at = now - 8 * 86400_000;
    expect(relativeTime(at, now, "en-GB")).toBe("12/05/2026");
  });
});
