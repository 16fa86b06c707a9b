// Finds control classes whose base selector (the class alone) heads more
// than one top-level rule of a style sheet: such a class would have two
// looks, the later one silently winning.

/** The top-level rules of `css` (outside @media and other at-rules): their selector lists. */
export function topLevelSelectors(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const out = [];
  let depth = 0;
  let start = 0;
  let atDepth = []; // depths at which an at-rule block opened
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"' || c === "'") {
      const end = text.indexOf(c, i + 1);
      i = end < 0 ? text.length : end;
      continue;
    }
    if (c === "{") {
      const head = text.slice(start, i).trim();
      if (head.startsWith("@")) atDepth.push(depth);
      else if (depth === 0) out.push(head);
      depth++;
      start = i + 1;
    } else if (c === "}") {
      depth--;
      if (atDepth.length && atDepth[atDepth.length - 1] === depth) atDepth.pop();
      start = i + 1;
    } else if (c === ";" && depth === 0) start = i + 1;
  }
  return out;
}

/** The selectors of a selector list, split only at its own commas (never at
 *  those inside :is(), :where() or :not()). */
function topLevelParts(list) {
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < list.length; i++) {
    if (list[i] === "(") depth++;
    else if (list[i] === ")") depth--;
    else if (list[i] === "," && depth === 0) {
      parts.push(list.slice(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(list.slice(start).trim());
  return parts;
}

/** {className: count} for each class of `classes` whose bare selector heads more than one rule. */
export function repeatedBaseRules(css, classes) {
  const counts = new Map(classes.map((c) => [c, 0]));
  for (const head of topLevelSelectors(css)) {
    for (const sel of topLevelParts(head)) {
      const m = /^\.([A-Za-z0-9_-]+)$/.exec(sel);
      if (m && counts.has(m[1])) counts.set(m[1], counts.get(m[1]) + 1);
    }
  }
  return Object.fromEntries([...counts].filter(([, n]) => n > 1));
}

/** The control classes that have one look each. */
export const CONTROL_CLASSES = [
  "ui-btn", "settings-btn", "settings-action", "settings-link", "ui-chip", "ui-card", "ui-field", "ui-check",
  "ui-switch", "seg", "seg-btn", "seg-pill", "menu-choice", "ui-dropdown", "tb-dropdown-trigger", "picker-trigger",
  "ui-menu-button", "ui-size", "ui-select", "tb-dropdown-menu", "ui-menu", "context-menu", "picker-menu",
  "tb-dropdown-item", "ui-menu-item", "deck", "deck-card", "modal-card", "modal-overlay",
];
