// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { settingDefaults, type DocSettings } from "../document/settings";
import { pageStyle, writePageStyle, type PageStyle } from "./pageStyle";

const style = (vars: Record<string, string>): PageStyle => ({ vars, attrs: {}, classes: {} });
const settings = (change: Partial<DocSettings>): DocSettings => ({ ...settingDefaults, ...change });
const vars = (el: HTMLElement) =>
  Object.fromEntries(Array.from(el.style, (name) => [name, el.style.getPropertyValue(name)]).filter(([name]) => name.startsWith("--")));

describe("writing a page style on the page element", () => {
  type Vars = Record<string, string>;
  it.each<[string, Vars[], Vars]>([
    ["a property the new style no longer has is removed", [{ "--a": "1px", "--b": "2" }, { "--a": "1px" }], { "--a": "1px" }],
    ["a changed value is replaced and a new one added", [{ "--a": "1px" }, { "--a": "3px", "--c": "x" }], { "--a": "3px", "--c": "x" }],
    ["a property dropped and later given again comes back", [{ "--a": "1px", "--b": "2" }, { "--a": "1px" }, { "--a": "1px", "--b": "5" }], { "--a": "1px", "--b": "5" }],
  ])("%s", (_what, steps, after) => {
    const el = document.createElement("div");
    for (const s of steps) writePageStyle(el, style(s));
    expect(vars(el)).toEqual(after);
  });

  it("leaves alone a property that it did not write", () => {
    const el = document.createElement("div");
    el.style.setProperty("--someone-else", "7");
    writePageStyle(el, style({ "--a": "1px" }));
    writePageStyle(el, style({}));
    expect(vars(el)).toEqual({ "--someone-else": "7" });
  });

  it("takes away the document's faces once no face it names can be used", () => {
    const el = document.createElement("div");
    writePageStyle(el, pageStyle(settings({ docFace: "Gentium Book Plus" })));
    expect(el.style.getPropertyValue("--doc-face")).toBe('"Gentium Book Plus"');
    writePageStyle(el, pageStyle(settings({ docFace: "Evil; color: red" })));
    expect(el.style.getPropertyValue("--doc-face")).toBe("");
    expect(el.style.getPropertyValue("--page-w")).not.toBe("");
  });
});
