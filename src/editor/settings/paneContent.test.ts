import { describe, expect, it } from "vitest";
import { SETTINGS_PANES } from "../notices/programNotices";
import { SETTINGS_CONTENT } from "./paneContent";
import { SETTINGS_SECTIONS } from "./sections";

describe("the sections with content", () => {
  it("are the panes a notice may send the user to, and each is a section", () => {
    const withContent = Object.keys(SETTINGS_CONTENT).sort();
    expect([...SETTINGS_PANES].sort()).toEqual(withContent);
    const ids = SETTINGS_SECTIONS.map((s) => s.id as string);
    expect(withContent.filter((id) => !ids.includes(id))).toEqual([]);
  });
});
