/// Programs as LaTeX listings: code blocks and program floats, with their
/// language, numbered lines, size and head; the code text kept as it is
/// (a literal `\end{lstlisting}` inside cannot end the listing); programs
/// narrower than the text gathered side by side in rows.
import type { Node as PMNode } from "prosemirror-model";
import { normaliseCodeHead, readCodeWidth } from "../document/schema";
import { escapeLatex, labelKey, wrapScripts } from "./escape";
import { mathToLatex } from "./math";
import { captionLanguage, captionLine, captionParts, floatCaptioned, labelOf } from "./captions";
import { htmlColour, mixColours, themeColours, type CodeColours } from "./codeTheme";
import type { Pass } from "./pass";

/// The listings package's name for each code language; a language it does
/// not know is set as plain text.
const listingsNames: Readonly<Record<string, string>> = {
  pseudocode: "Pseudocode", python: "Python", c: "C", cpp: "C++", java: "Java", haskell: "Haskell", matlab: "Matlab", latex: "[LaTeX]TeX",
};

/// The pseudocode keywords, for the language the preamble defines.
export const pseudocodeKeywords = ["for", "while", "do", "if", "then", "else", "end", "return", "function", "procedure", "repeat", "until", "to", "downto", "and", "or", "not"];

const namedSizes = new Set(["tiny", "scriptsize", "footnotesize", "small", "normalsize", "large"]);

/// The code of a program as the listing takes it: formulas and runs of
/// Hebrew or Arabic set through the escape to LaTeX, and the text that
/// would end the listing or open an escape written so that it prints.
export function codeText(code: PMNode): string {
  let out = "";
  code.forEach((child) => {
    if (child.type.name === "math_inline") {
      const tex = mathToLatex(String(child.attrs.tex ?? ""), false).trim();
      if (tex) out += `(*@$${tex}$@*)`;
      return;
    }
    let text = child.text ?? "";
    text = text.replace(/\(\*@/g, "\u0000open\u0000").replace(/\\end\{lstlisting\}/g, "\u0000end\u0000");
    // Runs of right-to-left letters go out to LaTeX, in their language.
    text = wrapScripts(text).replace(/\\text(hebrew|arabic)\{([^}]*)\}/g, (_, lang: string, run: string) => `(*@\\text${lang}{${escapeLatex(run)}}@*)`);
    out += text.replace(/\u0000open\u0000/g, "(*@\\texttt{(*@}@*)").replace(/\u0000end\u0000/g, "(*@\\textbackslash end\\{lstlisting\\}@*)");
  });
  return out;
}

/// The colours of the document's code theme, or null for the default ones.
const coloursOf = (pass: Pass): CodeColours | null => themeColours(pass.settings.codeTheme);

/// The listing options of step one: language, numbered lines, size (in
/// the theme's text colour, which a size of its own would otherwise lose).
function commonOptions(code: PMNode, colours: CodeColours | null): string[] {
  const a = code.attrs;
  const options: string[] = [];
  const name = listingsNames[String(a.lang)];
  if (name) options.push(`language={${name}}`);
  if (a.numbered === true) options.push("numbers=left,numberstyle=\\tiny\\color{gray},numbersep=8pt");
  const ink = colours ? htmlColour(colours.text) : "";
  const pt = pointSize(code);
  const size = typeof a.size === "string" ? a.size : "";
  if (pt) options.push(`basicstyle={\\ttfamily${fontSize(pt)}${ink}}`);
  else if (namedSizes.has(size === "normal" ? "normalsize" : size)) options.push(`basicstyle={\\ttfamily\\${size === "normal" ? "normalsize" : size}${ink}}`);
  return options;
}

/// A program's size in points, when it is given so.
function pointSize(code: PMNode): number | null {
  const pt = /^(\d+(?:\.\d+)?)pt$/.exec(typeof code.attrs.size === "string" ? code.attrs.size : "");
  return pt ? Number(pt[1]) : null;
}

const round2 = (n: number) => Math.round(n * 100) / 100;
const fontSize = (pt: number) => `\\fontsize{${round2(pt)}pt}{${round2(pt * 1.2)}pt}\\selectfont`;

