// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorView } from "prosemirror-view";
import { setLanguage } from "../language/uiLanguage";
import { commandPreview, sceneSelection } from "./previews";
import { previewState, runInPreview } from "./PreviewPlayer";

/// The sample of `id` with its caret or selection put, in a view, and the
/// command run on it by its own registry row.
function played(id: string) {
  const scene = commandPreview(id);
  if (!scene) throw new Error(`no scene for ${id}`);
  const view = new EditorView(document.createElement("div"), { state: previewState(scene.doc), editable: () => false });
  view.updateState(sceneSelection(view.state, scene));
  const selected = view.state.doc.textBetween(view.state.selection.from, view.state.selection.to);
  const ran = runInPreview(id, view);
  const after = view.state.doc;
  view.destroy();
  return { scene, selected, ran, before: scene.doc, after };
}

describe("command previews", () => {
  afterEach(() => setLanguage("en"));

  const cases: [id: string, on: string, shows: (after: PMNode) => boolean][] = [
    // id, what the caret or selection is on, what the result must show
    ["mark.bold", "convergent", (a) => JSON.stringify(a.toJSON()).includes('"strong"')],
    ["mark.italic", "convergent", (a) => JSON.stringify(a.toJSON()).includes('"em"')],
    ["case.upper", "convergent", (a) => a.textContent.includes("CONVERGENT")],
    ["case.lower", "CONVERGENT", (a) => a.textContent.includes("Every convergent")],
    ["format.clear", "convergent", (a) => !JSON.stringify(a.toJSON()).includes('"strong"')],
    ["align.center", "", (a) => a.firstChild!.attrs.align === "center"],
    ["align.left", "", (a) => a.firstChild!.attrs.align === "left"],
    ["dir.rtl", "", (a) => a.firstChild!.attrs.dir === "rtl"],
    ["indent.in", "", (a) => a.firstChild!.attrs.indent === 1],
    ["indent.out", "", (a) => a.firstChild!.attrs.indent === 1],
    ["layout.Quote", "", (a) => a.firstChild!.type.name === "blockquote"],
    ["layout.Standard", "", (a) => a.firstChild!.type.name === "paragraph" && a.firstChild!.attrs.layout === "Standard"],
    ["layout.Section", "", (a) => a.firstChild!.type.name === "heading"],
    ["insert.lineBreak", "", (a) => JSON.stringify(a.toJSON()).includes("hard_break")],
    ["table.rowBelow", "", (a) => a.firstChild!.childCount === 4],
    ["table.deleteColumn", "", (a) => a.firstChild!.firstChild!.childCount === 1],
    ["list.label.Alpha", "", (a) => a.firstChild!.attrs.label === "Alpha"],
  ];
  it.each(cases)("%s runs its own command on its sample", (id, selected, shows) => {
    const p = played(id);
    expect(p.selected).toBe(selected);
    expect(p.ran).toBe(true);
    expect(p.after.eq(p.before)).toBe(false);
    expect(shows(p.after)).toBe(true);
  });

  it("takes the longest matching prefix, and has no scene for a command without one", () => {
    expect(commandPreview("mark.bold")?.select).toBe("convergent");
    expect(commandPreview("file.save")).toBeNull();
    expect(commandPreview("markup")).toBeNull();
  });

  it("translates the sample, but keeps the English sentence where the letters or the direction are the point", () => {
    setLanguage("he");
    const bold = commandPreview("mark.bold")!;
    expect(bold.doc.textContent).not.toContain("convergent");
    expect(bold.doc.textContent).toContain(bold.select!);
    expect(commandPreview("case.upper")!.doc.textContent).toContain("Every convergent sequence is bounded.");
    expect(commandPreview("mark.noun")!.select).toBe("convergent");
  });
});
