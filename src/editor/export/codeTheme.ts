/// The colours programs are printed in: the document's code theme (a
/// preset or the writer's own seven colours) as listings settings, and
/// the colours a program's head mixes from it.
export const codeParts = ["background", "text", "keyword", "command", "string", "number", "comment"] as const;
export type CodeColours = Record<(typeof codeParts)[number], string>;

const presets: Readonly<Record<string, readonly string[]>> = {
  github: ["#f6f8fa", "#24292f", "#cf222e", "#8250df", "#0a3069", "#0550ae", "#6e7781"],
  solarized: ["#fdf6e3", "#586e75", "#859900", "#268bd2", "#2aa198", "#d33682", "#93a1a1"],
  onedark: ["#282c34", "#abb2bf", "#c678dd", "#61afef", "#98c379", "#d19a66", "#7f848e"],
  monokai: ["#272822", "#f8f8f2", "#f92672", "#66d9ef", "#e6db74", "#ae81ff", "#88846f"],
};

/// The colours tokens take when the document has no theme (background and
/// text then follow the page).
const defaultTokens = { keyword: "#8b5cf6", command: "#2563eb", string: "#059669", number: "#b45309", comment: "#6b7280" };

const hex = /^#[0-9a-fA-F]{6}$/;

/// The seven colours of a document's theme, or null for the default
/// colours (no theme, an unknown preset, or custom colours not all given).
export function themeColours(theme: unknown): CodeColours | null {
  if (!theme || typeof theme !== "object") return null;
  const t = theme as { preset?: unknown; colors?: Record<string, unknown> };
  if (t.preset === "custom") {
    const c = t.colors;
    if (!c || !codeParts.every((p) => typeof c[p] === "string" && hex.test(c[p] as string))) return null;
    return Object.fromEntries(codeParts.map((p) => [p, (c[p] as string).toLowerCase()])) as CodeColours;
  }
  const row = typeof t.preset === "string" ? presets[t.preset] : undefined;
  return row ? (Object.fromEntries(codeParts.map((p, i) => [p, row[i]])) as CodeColours) : null;
}

/// `\color[HTML]{…}` of a colour.
export const htmlColour = (c: string) => `\\color[HTML]{${c.slice(1).toUpperCase()}}`;

/// `share` (0 to 1) of colour `a` over colour `b`, as "#" and six hex digits.
export function mixColours(a: string, share: number, b: string): string {
  const at = (c: string, i: number) => parseInt(c.slice(1 + 2 * i, 3 + 2 * i), 16);
  return "#" + [0, 1, 2].map((i) => Math.round(at(a, i) * share + at(b, i) * (1 - share)).toString(16).padStart(2, "0")).join("");
}

/// The preamble lines of the program colours (xcolor, which they need,
/// every export loads).
export function codeThemeListings(colours: CodeColours | null): string[] {
  const tokens = colours ?? defaultTokens;
  const styles = `keywordstyle=\\bfseries${htmlColour(tokens.keyword)},commentstyle=\\itshape${htmlColour(tokens.comment)},stringstyle=${htmlColour(tokens.string)},texcsstyle=${htmlColour(tokens.command)}}`;
  if (!colours) return ["\\lstloadaspects{tex}", `\\lstset{${styles}`];
  return [
    "\\lstloadaspects{tex}",
    `\\lstset{backgroundcolor=${htmlColour(colours.background)},basicstyle=\\ttfamily\\small${htmlColour(colours.text)},xleftmargin=0.45em,xrightmargin=0.45em,framexleftmargin=0.45em,framexrightmargin=0.45em,`,
    `  ${styles}`,
  ];
}
