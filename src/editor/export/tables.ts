/// Tables as LaTeX: the grid (cells, spans, shading, rules, columns at the
/// widths the writer dragged), long tables that run over pages with their
/// header repeated, and table floats. Cell contents come from the block
/// writer, handed in so this file needs nothing of it.
import type { Node as PMNode } from "prosemirror-model";
import { containerDir } from "../document/schema";
import { columnEstimates, columnShares, firstRowWidths, hasAllWidths } from "../document/tableShares";
import { columnWidths, tableColumns, wrapMeasures } from "../wrap/wrapDecision";
import { clearsWrap, wrapOf } from "./wrapped";
import { captionLine, captionPieces } from "./captions";
import type { Pass } from "./pass";

/// How the grid writer gets a cell's content: a paragraph's inline LaTeX
/// (alignment left out), any other block whole.
export interface CellWriter {
  paragraph(p: PMNode): string;
  block(b: PMNode): string;
}

/// A table of this many rows or more runs over pages.
export const longTableRows = 20;

interface Placed {
  cell: PMNode | null;
  row: number;
  col: number;
  colspan: number;
  rowspan: number;
  /// Where a cell above spans into this row: that cell.
  under: Placed | null;
}

/// The grid: per row, its slots left to right, each a cell, a cell above
/// that spans into it, or an empty filler where a row is shorter than the
/// widest one.
function grid(table: PMNode): { rows: Placed[][]; columns: number } {
  const rows: Placed[][] = [];
  const spanning: (Placed | null)[][] = [];
  table.forEach((row, _o, r) => {
    const slots: Placed[] = [];
    let col = 0;
    const skipSpanned = () => {
      while (spanning[r]?.[col]) {
        const above = spanning[r][col]!;
        slots.push({ cell: null, row: r, col, colspan: above.colspan, rowspan: 1, under: above });
        col += above.colspan;
      }
    };
    row.forEach((cell) => {
      skipSpanned();
      const colspan = Math.max(1, Number(cell.attrs.colspan) || 1);
      const rowspan = Math.max(1, Math.min(table.childCount - r, Number(cell.attrs.rowspan) || 1));
      const placed: Placed = { cell, row: r, col, colspan, rowspan, under: null };
      slots.push(placed);
      for (let k = 1; k < rowspan; k++) (spanning[r + k] ??= [])[col] = placed;
      col += colspan;
    });
    skipSpanned();
    rows.push(slots);
  });
  let columns = 0;
  for (const slots of rows) for (const s of slots) columns = Math.max(columns, s.col + s.colspan);
  // Rows shorter than the widest are filled with empty cells.
  for (const slots of rows) {
    let end = slots.length ? slots[slots.length - 1].col + slots[slots.length - 1].colspan : 0;
    while (end < columns) slots.push({ cell: null, row: slots[0]?.row ?? 0, col: end++, colspan: 1, rowspan: 1, under: null });
  }
  return { rows, columns };
}

const alignCommand: Record<string, string> = { left: "\\raggedright", center: "\\centering", right: "\\raggedleft" };
const alignLetter: Record<string, string> = { left: "l", center: "c", right: "r" };

/// A cell's alignment: its own, else the single alignment its paragraphs
/// share, else centred for a header cell; null for none.
function cellAlign(cell: PMNode): string | null {
  const own = cell.attrs.align;
  if (own === "left" || own === "center" || own === "right") return own;
  const found = new Set<string>();
  cell.forEach((b) => found.add(b.type.name === "paragraph" && typeof b.attrs.align === "string" ? b.attrs.align : ""));
  if (found.size === 1) {
    const [only] = found;
    if (only === "left" || only === "center" || only === "right") return only;
  }
  return cell.type.name === "table_header" ? "center" : null;
}

const edgesOf = (cell: PMNode | null): string => (cell && typeof cell.attrs.edges === "string" ? cell.attrs.edges : "trbl");

/// What a table's cells need of the preamble, collected by name:
/// "shaded", "multirow", "varwidth", "dragged".
export type TableNeeds = Set<string>;

