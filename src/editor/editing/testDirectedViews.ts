// Editing views with the direction plugin alone, drawn into the page's
// body, for tests that compare the directions a view wrote with those of a
// fresh drawing. `endDirectedViews` after each test takes them away.
import type { Node as PMNode } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { directionPlugin } from "./directionPlugin";
import { TypingDirection } from "./typingDirection";

const views: EditorView[] = [];

export function drawnDirected(doc: PMNode): EditorView {
  const place = document.createElement("div");
  document.body.append(place);
  const state = EditorState.create({ doc, plugins: [directionPlugin({ now: () => 0, typing: new TypingDirection(), endMarker: false })] });
  const view = new EditorView(place, { state });
  views.push(view);
  return view;
}

export function endDirectedViews(): void {
  for (const v of views.splice(0)) v.destroy();
  document.body.innerHTML = "";
}