/// A program's head: its title in bold (on its own colour when it has
/// one) and its note, above the listing, in the theme's colours; on the
/// theme's background when it has one.
function headOf(code: PMNode, width: string, colours: CodeColours | null): string {
  const head = normaliseCodeHead(code.attrs.head);
  if (!head) return "";
  const pt = pointSize(code);
  const text = colours?.text ?? "#000000";
  const ground = colours?.background ?? "#ffffff";
  const lines: string[] = [];
  if (head.title) {
    const title = `\\strut{${pt ? fontSize(pt * 1.1) : ""}\\textbf{${wrapScripts(escapeLatex(head.title))}}}`;
    lines.push(head.color ? `\\colorbox[HTML]{${head.color.slice(1).toUpperCase()}}{${title}}` : title);
  }
  if (head.note) lines.push(`{${pt ? fontSize(pt * 1.05) : "\\small"}${htmlColour(mixColours(text, 0.82, ground))}${wrapScripts(escapeLatex(head.note))}}`);
  const body = `${colours ? htmlColour(text) : ""}${lines.join("\\\\")}\\vspace{0.3em}\\par{${htmlColour(mixColours(text, 0.2, ground))}\\hrule}`;
  const box = colours
    ? `\\colorbox[HTML]{${colours.background.slice(1).toUpperCase()}}{\\parbox{\\dimexpr${width}-2\\fboxsep\\relax}{${body}}}`
    : `\\parbox{${width}}{${body}}`;
  return `\\noindent${box}\\par\\nopagebreak\\nointerlineskip\n`;
}

/// A program's share of the line, 10 to 99, or null for the whole line.
export function programWidth(node: PMNode): number | null {
  const code = node.type.name === "code_float" ? node.lastChild : node;
  return code ? readCodeWidth(code.attrs.width) : null;
}

/// Whether the block is a program (a code block or a listing float).
export const isProgram = (node: PMNode) => node.type.name === "code_block" || (node.type.name === "code_float" && node.attrs.kind !== "algorithm");

function listing(code: PMNode, options: string[]): string {
  const all = ["escapeinside={(*@}{@*)}", ...options];
  return `\\begin{lstlisting}[${all.join(",")}]\n${codeText(code)}\n\\end{lstlisting}`;
}

/// A program in English, whatever the document's language: its code
/// reads left to right.
const inEnglish = (text: string, pass: Pass) => (pass.rtl ? `\\begin{english}\n${text}\n\\end{english}` : text);

/// A code block or a program float. `inRow` when it stands in a row of
/// programs side by side, where its minipage gives its width.
export function programToLatex(node: PMNode, caption: string, pass: Pass, inRow = false): string {
  pass.needs.add("listings");
  const float = node.type.name === "code_float" ? node : null;
  const code = float ? node.lastChild! : node;
  if (!float && code.attrs.lang === "algorithm2e") {
    pass.needs.add("algorithm2e");
    return `\\begin{algorithm}[H]\n${code.textContent}\n\\end{algorithm}`;
  }
  const width = inRow ? null : programWidth(node);
  const colours = coloursOf(pass);
  const options = commonOptions(code, colours);
  const head = headOf(code, "\\linewidth", colours);
  if ((head && colours) || inRow) options.push("aboveskip=0pt");
  if (width !== null && !float) {
    const margin = `${Math.round((1 - width / 100) * 10000) / 10000}\\linewidth`;
    // The theme's background reaches 0.45em past the text on each side.
    options.push(colours ? `xrightmargin={\\dimexpr${margin}+0.45em\\relax}` : `xrightmargin=${margin}`);
  }
  if (!float) return inEnglish(`\\par\n${head}${listing(code, options)}`, pass);

  // A listing float: its caption in the options, or above the listing when
  // it has a head or reads in another language than English.
  const lang = captionLanguage(float, pass);
  const own = typeof float.attrs.captionName === "string" && float.attrs.captionName.trim() ? float.attrs.captionName.trim() : null;
  const captioned = floatCaptioned(float) && caption !== "";
  const label = typeof float.attrs.label === "string" && float.attrs.label ? labelKey(float.attrs.label) : "";
  let above = "";
  if (captioned && (head || lang !== "english")) {
    const line = float.attrs.numbered !== false
      ? `\\captionof{lstlisting}{${caption}}${label ? `\\label{${label}}` : ""}`
      : `\\captionsetup{list=no}\\captionof*{lstlisting}{${caption}}`;
    above = (lang !== "english" ? `\\selectlanguage{${lang}}${line}\\selectlanguage{english}` : line) + "\\nopagebreak\n";
  } else if (float.attrs.numbered !== false) {
    options.push(`caption={${caption || "\\relax"}}`);
    if (label) options.push(`label={${label}}`);
  } else options.push(`title={${caption || "\\relax"}}`);
  if (inRow && !above && captioned) options.push("abovecaptionskip=0pt");
  if (width !== null && !pass.rtl) options.push(`linewidth=${width / 100}\\linewidth`);
  let out = `\\par\n${above}${head}${listing(code, options)}`;
  if (inRow || width !== null || lang !== "english") out = `\\captionsetup[lstlisting]{justification=${lang === "english" ? "raggedright" : "raggedleft"},singlelinecheck=false}\n${out}`;
  if (own) out = `{\\renewcommand{\\lstlistingname}{${escapeLatex(own)}}${out}}`;
  if (width !== null && pass.rtl && !inRow) return `\\begin{english}\n\\noindent\\hfill\\begin{minipage}[t]{${width / 100}\\linewidth}\n${out}\n\\end{minipage}\\par\n\\end{english}`;
  return inEnglish(out, pass);
}

