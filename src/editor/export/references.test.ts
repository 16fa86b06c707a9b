// Citations, the reference list and figures in the LaTeX export.
import { describe, expect, it } from "vitest";
import { doc, p, schema, text } from "./fixtures";
import { exportLatex } from "./latex";

const n = schema.nodes;
const body = (source: string) => source.slice(source.indexOf("\\begin{document}") + "\\begin{document}\n".length, source.lastIndexOf("\\end{document}")).trim();
const cite = (keys: string, kind = "parenthetical") => n.cite.create({ keys, kind });
const bib = (t: string) => n.bibliography.create(null, schema.text(t));

const works = `@book{halvek, author = {Ada Halvek}, title = {Counting}, publisher = {Press}, year = 1907}
@article{brennick, author = {Bo Brennick}, title = {On $\\zeta$}, journal = {Annals}, year = 2002}
@book{unused, author = {Nobody}, title = {Never cited}, year = 2000}`;

describe("the reference list", () => {
  it("lists the cited entries alphabetically, numbered as the citations say", () => {
    const out = body(exportLatex(doc([p([text("See "), cite("halvek"), text(" and "), cite("brennick")]), bib(works)])).latex);
    expect(out).toBe([
      "See \\cite{halvek} and \\cite{brennick}",
      "",
      "\\begin{thebibliography}{9}",
      "\\bibitem{brennick} B. Brennick. On $\\zeta$. \\emph{Annals}, 2002.",
      "",
      "\\bibitem{halvek} A. Halvek. Counting. Press, 1907.",
      "\\end{thebibliography}",
    ].join("\n"));
  });

  it("gives author-and-year items their label and natbib's commands", () => {
    const twice = `${works}\n@book{halvek2, author = {Ada Halvek}, title = {Again}, publisher = {Press}, year = 1907}`;
    const { latex } = exportLatex(doc([p([cite("halvek", "textual"), cite("halvek2,brennick")]), bib(twice)], { citeStyle: "authoryear" }));
    expect(latex).toContain("\\usepackage[round,authoryear]{natbib}");
    expect(body(latex)).toContain("\\citet{halvek}\\citep{halvek2,brennick}");
    expect(body(latex)).toContain("\\begin{thebibliography}{Brennick}");
    // Same names and year: told apart by the title's order, "Again" before "Counting".
    expect(body(latex)).toContain("\\bibitem[Halvek(1907a)]{halvek2} A. Halvek (1907a). Again. Press.");
    expect(body(latex)).toContain("\\bibitem[Halvek(1907b)]{halvek} A. Halvek (1907b). Counting. Press.");
  });

  it.each([
    ["nothing is cited", doc([p("No citations."), bib(works)])],
    ["only keys without entries are cited", doc([p([cite("ghost")]), bib(works)])],
  ])("writes nothing when %s", (_, d) => {
    const out = exportLatex(d);
    expect(out.latex).not.toContain("thebibliography");
    expect(out.leftOut).toEqual([]);
  });

  it("writes a citation without keys as nothing", () => {
    expect(body(exportLatex(doc([p([text("a"), cite(" , "), text("b")])])).latex)).toBe("ab");
  });
});

describe("figures", () => {
  const drawing = (attrs: Record<string, unknown>, caption = "A square") =>
    n.figure.create({ tikz: "\\draw (0,0) rectangle (1,1);", drawing: true, ...attrs }, n.caption.create(null, caption ? schema.text(caption) : null));

  it("sets a drawing in a float scaled to its share of the column, with its caption and label", () => {
    const { latex, leftOut } = exportLatex(doc([drawing({ width: 150, label: "fig:sq" })]));
    expect(body(latex)).toBe([
      "\\begin{figure}[htbp]",
      "  \\centering",
      "  \\begin{lrbox}{\\tessareldrawingbox}%",
      "    {\\fontsize{10}{12}\\selectfont\\setlength{\\fboxsep}{2pt}\\setlength{\\fboxrule}{0pt}\\fbox{%",
      "    \\draw (0,0) rectangle (1,1);",
      "    }}",
      "  \\end{lrbox}\\tessareldrawingfit{1\\columnwidth}{0.85\\textheight}",
      "  \\caption{A square}\\label{fig:sq}",
      "\\end{figure}",
    ].join("\n"));
    expect(latex).toContain("\\usepackage{tikz}");
    expect(latex).toContain("\\newsavebox{\\tessareldrawingbox}");
    expect(leftOut).toEqual([]);
  });

  it.each([
    ["unnumbered", { numbered: false }, "A square", "  \\captionsetup{list=no}\\caption*{A square}"],
    ["uncaptioned and unnumbered", { numbered: false, captioned: false }, "", null],
    ["pinned here", { placement: "here" }, "A square", "\\begin{figure}[H]"],
    ["named", { captionName: "Plate" }, "A square", "  \\captionsetup{name={Plate}}\\caption{A square}"],
  ])("writes a figure %s", (_, attrs, caption, line) => {
    const out = body(exportLatex(doc([drawing(attrs, caption)])).latex);
    if (line) expect(out.split("\n")).toContain(line);
    else expect(out).not.toMatch(/\\caption/);
  });

  it.each([
    ["a GIF, which XeLaTeX cannot take", { src: "data:image/gif;base64,AA==", name: "a.gif" }],
    ["a graph", { src: "data:image/png;base64,AA==", graph: "{}" }],
    ["a picture whose data cannot be read", { src: "data:image/png;base64,@@@", name: "broken.png" }],
  ])("leaves out %s and says so", (_, attrs) => {
    const { latex, leftOut, pictures } = exportLatex(doc([n.figure.create(attrs, n.caption.create())]));
    expect(body(latex)).toMatch(/^% \[Not exported\] (a figure stood here|The picture broken\.png could not be read)/);
    expect(leftOut.map((l) => l.node)).toEqual(["figure"]);
    expect(pictures).toEqual([]);
  });
});
