/// Shortcuts in the text drawn as the keys that run their function here:
/// the user's own binding first, else the built-in one; the function's name
/// when no key runs it.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import type { NodeView } from "prosemirror-view";
import { pageBindings } from "../commands/pageKeys";
import { t } from "../language/uiLanguage";
import { namedView } from "../document/nodeViewRegistry";

/// The keys shown for a function text: those bound to the whole text, else
/// to its function (the first word); null when none runs it.
export function keysOfFunction(command: string, bindings = pageBindings()): string | null {
  const whole = bindings.keysForCommand(command);
  if (whole) return whole;
  const name = command.trim().split(/\s+/)[0] ?? "";
  return name ? bindings.keysForName(name) || null : null;
}

class ShortcutView implements NodeView {
  readonly dom: HTMLElement;
  constructor(node: PMNode, doc: Document) {
    this.dom = doc.createElement("kbd");
    this.dom.className = "doc-shortcut";
    this.dom.contentEditable = "false";
    this.dom.dir = "ltr";
    this.draw(node);
  }

  draw(node: PMNode): void {
    const command = String(node.attrs.command);
    const keys = keysOfFunction(command);
    this.dom.dataset.command = command;
    this.dom.textContent = keys ?? command;
    this.dom.title = keys ? command : t("No key runs {command} here.", { command });
  }

  update(node: PMNode): boolean {
    if (node.type.name !== "shortcut") return false;
    this.draw(node);
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/// The plugin that draws shortcuts as their keys.
export function shortcutKeysPlugin(): Plugin {
  return new Plugin({
    key: new PluginKey("shortcut keys"),
    props: {
      nodeViews: { shortcut: namedView("shortcut", (node, view) => new ShortcutView(node, view.dom.ownerDocument)) },
    },
  });
}
