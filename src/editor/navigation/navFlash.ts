/// The flash of the place a jump or a move landed on: the top-level blocks
/// over a range carry the class `nav-flash` for a moment. Set and cleared by
/// transactions that change no document, so no undo step is made.
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";

/// How long a place stays flashed, in ms.
export const navFlashMs = 1200;

/// What a transaction tells the flash: a range to flash, or null to end it.
type FlashMeta = { from: number; to: number } | null;

interface FlashState {
  readonly decorations: DecorationSet;
  /// Raised with every new flash, so an older flash's timer ends none but its own.
  readonly serial: number;
}

export const navFlashKey = new PluginKey<FlashState>("tessarel-nav-flash");

/// Asks the transaction to flash the top-level blocks over [from, to] of its new document.
export function flashPlace(tr: Transaction, from: number, to: number): Transaction {
  return tr.setMeta(navFlashKey, { from, to } satisfies FlashMeta);
}

function flashed(tr: Transaction, from: number, to: number): DecorationSet {
  const doc = tr.doc;
  const marks: Decoration[] = [];
  doc.forEach((block, pos) => {
    const end = pos + block.nodeSize;
    if (end > from && pos < to) marks.push(Decoration.node(pos, end, { class: "nav-flash" }));
  });
  return DecorationSet.create(doc, marks);
}

/// The plugin: a flash asked for by `flashPlace` ends after `navFlashMs`.
export function navFlashPlugin(ms: number = navFlashMs): Plugin<FlashState> {
  return new Plugin<FlashState>({
    key: navFlashKey,
    state: {
      init: () => ({ decorations: DecorationSet.empty, serial: 0 }),
      apply(tr, value) {
        const meta = tr.getMeta(navFlashKey) as FlashMeta | undefined;
        if (meta === null) return { decorations: DecorationSet.empty, serial: value.serial };
        if (meta) return { decorations: flashed(tr, meta.from, meta.to), serial: value.serial + 1 };
        return tr.docChanged ? { ...value, decorations: value.decorations.map(tr.mapping, tr.doc) } : value;
      },
    },
    props: { decorations: (state) => navFlashKey.getState(state)?.decorations },
    view: (view) => {
      let timer: ReturnType<typeof setTimeout> | null = null;
      let shown = 0;
      const stop = () => {
        if (timer !== null) clearTimeout(timer);
        timer = null;
      };
      return {
        update() {
          const now = navFlashKey.getState(view.state);
          if (!now || now.serial === shown) return;
          shown = now.serial;
          stop();
          timer = setTimeout(() => {
            timer = null;
            const left = navFlashKey.getState(view.state);
            if (!view.isDestroyed && left?.serial === shown && left.decorations !== DecorationSet.empty) {
              view.dispatch(view.state.tr.setMeta(navFlashKey, null).setMeta("addToHistory", false));
            }
          }, ms);
        },
        destroy: stop,
      };
    },
  });
}
