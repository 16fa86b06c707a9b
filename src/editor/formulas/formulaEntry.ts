/// What the document tells a formula when it selects it: where the caret
/// should enter (a one-shot request carried by the selecting transaction),
/// whether the formula was chosen whole, and where the caret stands after
/// leaving a displayed formula forward. Plugin state only, no DOM.
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";

/// Where the caret enters a formula the document selects: its first empty
/// cell, its start or end (mirrored in a formula that reads right to left
/// unless `logical`), or where a click put it. With `orStart`, a formula
/// without an empty cell is entered at its start instead of its end.
export interface EntryRequest {
  at: "slot" | "start" | "end" | "point";
  logical?: boolean;
  orStart?: boolean;
}

/// The entry request of the transaction that made this state, or null.
export const formulaEntryKey = new PluginKey<EntryRequest | null>("formulaEntry");
/// Whether the selected formula was chosen whole (`selectWholeFormula`).
export const formulaChosenKey = new PluginKey<boolean>("formulaChosen");
/// The caret position just after a displayed formula left forward, while the caret stays there.
export const formulaLeftKey = new PluginKey<number | null>("formulaLeft");

/// Leaves an entry request on a transaction that selects a formula.
export function withEntry(tr: Transaction, request: EntryRequest): Transaction {
  return tr.setMeta(formulaEntryKey, request);
}

/// The entry request that came with the state's last transaction.
export function entryRequest(state: EditorState): EntryRequest | null {
  return formulaEntryKey.getState(state) ?? null;
}

/// The state fields behind formula entry, choice and leaving.
export function formulaEntryPlugins(): Plugin[] {
  return [
    new Plugin<EntryRequest | null>({
      key: formulaEntryKey,
      state: { init: () => null, apply: (tr) => (tr.getMeta(formulaEntryKey) as EntryRequest | undefined) ?? null },
    }),
    new Plugin<boolean>({
      key: formulaChosenKey,
      state: {
        init: () => false,
        apply: (tr, chosen) => {
          const meta = tr.getMeta(formulaChosenKey) as boolean | undefined;
          if (meta !== undefined) return meta;
          return chosen && !tr.selectionSet && !tr.docChanged;
        },
      },
    }),
    new Plugin<number | null>({
      key: formulaLeftKey,
      state: {
        init: () => null,
        apply: (tr, at) => {
          const meta = tr.getMeta(formulaLeftKey) as number | null | undefined;
          if (meta !== undefined) return meta;
          if (at === null) return null;
          const mapped = tr.mapping.map(at);
          return tr.selection.empty && tr.selection.head === mapped ? mapped : null;
        },
      },
    }),
  ];
}