/// Raw TeX that is only rules between rows (`\hline`, booktabs' rules):
/// TeX takes them only where a row starts.
const rowRules = /^\s*(\\(hline|cline|toprule|midrule|bottomrule|cmidrule|addlinespace|rowcolor|hdashline|cdashline|firsthline|lasthline)\s*(\[[^\]]*\])?\s*(\([^)]*\))?\s*(\{[^{}]*\}\s*)*)+$/;

/// Whether raw TeX is only rules between rows.
export const isRowRules = (tex: string) => rowRules.test(tex);

/// The rules a cell's raw TeX sets between rows, taken out of the cell to
/// be written where its row starts.
function cellRules(cell: PMNode): string {
  const out: string[] = [];
  cell.forEach((b) => {
    if (b.type.name === "ert" && rowRules.test(b.textContent)) out.push(b.textContent.trim());
  });
  return out.join(" ");
}

function cellContent(cell: PMNode, columns: number, write: CellWriter, needs: TableNeeds): string {
  const parts: string[] = [];
  let onlyParagraphs = true;
  let code = false;
  cell.forEach((b) => {
    if (b.type.name === "ert" && rowRules.test(b.textContent)) return;
    // Raw TeX stands in the cell as it was written, as inline text does.
    if (b.type.name === "paragraph" || b.type.name === "ert") parts.push(b.type.name === "ert" ? write.block(b).trim() : write.paragraph(b).trim());
    else {
      onlyParagraphs = false;
      if (b.type.name === "code_block") code = true;
      parts.push(write.block(b).trim());
    }
  });
  // Lines are kept (a comment in a written block ends at its line), blank
  // ones dropped: a cell's argument cannot hold a paragraph break.
  const text = parts.filter((t) => t !== "").join(onlyParagraphs ? " " : "\n").split("\n").filter((l) => l.trim() !== "").join("\n");
  // A line break in a cell of its own line would end the row: such a cell is set in a box of its own.
  // Lines stay apart (raw TeX may end one with a comment); a new line is a space in a cell.
  if (onlyParagraphs && !text.includes("\\\\")) return text;
  if (code) return `\\begin{minipage}[t]{${Math.round(10000 / columns) / 10000}\\linewidth}\n${text}\n\\end{minipage}`;
  needs.add("varwidth");
  return `\\begin{varwidth}[t]{${Math.round(10000 / columns) / 10000}\\linewidth}\n${text}\n\\end{varwidth}`;
}

/// The column types: `p{…}` at the dragged shares, else `l`.
function columnTypesOf(table: PMNode, columns: number, pass: Pass, rows: Placed[][]): { types: string[]; dragged: boolean } {
  if (hasAllWidths(table)) {
    const widths = firstRowWidths(table);
    if (widths.length === columns) {
      const { natural, least } = columnEstimates(table);
      const available = (wrapMeasures(pass.settings).columnMm * 96) / 25.4;
      const shares = columnShares({ widths, natural, least, available });
      if (shares) {
        const first = rows[0] ?? [];
        const types = shares.map((share, c) => {
          const slot = first.find((s) => s.col === c && s.cell);
          const align = slot?.cell ? cellAlign(slot.cell) : null;
          return `>{${alignCommand[align ?? "left"]}\\arraybackslash}p{\\dimexpr${Math.round(share * 10000) / 10000}\\linewidth-2\\tabcolsep-\\arrayrulewidth\\relax}`;
        });
        return { types, dragged: true };
      }
    }
  }
  return { types: new Array(columns).fill("l"), dragged: false };
}

/// The rule line under a row (or above the first): `\hline` when every
/// column has the rule, else `\cline` for each run of columns that has one.
function ruleLine(has: boolean[]): string {
  if (has.length && has.every(Boolean)) return "\\hline";
  const out: string[] = [];
  for (let c = 0; c < has.length; c++) {
    if (!has[c]) continue;
    let end = c;
    while (end + 1 < has.length && has[end + 1]) end++;
    out.push(`\\cline{${c + 1}-${end + 1}}`);
    c = end;
  }
  return out.join("");
}

