// Every node type of the schema is in the one table of what draws it, and
// the editor's plugins draw each as the table says: the first plugin that
// offers a view for a type draws it (as ProseMirror takes the first), and a
// type the table leaves to its `toDOM` gets no view from any plugin.
import { describe, expect, it } from "vitest";
import type { NodeViewConstructor } from "prosemirror-view";
import { schema } from "../document/schema";
import { byToDOM, nodeViewRegistry, viewNameOf } from "../document/nodeViewRegistry";
import { editorPlugins } from "./editorState";

/// The node views the editor's plugins give, each type's from the first plugin that offers one.
function editorViews(): Map<string, NodeViewConstructor> {
  const views = new Map<string, NodeViewConstructor>();
  for (const plugin of editorPlugins()) {
    const offered = plugin.props.nodeViews ?? {};
    for (const [type, make] of Object.entries(offered)) if (!views.has(type)) views.set(type, make);
  }
  return views;
}

describe("the node-view registry", () => {
  const views = editorViews();

  it.each(Object.keys(schema.nodes))("names what draws %s, and the editor draws it so", (type) => {
    expect(nodeViewRegistry, `no entry for the node type ${type}`).toHaveProperty(type);
    const make = views.get(type);
    const drawnBy = make ? viewNameOf(make) ?? "a view that carries no name" : byToDOM;
    expect(drawnBy).toBe(nodeViewRegistry[type]);
  });

  it("names only node types of the schema, and every view the plugins give is for one of them", () => {
    const types = new Set(Object.keys(schema.nodes));
    expect(Object.keys(nodeViewRegistry).filter((t) => !types.has(t))).toEqual([]);
    expect([...views.keys()].filter((t) => !types.has(t))).toEqual([]);
  });
});
