/// The packages LyX loads for a document's modules (its header's
/// `\begin_modules` list): a document's raw LaTeX and preamble use their
/// commands (`\begin{multicols}`, `\setlength{\multicolsep}`) as if loaded.
/// Modules that only add styles, or whose packages come with every export,
/// need none; modules of formats that are not LaTeX bring nothing.
const modulePackages: Readonly<Record<string, string>> = {
  multicol: "multicol",
  customHeadersFooters: "fancyhdr",
  varwidth: "varwidth",
  shapepar: "shapepar",
  initials: "lettrine",
  enumitem: "enumitem",
  pdfcomment: "pdfcomment",
  pdfform: "hyperref",
  tcolorbox: "tcolorbox",
  sectionbox: "sectionbox",
  paralist: "paralist",
  algorithm2e: "algorithm2e",
  bicaption: "bicaption",
  braille: "braille",
};

/** The `\usepackage` lines for a document's modules, one a line, in the modules' order. */
export function modulePackageLines(modules: readonly string[]): string[] {
  const lines: string[] = [];
  for (const m of modules) {
    const name = modulePackages[m.trim()];
    const line = name ? `\\usepackage{${name}}` : null;
    if (line && !lines.includes(line)) lines.push(line);
  }
  return lines;
}