/// Programs narrower than the text, in document order, in rows whose
/// shares add up to at most the whole line.
export function programRows(blocks: readonly PMNode[]): PMNode[][] {
  const rows: PMNode[][] = [];
  let row: PMNode[] = [];
  let used = 0;
  for (const b of blocks) {
    const w = programWidth(b) ?? 100;
    if (row.length && used + w > 100) {
      rows.push(row);
      row = [];
      used = 0;
    }
    row.push(b);
    used += w;
  }
  if (row.length) rows.push(row);
  return rows;
}

/// A row of programs side by side, each in a minipage of its share. In a
/// right-to-left document the row is reversed, so the first stands on the
/// right, and is set in English.
export function programRowToLatex(row: readonly PMNode[], write: (node: PMNode) => string, pass: Pass): string {
  if (row.length === 1) return write(row[0]);
  const ordered = pass.rtl ? [...row].reverse() : row;
  const boxes = ordered.map((b) => {
    const share = (programWidth(b) ?? 100) / 100;
    const body = b.textContent.trim() === "" ? `\\hrule width\\linewidth height0pt\n${write(b)}` : write(b);
    return `\\begin{minipage}[t]{\\dimexpr${share}\\linewidth-${Math.round((1 - share) * 10000) / 10000}em\\relax}\\vspace{0pt}\n${body}\n\\end{minipage}`;
  });
  const line = `\\noindent\n${boxes.join("\\hspace{1em}%\n")}\\par`;
  return pass.rtl ? `\\begin{english}\n${line}\n\\end{english}` : line;
}

/// Whether the document holds code written for algorithm2e, whose own
/// `algorithm` float every algorithm float then uses: the package takes
/// that name, so no second one can be declared beside it.
const algorithm2eIn = new WeakMap<PMNode, boolean>();
function usesAlgorithm2e(doc: PMNode): boolean {
  let found = algorithm2eIn.get(doc);
  if (found === undefined) {
    let any = false;
    doc.descendants((node) => {
      if (node.type.name === "code_block" && node.attrs.lang === "algorithm2e") any = true;
      return !any;
    });
    algorithm2eIn.set(doc, (found = any));
  }
  return found;
}

/// An algorithm float: its caption above the code, which is set as
/// algorithm2e's own when written for it, else as a listing in English.
/// Inside a box nothing floats: algorithm2e's is pinned, a listing's is
/// captioned in place.
export function algorithmToLatex(float: PMNode, caption: string, pass: Pass): string {
  const code = float.lastChild!;
  const own2e = code.attrs.lang === "algorithm2e";
  const body = () => {
    if (own2e) return code.textContent;
    pass.needs.add("listings");
    return inEnglish(listing(code, commonOptions(code, coloursOf(pass))), pass);
  };
  const captioned = floatCaptioned(float);
  if (usesAlgorithm2e(pass.doc)) {
    pass.needs.add("algorithm2e");
    const parts = captionParts(float, "algorithm", pass);
    const lines = [`\\begin{algorithm}${own2e || pass.boxDepth > 0 ? "[H]" : ""}`];
    if (parts.nameText && captioned) lines.push(`\\renewcommand{\\algorithmcfname}{${parts.nameText}}`);
    if (captioned) {
      const line = float.attrs.numbered !== false
        ? `\\caption{${caption}}${labelOf(float)}`
        : `\\NoCaptionOfAlgo\\caption{${caption}}\\RestoreCaptionOfAlgo\\addtocounter{algocf}{-1}`;
      lines.push(parts.before + line + parts.after);
    }
    lines.push(body(), "\\end{algorithm}");
    return lines.join("\n");
  }
  pass.needs.add("algorithmFloat");
  if (pass.boxDepth > 0) {
    const line = captionLine(float, "algorithm", caption, pass, "captionof");
    return `\\par\n${line ? line + "\\nopagebreak\n" : ""}${body()}`;
  }
  const line = captionLine(float, "algorithm", caption, pass);
  return ["\\begin{algorithm}", ...(line ? [line] : []), body(), "\\end{algorithm}"].join("\n");
}
