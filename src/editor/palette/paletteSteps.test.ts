import { describe, expect, it } from "vitest";
import { actionOfStep } from "./paletteSteps";

describe("the palette ids the handed-on steps stand for", () => {
  it.each([
    ["float-insert", ["figure"], "insert.image"],
    ["float-insert", ["table"], null],
    ["dialog-toggle", ["toc"], "panel.outline"],
    ["buffer-zoom-in", [], "view.zoomIn"],
    ["href-insert", [], "insert.link"],
    ["label-insert", [], "insert.label"],
    ["case.upper", [], "case.upper"],
    ["layout", ["Section"], null],
  ] as const)("%s %j → %s", (name, args, id) => {
    expect(actionOfStep(name, args)).toBe(id);
  });
});