/// A written grid: its column preamble, rule line above, and the
/// rows (each with its rules after it).
interface Grid {
  preamble: string;
  /// The plain column letters, for a preamble that must fit a wrapped float.
  types: string[];
  top: string;
  rows: string[];
  /// Whether the first row is all header cells.
  headed: boolean;
  rtl: boolean;
  /// The vertical rules: before the first column, after each.
  leftRule: boolean;
  rightRules: boolean[];
}

function writeGrid(table: PMNode, pass: Pass, write: CellWriter, needs: TableNeeds): Grid {
  const { rows, columns } = grid(table);
  const { types, dragged } = columnTypesOf(table, columns, pass, rows);
  if (dragged) needs.add("dragged");
  // Vertical rules from the cells of the first row.
  const first = rows[0] ?? [];
  const slotAt = (slots: Placed[], c: number) => slots.find((s) => s.col <= c && c < s.col + s.colspan) ?? null;
  const source = (s: Placed | null) => s?.cell ?? s?.under?.cell ?? null;
  const leftRule = edgesOf(source(slotAt(first, 0))).includes("l");
  const rightRules = Array.from({ length: columns }, (_, c) => edgesOf(source(slotAt(first, c))).includes("r"));
  const preamble = (leftRule ? "|" : "") + types.map((s, c) => s + (rightRules[c] ? "|" : "")).join("");
  const bottomOf = (r: number) =>
    Array.from({ length: columns }, (_, c) => {
      const slot = slotAt(rows[r], c);
      const cell = source(slot);
      // Inside a cell spanning rows, no rule runs across it.
      const owner = slot?.under ?? slot;
      if (owner && owner.row + owner.rowspan - 1 > r) return false;
      return edgesOf(cell).includes("b");
    });
  const top = ruleLine(Array.from({ length: columns }, (_, c) => edgesOf(source(slotAt(first, c))).includes("t")));
  const lines = rows.map((slots, r) => {
    const cells = slots.map((slot) => {
      const cell = slot.cell;
      const shadeOf = (n: PMNode | null) => (n && typeof n.attrs.shade === "string" && /^[a-z]+$/.test(n.attrs.shade) ? n.attrs.shade : null);
      if (!cell) {
        // The place of a cell above that spans into this row: empty, shaded as it is.
        const shade = shadeOf(slot.under?.cell ?? null);
        if (shade) needs.add("shaded");
        const body = shade ? `\\cellcolor{${shade}!18}` : "";
        return slot.colspan > 1 ? `\\multicolumn{${slot.colspan}}{${columnFrame(slot.col, slot.colspan, leftRule, rightRules)}}{${body}}` : body;
      }
      let body = cellContent(cell, columns, write, needs);
      if (cell.type.name === "table_header" && body) body = `{\\bfseries ${body}}`;
      if (slot.rowspan > 1) {
        needs.add("multirow");
        body = `\\multirow{${slot.rowspan}}{*}{${body}}`;
      }
      const shade = shadeOf(cell);
      if (shade) {
        needs.add("shaded");
        body = `\\cellcolor{${shade}!18}` + body;
      }
      const align = cellAlign(cell);
      if (slot.colspan > 1) {
        const own = dragged ? `p{\\dimexpr${slot.colspan}\\linewidth/${columns}-2\\tabcolsep\\relax}` : alignLetter[align ?? "left"];
        return `\\multicolumn{${slot.colspan}}{${(slot.col === 0 && leftRule ? "|" : "") + own + (rightRules[slot.col + slot.colspan - 1] ? "|" : "")}}{${body}}`;
      }
      if (!dragged && align && align !== "left") return `\\multicolumn{1}{${(slot.col === 0 && leftRule ? "|" : "") + alignLetter[align] + (rightRules[slot.col] ? "|" : "")}}{${body}}`;
      return body;
    });
    const rule = ruleLine(bottomOf(r));
    const raw = slots.map((slot) => (slot.cell ? cellRules(slot.cell) : "")).filter((t) => t).join(" ");
    return `${raw ? raw + " " : ""}${cells.join(" & ")} \\\\${rule ? " " + rule : ""}`;
  });
  const headed = first.length > 0 && first.every((s) => s.cell?.type.name === "table_header");
  return { preamble, types, top, rows: lines, headed, rtl: containerDir(table) === "rtl", leftRule, rightRules };
}

