import { describe, expect, it } from "vitest";
import { firstTab, readSession, sessionOf } from "./session";
import { onStartChoice } from "../settings/settingsKeys";

describe("the stored session", () => {
  it.each([
    ["three files, the second shown, the first and third paired", '{"paths":["/a","/b","/c"],"active":1,"pair":[0,2]}', { paths: ["/a", "/b", "/c"], active: 1, pair: [0, 2] }],
    ["a pair of one file with itself is ignored", '{"paths":["/a","/b"],"active":0,"pair":[1,1]}', { paths: ["/a", "/b"], active: 0 }],
    ["a pair outside the list is ignored", '{"paths":["/a","/b"],"active":1,"pair":[0,2]}', { paths: ["/a", "/b"], active: 1 }],
    ["a pair of fractions is ignored", '{"paths":["/a","/b"],"pair":[0,0.5]}', { paths: ["/a", "/b"], active: 0 }],
    ["a shown index outside the list becomes 0", '{"paths":["/a"],"active":3}', { paths: ["/a"], active: 0 }],
    ["empty and non-text paths do not count", '{"paths":["",7,"/a",null],"active":0}', { paths: ["/a"], active: 0 }],
    ["no path is no session", '{"paths":[""],"active":0}', null],
    ["text that is not JSON is no session", "{paths", null],
    ["nothing stored is no session", null, null],
    ["a list is not a session", "[1,2]", null],
  ])("%s", (_what, text, session) => {
    expect(readSession(text)).toEqual(session);
  });

  it("is written from the tabs that have paths, the shown one and the pair by their places among them", () => {
    const paths = [
      { id: "d1", path: "/a" },
      { id: "d3", path: "/c" },
    ];
    expect(sessionOf({ paths, activeId: "d3", pair: ["d1", "d3"] })).toEqual({ paths: ["/a", "/c"], active: 1, pair: [0, 1] });
    // The shown tab has no path, and neither has one of the pair.
    expect(sessionOf({ paths, activeId: "d2", pair: ["d2", "d3"] })).toEqual({ paths: ["/a", "/c"], active: 0 });
    expect(sessionOf({ paths: [], activeId: "d2", pair: null })).toBeNull();
  });
});

describe("the first tab of a start", () => {
  const withPaths = { paths: ["/a.tsrl"], active: 0 };
  it.each([
    ["none", "desktop", withPaths, "start"],
    ["none", "desktop", null, "start"],
    ["none", "browser", null, "start"],
    ["blank", "desktop", withPaths, "sample"],
    ["blank", "desktop", null, "sample"],
    ["blank", "browser", withPaths, "sample"],
    ["last", "desktop", withPaths, "blank"],
    ["last", "desktop", null, "sample"],
    ["last", "browser", withPaths, "sample"],
    ["last", "browser", null, "sample"],
  ] as const)("with the setting %s, on the %s, session %j: %s", (setting, where, session, tab) => {
    expect(firstTab({ setting, desktop: where === "desktop", session })).toBe(tab);
  });

  it("counts an unknown stored setting as last", () => {
    expect(firstTab({ setting: onStartChoice({ getItem: () => "sometimes", setItem() {} }), desktop: true, session: withPaths })).toBe("blank");
  });
});
