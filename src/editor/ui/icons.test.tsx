import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import * as icons from "./icons";

const markup = (name: keyof typeof icons) => {
  const Icon = icons[name] as (p: { align?: string }) => JSX.Element;
  return renderToStaticMarkup(<Icon align="right" />);
};

describe("icons", () => {
  it.each([
    ["ChevronDownIcon", "1.7", false],
    ["CheckIcon", "2", false],
    ["TickIcon", "1.9", false],
    ["CommentIcon", "1.4", false],
    ["VersionsIcon", "1.2", false],
    ["GearIcon", "1.3", false],
    ["CloseIcon", "1.9", false],
    ["CopyIcon", "1.5", false],
    ["SearchIcon", "1.6", false],
    ["StarIcon", null, true],
    ["FileFilledIcon", null, true],
    ["FolderFilledIcon", null, true],
    ["NotebookFilledIcon", null, true],
  ] as const)("%s: stroke %s, filled %s", (name, stroke, filled) => {
    const svg = markup(name);
    expect(svg).toContain('viewBox="0 0 20 20"');
    if (filled) {
      expect(svg).toContain('class="fi-icon"');
      expect(svg).toContain('fill="currentColor"');
    } else {
      expect(svg).toContain('fill="none"');
      expect(svg).toContain('stroke="currentColor"');
      expect(svg).toContain(`stroke-width="${stroke}"`);
      expect(svg).toContain('stroke-linecap="round"');
      expect(svg).not.toContain("fi-icon");
    }
  });

  it("the alignment icon draws the alignment it is given", () => {
    expect(markup("AlignIcon")).toContain("M8 8.5h9");
    expect(renderToStaticMarkup(<icons.AlignIcon align="center" />)).toContain("M5.5 8.5h9");
  });
});
