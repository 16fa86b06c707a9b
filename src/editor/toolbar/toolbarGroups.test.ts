// The stored choices of the toolbar's groups and the user's own buttons,
// read back as the toolbar draws them.
import { describe, expect, it } from "vitest";
import {
  anyShown, buttonLabel, choiceKey, OWN_BUTTONS_KEY, ownButtonsShown, partProps, readOwnButtons, readToolbarGroup, TOOLBAR_CHANGE_EVENT,
  writeOwnButtons, writeToolbarGroup, type ChoiceGroup,
} from "./toolbarGroups";

/// A web storage in memory.
function memory(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return {
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
    has: (k: string) => map.has(k),
  };
}

/// The parts as "id" for shown and "-id" for hidden.
const drawn = (group: ChoiceGroup, stored: string | null) =>
  readToolbarGroup(group, memory(stored === null ? {} : { [choiceKey(group)]: stored })).map((p) => (p.shown ? p.id : `-${p.id}`));

describe("reading a group's stored choice", () => {
  const cases: [name: string, group: ChoiceGroup, stored: string | null, expected: string[]][] = [
    ["nothing stored gives the default", "insert", null, ["math", "table", "image", "-drawing", "more"]],
    ["a hidden table keeps the others at their places, an unknown id dropped", "insert", '[{"id":"table","shown":false},{"id":"x"}]', ["math", "-table", "image", "-drawing", "more"]],
    ["repeated ids: the first counts", "marks", '[{"id":"italic","shown":false},{"id":"italic"},{"id":"bold"}]', ["-italic", "bold", "underline"]],
    ["a part that stays is shown though stored hidden", "view", '[{"id":"theme","shown":false},{"id":"settings","shown":false},{"id":"find","shown":false}]', ["theme", "settings", "-find"]],
    ["a shown that is not false counts as shown", "lists", '[{"id":"numbering","shown":0},{"id":"bullet","shown":null}]', ["numbering", "numbered", "bullet"]],
    ["the user's order is kept", "align", '[{"id":"justify"},{"id":"right"},{"id":"center"},{"id":"left"}]', ["justify", "right", "center", "left"]],
    ["unreadable text gives the default", "marks", "{not json", ["bold", "italic", "underline"]],
    ["an object, not a list, gives the default", "marks", '{"id":"bold","shown":false}', ["bold", "italic", "underline"]],
    ["entries that are not records are passed by", "insert", '["math",3,null,{"id":"image","shown":false}]', ["math", "table", "-image", "-drawing", "more"]],
  ];
  it.each(cases)("%s", (_name, group, stored, expected) => {
    expect(drawn(group, stored)).toEqual(expected);
  });
});

describe("writing a choice", () => {
  it("stores a list under the group's key, and an empty one removes the key; each write tells the window", () => {
    const storage = memory();
    const target = new EventTarget();
    let told = 0;
    target.addEventListener(TOOLBAR_CHANGE_EVENT, () => told++);
    writeToolbarGroup("marks", [{ id: "underline", shown: true }, { id: "bold", shown: false }], { storage, target });
    expect(readToolbarGroup("marks", storage).map((p) => `${p.id}:${p.shown}`)).toEqual(["underline:true", "italic:true", "bold:false"]);
    expect(storage.has("tessarel.bar.marks")).toBe(true);
    writeToolbarGroup("marks", [], { storage, target });
    expect(storage.has("tessarel.bar.marks")).toBe(false);
    writeToolbarGroup("insert", [{ id: "math", shown: false }], { storage, target });
    expect(storage.has("tessarel.insertBar")).toBe(true);
    writeToolbarGroup("insert", null, { storage, target });
    expect(storage.has("tessarel.insertBar")).toBe(false);
    expect(told).toBe(4);
  });

  it("tells the window even when the storage refuses", () => {
    const target = new EventTarget();
    let told = 0;
    target.addEventListener(TOOLBAR_CHANGE_EVENT, () => told++);
    const refusing = { getItem: () => null, setItem: () => { throw new Error("full"); }, removeItem: () => {} };
    expect(() => writeToolbarGroup("lists", [{ id: "bullet", shown: false }], { storage: refusing, target })).not.toThrow();
    expect(told).toBe(1);
  });
});

describe("own buttons", () => {
  it("reads ids once each, and an empty list removes the key", () => {
    const storage = memory({ [OWN_BUTTONS_KEY]: '["case.upper","file.exportTex","case.upper",4,""]' });
    expect(readOwnButtons(storage)).toEqual(["case.upper", "file.exportTex"]);
    const target = new EventTarget();
    let told = 0;
    target.addEventListener(TOOLBAR_CHANGE_EVENT, () => told++);
    writeOwnButtons(["a.b", "a.b", "c.d"], { storage, target });
    expect(readOwnButtons(storage)).toEqual(["a.b", "c.d"]);
    writeOwnButtons([], { storage, target });
    expect(storage.has(OWN_BUTTONS_KEY)).toBe(false);
    expect(told).toBe(2);
    expect(readOwnButtons(memory({ [OWN_BUTTONS_KEY]: "nonsense" }))).toEqual([]);
  });

  it("shows only the ids the registry knows, with their labels, the trailing … left to the tooltip", () => {
    const labels: Record<string, string> = { "file.exportTex": "Export LaTeX", "insert.macros": "Macros and environments…" };
    const shown = ownButtonsShown(["gone.away", "insert.macros", "file.exportTex"], (id) => labels[id] ?? null);
    expect(shown.map((b) => b.id)).toEqual(["insert.macros", "file.exportTex"]);
    expect(shown.map((b) => buttonLabel(b.label))).toEqual(["Macros and environments", "Export LaTeX"]);
  });
});

describe("placing parts", () => {
  it("orders shown parts within the group and hides the rest", () => {
    const list = readToolbarGroup("align", memory({ "tessarel.bar.align": '[{"id":"right"},{"id":"left","shown":false}]' }));
    expect(partProps(list, "right")).toEqual({ "data-part": "right", order: -4, hidden: false });
    expect(partProps(list, "justify")).toEqual({ "data-part": "justify", order: -1, hidden: false });
    expect(partProps(list, "left")).toEqual({ hidden: true });
    expect(partProps(list, "nowhere")).toEqual({ hidden: true });
  });

  it("leaves out a group whose parts are all unticked", () => {
    const none = '[{"id":"bold","shown":false},{"id":"italic","shown":false},{"id":"underline","shown":false}]';
    expect(anyShown(readToolbarGroup("marks", memory({ "tessarel.bar.marks": none })))).toBe(false);
    expect(anyShown(readToolbarGroup("marks", memory({ "tessarel.bar.marks": none.replace('"underline","shown":false', '"underline"') })))).toBe(true);
  });
});