// A cell spanning columns is set left, between the rules of its outer edges.
function columnFrame(col: number, span: number, leftRule: boolean, rightRules: boolean[]): string {
  return (col === 0 && leftRule ? "|" : "") + "l" + (rightRules[col + span - 1] ? "|" : "");
}

/// A table laid out against the document's direction is set in its own.
function directed(text: string, rtl: boolean, pass: Pass): string {
  if (rtl === pass.rtl) return text;
  return rtl ? `\\begin{RTL}\n${text}\n\\end{RTL}` : `\\begin{LTR}\n${text}\n\\end{LTR}`;
}

/// The place a table sits at: "start", "center" or "end", mirrored for
/// right to left.
function placeOf(table: PMNode, rtl: boolean): "left" | "center" | "right" {
  const place = table.attrs.place ?? "center";
  if (place === "center") return "center";
  return (place === "start") !== rtl ? "left" : "right";
}

const placeCommand = { left: "\\raggedright", center: "\\centering", right: "\\raggedleft" } as const;

/// Which long-table environment the document takes: supertabular in more
/// than one column, where longtable cannot stand.
export const longEnvironment = (pass: Pass) => (pass.settings.columns > 1 ? "supertabular" : "longtable");

export const isLong = (table: PMNode) => table.childCount >= longTableRows;

/// A long table, with its header repeated on every page when its first
/// row is all header cells; `captionText` is the caption line of its float.
function longTable(table: PMNode, g: Grid, pass: Pass, caption: string, float: PMNode | null): string {
  const place = placeOf(table, g.rtl);
  const env = longEnvironment(pass);
  pass.needs.add(env);
  const out: string[] = [];
  if (env === "longtable") {
    if (place === "left") out.push("\\setlength{\\LTleft}{0pt}\\setlength{\\LTright}{\\fill}");
    else if (place === "right") out.push("\\setlength{\\LTleft}{\\fill}\\setlength{\\LTright}{0pt}");
    out.push(`\\begin{longtable}{${g.preamble}}`);
    const head = [caption ? `${caption}\\\\` : "", g.top, g.headed ? g.rows[0] : ""].filter((l) => l !== "");
    if (g.headed || caption) {
      out.push(...head.map((l) => "  " + l), "  \\endfirsthead");
      if (g.headed) out.push(...[g.top, g.rows[0]].filter((l) => l !== "").map((l) => "  " + l), "  \\endhead");
    } else if (g.top) out.push("  " + g.top);
    for (const line of g.headed ? g.rows.slice(1) : g.rows) out.push("  " + line);
    out.push("\\end{longtable}");
    if (float && (float.attrs.numbered === false || caption === "") && pass.settings.columns === 1) out.push("\\addtocounter{table}{-1}");
    return out.join("\n");
  }
  // supertabular: its header goes before it; the caption is one of a group.
  out.push(`{${placeCommand[place]}`);
  if (caption) out.push(caption);
  if (g.headed) out.push(`\\tablefirsthead{${[g.top, g.rows[0]].filter((l) => l).join(" ")}}`, `\\tablehead{${[g.top, g.rows[0]].filter((l) => l).join(" ")}}`);
  else out.push(`\\tablefirsthead{${g.top}}`, `\\tablehead{${g.top}}`);
  out.push(`\\begin{supertabular}{${g.preamble}}`);
  for (const line of g.headed ? g.rows.slice(1) : g.rows) out.push("  " + line);
  out.push("\\end{supertabular}", "\\par}");
  return out.join("\n");
}

