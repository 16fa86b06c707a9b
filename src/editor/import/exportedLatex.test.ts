import { describe, expect, it } from "vitest";
import { captionFacts, undoExport } from "./exportedLatex";

describe("reading back exported LaTeX", () => {
  it.each([
    [
      "\\par\\noindent\\hspace*{2em}\\begin{minipage}{\\dimexpr\\linewidth-2em\\relax}\nText\n\\end{minipage}\\hspace*{2em}\nAfter",
      "\\begin{tessarelindent}{2em}{l}\nText\n\\end{tessarelindent}\nAfter",
    ],
    [
      "\\par\\noindent\\hspace*{1.5em}\\begin{minipage}{\\dimexpr\\linewidth-1.5em\\relax}\\begin{minipage}{3cm}x\\end{minipage}\\end{minipage}",
      "\\begin{tessarelindent}{1.5em}{l}\\begin{minipage}{3cm}x\\end{minipage}\\end{tessarelindent}",
    ],
    [
      "\\noindent\\begin{minipage}{\\linewidth}\\captionof{lstlisting}{Sum {of} two}\\label{lst:s}\\end{minipage}\n\\nopagebreak\n\\begin{lstlisting}[language={C}]\nx\n\\end{lstlisting}",
      "\\begin{lstlisting}[language={C},caption={Sum {of} two},label={lst:s}]\nx\n\\end{lstlisting}",
    ],
    ["\\captionof*{lstlisting}{Plain}\n\\selectlanguage{english}\\begin{lstlisting}\ny", "\\begin{lstlisting}[title={Plain}]\ny"],
    ["\\captionof{lstlisting}{Alone} and text", "\\captionof{lstlisting}{Alone} and text"],
  ])("%s", (input, output) => {
    expect(undoExport(input)).toBe(output);
  });

  it.each([
    ["\\captionsetup{name=\\texthebrew{איור}}\\caption{A picture}", "figure", "A picture", { captionLang: "he", captionName: null }],
    ["\\captionsetup{name={Plate}}\\caption{A picture}", "figure", "A picture", { captionLang: "auto", captionName: "Plate" }],
    ["\\selectlanguage{hebrew}\\caption{תמונה}", "figure", "תמונה", { captionLang: "auto", captionName: null }],
    ["\\selectlanguage{arabic}\\caption{Table one}", "table", "Table one", { captionLang: "ar", captionName: null }],
    ["\\renewcommand{\\lstlistingname}{רשימה}", "listing", "Code", { captionLang: "he", captionName: null }],
  ])("caption facts of %s", (text, kind, caption, facts) => {
    expect(captionFacts(text, kind as "figure", caption)).toEqual(facts);
  });
});
