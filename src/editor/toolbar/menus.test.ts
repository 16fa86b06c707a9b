// Resolving a menu's table against the registry as it is now.
import { describe, expect, it } from "vitest";
import { resolveMenu, type MenuEntry, type MenuState, type RegistryEntry } from "./menus";

const registry: RegistryEntry[] = [
  { id: "file.new", shown: "New file", keys: "Ctrl+N" },
  { id: "doc.textLook.latex", shown: "Set the page as LaTeX does", menuItem: "Look" },
  { id: "doc.paper.a4", shown: "Paper: A4" },
  { id: "doc.paper.letter", shown: "Paper: Letter" },
  { id: "doc.paper.a5", shown: "Paper: A5" },
  { id: "case.upper", shown: "Uppercase", note: "all capitals" },
];
const state: MenuState = { documents: 1, sideBySide: false, notesSide: "left", saved: true, dirty: false };
const translate = (s: string) => (s === "New" ? "Nouveau" : s);
const rows = (entries: MenuEntry[], s: MenuState = state) =>
  resolveMenu(entries, registry, s, translate).map((r) =>
    r.kind === "section" ? `# ${r.title}` : r.kind === "slot" ? `[${r.name}]` : `${r.id}|${r.label}${r.keys ? `|${r.keys}` : ""}${r.note ? `|(${r.note})` : ""}${r.on !== undefined ? (r.on ? "|✓" : "|_") : ""}${r.disabled ? "|off" : ""}`,
  );

describe("a menu resolved against the registry", () => {
  it.each<[string, MenuEntry[], MenuState, string[]]>([
    ["the registry's label and keys, or the menu's own words translated", [{ kind: "item", id: "file.new" }, { kind: "item", id: "file.new", label: "New" }], state, ["file.new|New file|Ctrl+N", "file.new|Nouveau|Ctrl+N"]],
    ["the registry's menu word where it has one", [{ kind: "item", id: "doc.textLook.latex" }], state, ["doc.textLook.latex|Look"]],
    ["an id the registry does not offer now is left out, and so is a section left empty", [{ kind: "section", title: "Gone" }, { kind: "item", id: "nav.bookmark.clear" }, { kind: "section", title: "Here" }, { kind: "item", id: "case.upper" }], state, ["# Here", "case.upper|Uppercase|(all capitals)"]],
    ["a family in registry order, at most as many as asked", [{ kind: "family", prefix: "doc.paper.", at_most: 2 }], state, ["doc.paper.a4|Paper: A4", "doc.paper.letter|Paper: Letter"]],
    ["a call keeps its own words, greyed by the state", [{ kind: "item", id: "revert", call: true, label: "Revert to saved", when: (s) => s.saved, disabled: (s) => !s.dirty }], state, ["revert|Revert to saved|off"]],
    ["a call that does not apply is not listed", [{ kind: "item", id: "revert", call: true, label: "Revert to saved", when: (s) => s.saved }], { ...state, saved: false }, []],
    ["a toggle carries its tick", [{ kind: "item", id: "case.upper", on: (s) => s.notesSide === "left" }, { kind: "item", id: "file.new", on: () => false }], state, ["case.upper|Uppercase|(all capitals)|✓", "file.new|New file|Ctrl+N|_"]],
  ])("%s", (_name, entries, s, expected) => {
    expect(rows(entries, s)).toEqual(expected);
  });
});
