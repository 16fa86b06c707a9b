/// The plugin that draws insets and fields through their node views, and
/// keeps the fields' clock running while the view lives.
import { Plugin, PluginKey } from "prosemirror-state";
import type { EditorView, NodeView, NodeViewConstructor } from "prosemirror-view";
import { FieldClock, onFieldsFileName, pageClockHost, type FieldClockHost } from "./fields";
import { FieldView, InsetView } from "./insetView";
import { namedView } from "../document/nodeViewRegistry";

export const insetsKey = new PluginKey("tessarel-insets");

/// The field views of each editor view, so the clock can redraw them.
const fieldViews = new WeakMap<EditorView, Set<FieldView>>();

/// Draws insets (footnotes, margin notes, raw LaTeX, branches; greyed notes
/// come through the notes' own view, which draws them as insets)
/// and fields; `clock` stands in for the page's own time in tests.
export function insetsPlugin(clock?: (win: Window) => FieldClockHost): Plugin {
  const inset: NodeViewConstructor = namedView("inset", (node, view, getPos, decorations) => new InsetView(node, view, getPos, decorations));
  return new Plugin({
    key: insetsKey,
    props: {
      nodeViews: {
        footnote: inset,
        marginal: inset,
        ert: inset,
        branch: inset,
        field: namedView("field", (node, view) => {
          const win = view.dom.ownerDocument.defaultView;
          const made = new FieldView(node, view, () => (win && clock ? clock(win).now() : new Date()));
          let set = fieldViews.get(view);
          if (!set) fieldViews.set(view, (set = new Set()));
          set.add(made);
          const destroy = () => set!.delete(made);
          return Object.assign(made, { destroy });
        }),
      },
    },
    view(view) {
      const win = view.dom.ownerDocument.defaultView;
      const redraw = (kinds: ReadonlySet<string>) => {
        for (const f of fieldViews.get(view) ?? []) if (kinds.has(f.kind)) f.redraw();
      };
      const ticker = win ? new FieldClock((clock ?? pageClockHost)(win), redraw) : null;
      ticker?.start();
      const stopNames = onFieldsFileName(view, () => redraw(new Set(["filename"])));
      return {
        destroy() {
          stopNames();
          ticker?.stop();
          fieldViews.delete(view);
        },
      };
    },
  });
}
