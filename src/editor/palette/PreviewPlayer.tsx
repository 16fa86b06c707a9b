/// The preview of a command: its sample in a read-only editor, played in a
/// loop (rest, the caret or selection, the press, the result), the command
/// run by its own registry row on the sample. While motion is reduced the
/// result is shown once, without the loop.
import { useEffect, useRef, useState } from "react";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, Plugin, PluginKey, type Command } from "prosemirror-state";
import { Decoration, DecorationSet, EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { changeCase, clearFormatting, toggleMarkCommand } from "../formatting";
import type { EditorOperations } from "../provider/EditorProvider";
import { motionAllowed } from "../ui/motion";
import { citationsPlugin, countersPlugin } from "../editing/numberingPlugins";
import { macrosPlugin } from "../macros/macrosPlugin";
import type { RegistryHost, RunContext } from "./item";
import { commandPreview, previewTimings, sceneSelection, type DocumentScene } from "./previews";
import { rowOfId } from "./registry";
import "./preview.css";

/// The preview's size against the document's.
export const PREVIEW_SCALE = 0.74;

export type PreviewPhase = "rest" | "caret" | "press" | "result";

/// Draws the caret and the selection of a view that never has the focus,
/// while the scene shows them (the plugin's state, set by a transaction's meta).
const selectionShown = new PluginKey<boolean>("previewSelection");
const shownSelection = new Plugin<boolean>({
  key: selectionShown,
  state: {
    init: () => false,
    apply: (tr, shown) => (tr.getMeta(selectionShown) as boolean | undefined) ?? shown,
  },
  props: {
    decorations(state) {
      if (!selectionShown.getState(state)) return null;
      const sel = state.selection;
      if (sel.empty) {
        return DecorationSet.create(state.doc, [Decoration.widget(sel.from, () => {
          const caret = document.createElement("span");
          caret.className = "preview-caret";
          return caret;
        })]);
      }
      return DecorationSet.create(state.doc, [Decoration.inline(sel.from, sel.to, { class: "preview-selection" })]);
    },
  },
});

/// A host for running rows against the preview: it has no window to act on.
const previewHost: RegistryHost = {
  editor: null,
  newDoc: () => {},
  openPath: () => {},
  recent: [],
  openRecent: () => {},
  keyAction: () => false,
  zoom: () => {},
};

/// The operations a row may use on the preview's sample: the commands that
/// change text and blocks, applied to the preview's own state.
function previewOperations(view: EditorView): EditorOperations {
  const run = (command: Command) => command(view.state, view.dispatch, view);
  const ops = {
    view,
    get core() {
      return { state: view.state };
    },
    readOnly: false,
    run,
    toggleMark: (mark: string) => {
      const type = schema.marks[mark];
      return type ? run(toggleMarkCommand(type)) : false;
    },
    changeCase: (how: Parameters<typeof changeCase>[0]) => run(changeCase(how)),
    clearFormatting: () => run(clearFormatting),
  };
  return ops as unknown as EditorOperations;
}

/// Applies the command with `id` to the view's state; answers whether it ran.
export function runInPreview(id: string, view: EditorView): boolean {
  const c: RunContext = { host: previewHost, ops: previewOperations(view) };
  const row = rowOfId(id, c);
  if (!row?.run || row.waits) return false;
  try {
    return row.run(c);
  } catch {
    return false;
  }
}

/// A read-only preview's state of `doc`: only the numbering, macros and
/// citation plugins, so that numbers and references read as in a document.
export function previewState(doc: PMNode): EditorState {
  return EditorState.create({ schema, doc, plugins: [countersPlugin(), macrosPlugin(undefined, { copyIn: false }), citationsPlugin()] });
}

/// The scene's sample as a fresh state, with its caret and selection drawn.
function sceneState(scene: DocumentScene): EditorState {
  const state = previewState(scene.doc);
  return state.reconfigure({ plugins: [...state.plugins, shownSelection] });
}

/// The preview of the command with `id`, at `scale` of the document (its
/// zoom level), or nothing when the command has no scene.
export function PreviewPlayer({ id, scale = 1 }: { id: string; scale?: number }) {
  const holder = useRef<HTMLDivElement>(null);
  const [phase, setPhase] = useState<PreviewPhase>("rest");
  const scene = commandPreview(id);
  useEffect(() => {
    const el = holder.current;
    if (!el || !scene) return;
    const view = new EditorView(el, {
      state: sceneState(scene),
      editable: () => false,
      dispatchTransaction: (tr) => view.updateState(view.state.apply(tr)),
    });
    const show = (shown: boolean) => view.dispatch(view.state.tr.setMeta(selectionShown, shown));
    const place = () => view.updateState(sceneSelection(view.state, scene));
    let timer = 0;
    const later = (ms: number, f: () => void) => {
      timer = window.setTimeout(f, ms);
    };
    if (!motionAllowed()) {
      place();
      runInPreview(id, view);
      setPhase("result");
    } else {
      const { rest, caret, press, result } = previewTimings;
      const play = () => {
        view.updateState(sceneState(scene));
        setPhase("rest");
        later(rest, () => {
          place();
          show(true);
          setPhase("caret");
          later(caret, () => {
            setPhase("press");
            later(press, () => {
              runInPreview(id, view);
              setPhase("result");
              later(result, play);
            });
          });
        });
      };
      play();
    }
    return () => {
      window.clearTimeout(timer);
      view.destroy();
    };
    // The scene is made afresh from the id at each render: the id decides it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);
  if (!scene) return null;
  return (
    <div className="command-preview" data-phase={phase} aria-hidden="true">
      {/* Laid out wider by as much as it is scaled down, so it fills the pane's width. */}
      <div className="command-preview-sample" ref={holder} style={{ transform: `scale(${PREVIEW_SCALE * scale})`, width: `${100 / (PREVIEW_SCALE * scale)}%` }} />
    </div>
  );
}
