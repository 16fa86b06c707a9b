/// Whether the link bar is asking for an address (`tessarel-link-bar`);
/// any change of the document ends the asking.
import { Plugin, PluginKey, type Command } from "prosemirror-state";

/// The link bar's state.
export interface LinkBarState {
  readonly asking: boolean;
}

/// The link bar plugin's key.
export const linkBarKey = new PluginKey<LinkBarState>("tessarel-link-bar");

/// The link bar plugin: set `{asking}` with its key's meta.
export function linkBarPlugin(): Plugin<LinkBarState> {
  return new Plugin<LinkBarState>({
    key: linkBarKey,
    state: {
      init: () => ({ asking: false }),
      apply: (tr, old) => {
        const meta = tr.getMeta(linkBarKey) as LinkBarState | undefined;
        if (meta) return meta;
        return tr.docChanged && old.asking ? { asking: false } : old;
      },
    },
  });
}

/// Asks for a link's address (`askForLink`, Shift-Mod-k).
export const askForLink: Command = (state, dispatch) => {
  if (!linkBarKey.getState(state)) return false;
  if (dispatch) dispatch(state.tr.setMeta(linkBarKey, { asking: true }).setMeta("addToHistory", false));
  return true;
};

/// Ends the asking without a change.
export const stopAsking: Command = (state, dispatch) => {
  if (!linkBarKey.getState(state)?.asking) return false;
  if (dispatch) dispatch(state.tr.setMeta(linkBarKey, { asking: false }).setMeta("addToHistory", false));
  return true;
};
