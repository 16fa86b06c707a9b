/// Branches: text that prints only while its branch is switched on. A
/// branch is off when its trimmed name is in the document's `branchesOff`;
/// the plugin `tessarel-branches` draws each branch on or off.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type Command, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import { readSettings } from "../document/settings";
import { schema } from "../document/schema";
import { changeTouches } from "../document/changeTouches";

/// Whether the branch `name` is switched off by the list `off`.
export function branchIsOff(name: string, off: readonly string[]): boolean {
  const trimmed = name.trim();
  return off.some((o) => o.trim() === trimmed);
}

/// The names of the document's branches, trimmed, in order of first appearance.
export function branchNames(doc: PMNode): string[] {
  const names: string[] = [];
  doc.descendants((node) => {
    if (node.type === schema.nodes.branch) {
      const name = String(node.attrs.name).trim();
      if (!names.includes(name)) names.push(name);
    }
    return true;
  });
  return names;
}

/// Switches the branch `name` off when it is on, on when it is off.
export function toggleBranch(name: string): Command {
  return (state, dispatch) => {
    const trimmed = name.trim();
    if (!trimmed) return false;
    const off = readSettings(state.doc.attrs).branchesOff;
    const next = branchIsOff(trimmed, off) ? off.filter((o) => o.trim() !== trimmed) : [...off, trimmed];
    if (dispatch) dispatch(state.tr.setDocAttribute("branchesOff", next));
    return true;
  };
}

/// Renames every branch called `from` to `to`, and its entry in
/// `branchesOff`, so a branch switched off stays off under its new name.
/// Does nothing when either name is empty or they are the same.
export function renameBranch(from: string, to: string): Command {
  return (state, dispatch) => {
    const old = from.trim();
    const name = to.trim();
    if (!old || !name || old === name) return false;
    const tr = state.tr;
    state.doc.descendants((node, pos) => {
      if (node.type === schema.nodes.branch && String(node.attrs.name).trim() === old) tr.setNodeAttribute(pos, "name", name);
      return true;
    });
    const off = readSettings(state.doc.attrs).branchesOff;
    if (branchIsOff(old, off)) {
      const renamed = off.map((o) => (o.trim() === old ? name : o));
      tr.setDocAttribute("branchesOff", renamed.filter((o, i) => renamed.indexOf(o) === i));
    }
    if (!tr.docChanged) return false;
    if (dispatch) dispatch(tr);
    return true;
  };
}

/// The branch that holds the caret: its position and name, or null.
export function branchAt(state: EditorState): { pos: number; name: string } | null {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === schema.nodes.branch) return { pos: $from.before(d), name: String(node.attrs.name) };
  }
  return null;
}

const isBranch = (node: PMNode) => node.type === schema.nodes.branch;

/// Each branch's decoration: `branch-on` or `branch-off`.
export function branchDecorations(doc: PMNode): DecorationSet {
  const off = readSettings(doc.attrs).branchesOff;
  const found: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type === schema.nodes.branch) {
      found.push(Decoration.node(pos, pos + node.nodeSize, { class: branchIsOff(String(node.attrs.name), off) ? "branch-off" : "branch-on" }));
    }
    return true;
  });
  return DecorationSet.create(doc, found);
}

export const branchesKey = new PluginKey<DecorationSet>("tessarel-branches");

/// The plugin that draws branches on or off, recomputed when the document changes.
export function branchesPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: branchesKey,
    state: {
      init: (_config, state) => branchDecorations(state.doc),
      // A change whose blocks hold no branch, before or after it, moves the
      // decorations along; the settings (which branches are off) are the
      // document's attributes, whose change always counts again.
      apply: (tr, old) => (!tr.docChanged ? old : changeTouches(tr, isBranch, { beside: false }) ? branchDecorations(tr.doc) : old.map(tr.mapping, tr.doc)),
    },
    props: { decorations: (state) => branchesKey.getState(state) },
  });
}