function tabular(g: Grid, indent = ""): string {
  return [`\\begin{tabular}{${g.preamble}}`, ...(g.top ? ["  " + g.top] : []), ...g.rows.map((r) => "  " + r), "\\end{tabular}"].map((l) => indent + l).join("\n");
}

/// A table standing alone in the text.
export function tableToLatex(table: PMNode, pass: Pass, write: CellWriter, needs: TableNeeds): string {
  const g = writeGrid(table, pass, write, needs);
  if (isLong(table)) return directed(longTable(table, g, pass, "", null), g.rtl, pass);
  return `{${placeCommand[placeOf(table, g.rtl)]}\n${directed(tabular(g), g.rtl, pass)}\n\\par}`;
}

/// A table float: caption first, then the grid; a long grid runs over pages.
export function tableFloatToLatex(float: PMNode, caption: string, pass: Pass, write: CellWriter, needs: TableNeeds, inBox: boolean): string {
  const table = float.lastChild!;
  const g = writeGrid(table, pass, write, needs);
  if (isLong(table)) {
    const env = longEnvironment(pass);
    if (env === "supertabular" || inBox) {
      const line = captionLine(float, "table", caption, pass, "captionof");
      return directed(longTable(table, g, pass, line, float), g.rtl, pass);
    }
    // The caption opens longtable's first row; its name and language are set before the table, in a group.
    const pieces = captionPieces(float, "table", caption, pass);
    const written = directed(longTable(table, g, pass, pieces?.body ?? "", float), g.rtl, pass);
    return pieces && (pieces.before || pieces.after) ? `{${pieces.before}\n${written}\n${pieces.after}}` : written;
  }
  if (inBox) {
    const line = captionLine(float, "table", caption, pass, "captionof");
    return ["{\\centering", ...(line ? [line] : []), directed(tabular(g), g.rtl, pass), "\\par}"].join("\n");
  }
  const wrap = wrapOf(float, pass);
  if (wrap) {
    // The columns at the widths the page gives them beside the text, relative to their mean.
    const widths = columnWidths(tableColumns(table), (wrap.share / 100) * wrapMeasures(pass.settings).perLine);
    const mean = widths.reduce((a, b) => a + b, 0) / (widths.length || 1);
    const xPreamble = (g.leftRule ? "|" : "") + widths.map((w, c) => `>{\\hsize=${Math.round((w / mean) * 1000) / 1000}\\hsize\\raggedright\\arraybackslash}X${g.rightRules[c] ? "|" : ""}`).join("");
    const plain = (g.leftRule ? "|" : "") + g.types.map((s, c) => s + (g.rightRules[c] ? "|" : "")).join("");
    const line = captionLine(float, "table", caption, pass);
    pass.needs.add("wrap");
    return [
      "\\tessarelwrapclear",
      `\\tessarelneedspace{${Math.round((wrap.lines + 1) * 10) / 10}\\baselineskip}`,
      `\\begin{wraptable}{${wrap.side}}{${(wrap.share / 100).toFixed(2)}\\columnwidth}`,
      ...(line ? [`  \\tessarelwrapcentre${line}`] : []),
      `  \\tessareltablefit{${plain}}{${xPreamble}}{%`,
      ...[g.top, ...g.rows].filter((l) => l).map((l) => "    " + l),
      "  }",
      "\\end{wraptable}",
    ].join("\n");
  }
  const line = captionLine(float, "table", caption, pass);
  const place = table.attrs.place ? placeCommand[placeOf(table, g.rtl)] : "\\centering";
  return [
    ...(clearsWrap(pass) ? ["\\tessarelwrapclear"] : []),
    `\\begin{table}[${float.attrs.placement === "here" ? "H" : "htbp"}]`,
    `  ${place}`,
    ...(line ? ["  " + line] : []),
    directed(tabular(g, "  "), g.rtl, pass),
    "\\end{table}",
  ].join("\n");
}
