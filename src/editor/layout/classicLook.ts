/// The classic look: a preference of the user (not of the document) that
/// shows formula colours, spaces and hard line breaks as a classic LaTeX
/// front end did. Kept in web storage as `tessarel.classicLook`, JSON
/// {mathColor, spaces, breaks}; all off by default and when unreadable.
/// The marks it shows are decorations: the document never changes.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";

export const classicLookKey = "tessarel.classicLook";
export const classicLookEvent = "tessarel-classic-look";

export interface ClassicLook {
  mathColor: boolean;
  spaces: boolean;
  breaks: boolean;
}

const options = ["mathColor", "spaces", "breaks"] as const;
const allOff: ClassicLook = { mathColor: false, spaces: false, breaks: false };

/// The classic look as stored; each option true only when stored as true.
export function readClassicLook(storage: Pick<Storage, "getItem"> | null = pageStorage()): ClassicLook {
  try {
    const v: unknown = JSON.parse(storage?.getItem(classicLookKey) ?? "null");
    if (!v || typeof v !== "object" || Array.isArray(v)) return { ...allOff };
    const o = v as Record<string, unknown>;
    return { mathColor: o.mathColor === true, spaces: o.spaces === true, breaks: o.breaks === true };
  } catch {
    return { ...allOff };
  }
}

function pageStorage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

/// Puts the classes of the look on the page's root.
export function applyClassicLook(look: ClassicLook, root: HTMLElement = document.documentElement): void {
  root.classList.toggle("classic-math-color", look.mathColor);
  root.classList.toggle("classic-spaces", look.spaces);
  root.classList.toggle("classic-breaks", look.breaks);
}

/// Merges the given options into the stored ones, stores and applies them,
/// and tells the window; answers the look now in force.
export function changeClassicLook(change: Partial<ClassicLook>): ClassicLook {
  const storage = pageStorage();
  const look = { ...readClassicLook(storage) };
  for (const name of options) if (typeof change[name] === "boolean") look[name] = change[name];
  try {
    storage?.setItem(classicLookKey, JSON.stringify(look));
  } catch {
    // Without storage the look holds for this window only.
  }
  applyClassicLook(look);
  window.dispatchEvent(new CustomEvent<ClassicLook>(classicLookEvent, { detail: look }));
  return look;
}

/// Calls `listener` with the look each time it changes; answers the undo.
export function onClassicLook(listener: (look: ClassicLook) => void): () => void {
  const heard = (e: Event) => listener((e as CustomEvent<ClassicLook>).detail ?? readClassicLook());
  window.addEventListener(classicLookEvent, heard);
  return () => window.removeEventListener(classicLookEvent, heard);
}

const breaksKey = new PluginKey<{ on: boolean; marks: DecorationSet }>("classicBreaks");

function breakMarks(state: EditorState): DecorationSet {
  const marks: Decoration[] = [];
  state.doc.descendants((node, pos) => {
    if (node.type.name !== "hard_break") return true;
    marks.push(Decoration.widget(pos, breakMark, { side: -1, key: "classic-break", ignoreSelection: true }));
    return false;
  });
  return DecorationSet.create(state.doc, marks);
}

function breakMark(): HTMLElement {
  const mark = document.createElement("span");
  mark.className = "classic-break";
  mark.setAttribute("contenteditable", "false");
  mark.setAttribute("aria-hidden", "true");
  return mark;
}

/// A mark before every hard line break while the classic look's `breaks`
/// is on. Told of a change by the window event, it sends a transaction
/// that changes nothing in the document and is kept out of the history.
export function classicBreaksPlugin(): Plugin {
  return new Plugin({
    key: breaksKey,
    state: {
      init: (_config, state) => {
        const on = typeof window !== "undefined" && readClassicLook().breaks;
        return { on, marks: on ? breakMarks(state) : DecorationSet.empty };
      },
      apply: (tr, prev, _old, state) => {
        const told = tr.getMeta(breaksKey) as boolean | undefined;
        const on = told ?? prev.on;
        if (!on) return prev.on ? { on, marks: DecorationSet.empty } : prev;
        if (told !== undefined && !prev.on) return { on, marks: breakMarks(state) };
        return tr.docChanged ? { on, marks: breakMarks(state) } : prev;
      },
    },
    props: { decorations: (state) => breaksKey.getState(state)?.marks ?? DecorationSet.empty },
    view: (view) => {
      applyClassicLook(readClassicLook());
      const stop = onClassicLook((look) => {
        if (breaksKey.getState(view.state)?.on === look.breaks) return;
        view.dispatch(view.state.tr.setMeta(breaksKey, look.breaks).setMeta("addToHistory", false));
      });
      return { destroy: stop };
    },
  });
}
