// Reading pieces of LaTeX source shared by the tools that collect formulas
// from real documents.

/// The braced group starting at `open`, without its braces, and the index
/// after it; null when it does not close.
export function group(s, open) {
  let depth = 0;
  for (let i = open; i < s.length; i++) {
    if (s[i] === "\\") { i++; continue; }
    if (s[i] === "{") depth++;
    else if (s[i] === "}" && --depth === 0) return [s.slice(open + 1, i), i + 1];
  }
  return null;
}

/// \newcommand{\name}[n]{body} and its relatives, as a renderer macro map.
export function newcommandMacros(text) {
  const macros = {};
  const re = /\\(?:re)?newcommand\*?\s*\{?\\([A-Za-z]+)\}?\s*(?:\[(\d)\])?\s*(?:\[[^\]]*\])?\s*\{/g;
  for (const m of text.matchAll(re)) {
    const g = group(text, m.index + m[0].length - 1);
    if (g) macros["\\" + m[1]] = g[0];
  }
  return macros;
}
