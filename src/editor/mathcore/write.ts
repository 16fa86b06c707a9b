// Writing the formula tree back to LaTeX.
import { type Atom, type Cell, isSizingName, takesProse } from "./atoms";

const mathProse = new Set(["mathrm", "operatorname", "operatorname*"]);
const escaped = new Set(["{", "}", "%", "#", "&", "$"]);

// A command word at the end, or a kern whose dimension ends in letters.
function endsInCommandWord(text: string): boolean {
  return /\\[A-Za-z]+$/.test(text) || /^\\(?:kern|mkern|mskip|hskip)[^{}\\]*[A-Za-z]$/.test(text);
}
function startsWithLetter(text: string): boolean { return /^[A-Za-z]/.test(text); }

/// Joins written atoms, putting one blank where a command word would
/// otherwise run into a following letter.
function join(parts: string[]): string {
  let out = "";
  let prev = "";
  for (const p of parts) {
    if (prev && p && startsWithLetter(p) && endsInCommandWord(prev)) out += " ";
    out += p;
    if (p) prev = p;
  }
  return out;
}

function cellText(cell: Cell): string {
  if (!cell.atoms.length) return cell.owner ? "\\placeholder{}" : "";
  return writeAtoms(cell.atoms);
}

/// The LaTeX of a run of atoms.
export function writeAtoms(atoms: readonly Atom[]): string {
  return join(atoms.map(writeAtom));
}

function isCommandDelim(d: string): boolean { return /^\\[A-Za-z]+$/.test(d); }

/// The LaTeX of a prose cell: characters as they are, mathematics in
/// `\ensuremath{...}`.
export function writeProse(cell: Cell): string {
  // The arguments of \mathrm and \operatorname are mathematics already, so
  // their runs of mathematics need no \ensuremath around them.
  const owner = cell.owner;
  const inMath = owner?.kind === "macro" && mathProse.has(owner.name);
  return join(cell.atoms.map((a) => {
    if (a.kind === "char") return a.text;
    if (a.kind === "macro" && takesProse(a.name) && a.args.length === 1) return "\\" + a.name + "{" + writeProse(a.args[0]) + "}";
    if (a.kind === "macro" && a.name === "ensuremath") {
      return inMath ? writeAtoms(a.args[0].atoms) : "\\ensuremath{" + writeAtoms(a.args[0].atoms) + "}";
    }
    return writeAtom(a);
  }));
}

/// The LaTeX of one atom.
export function writeAtom(a: Atom): string {
  switch (a.kind) {
    case "char":
      if (a.text === "\\") return "\\backslash ";
      // A blank brought out of prose would be lost in mathematics.
      if (a.text === " ") return "\\ ";
      return escaped.has(a.text) ? "\\" + a.text : a.text;
    case "cmd":
      return "\\" + a.name + (isSizingName(a.name) ? "." : "");
    case "frac":
      return "\\" + (a.command ?? "frac") + "{" + cellText(a.num) + "}{" + cellText(a.den) + "}";
    case "sqrt":
      return "\\sqrt" + (a.index ? "[" + cellText(a.index) + "]" : "") + "{" + cellText(a.body) + "}";
    case "script": {
      // A nucleus of several atoms, or one that may write scripts of its own, needs braces.
      const nuc = a.nuc.atoms;
      const bare = nuc.length === 1 && nuc[0].kind !== "script" && !(nuc[0].kind === "macro" && nuc[0].name === "ensuremath");
      let out = bare ? writeAtom(nuc[0]) : "{" + writeAtoms(nuc) + "}";
      if (a.sub) out += "_{" + cellText(a.sub) + "}";
      if (a.sup) out += "^{" + cellText(a.sup) + "}";
      return out;
    }
    case "group":
      // An empty group is TeX's empty ordinary ({}^{14}C), not a blank to fill.
      return "{" + (a.body.atoms.length ? writeAtoms(a.body.atoms) : "") + "}";
    case "delim": {
      // An empty plain pair is the two characters, as in f().
      const body = a.sized || a.body.atoms.length ? cellText(a.body) : "";
      if (a.sized) {
        const gap = isCommandDelim(a.left) && startsWithLetter(body) ? " " : "";
        return "\\left" + a.left + gap + body + "\\right" + a.right;
      }
      const gap = isCommandDelim(a.left) && body ? " " : "";
      const rgap = endsInCommandWord(body) && startsWithLetter(a.right) ? " " : "";
      return a.left + gap + body + rgap + a.right;
    }
    case "array": {
      const hl = a.hlines ?? [];
      const rules = (r: number) => "\\hline ".repeat(hl.filter((x) => x === r).length);
      // A last row of one empty cell would read back as nothing: mark it.
      const lastBlank = (r: number, row: Cell[]) => r > 0 && r === a.rows.length - 1 && row.length === 1 && !row[0].atoms.length;
      const rows = a.rows.map((row, r) =>
        rules(r) + (lastBlank(r, row) ? "\\placeholder{}" : row.map(arrayCellText).join(" & ")));
      const after = rules(a.rows.length);
      // A row spacing follows its `\\` directly; a row that begins with a
      // bracket is kept apart from the `\\` by a blank, or it would be read as one.
      const gap = (r: number) => (a.gaps?.[r] ? "[" + a.gaps[r] + "]" : "");
      const rowBreak = (r: number, next: string) => "\\\\" + gap(r) + (!gap(r) && next.startsWith("[") ? " " : "");
      const last = a.rows.length - 1;
      const trailing = after || a.gaps?.[last] ? rowBreak(last, after) + after : "";
      return "\\begin{" + a.env + "}" + (a.arg !== undefined ? "{" + a.arg + "}" : "") +
        rows.map((text, r) => (r > 0 ? rowBreak(r - 1, text) : "") + text).join("") + trailing + "\\end{" + a.env + "}";
    }
    case "macro": {
      // \ensuremath inside mathematics changes nothing, so only its content is written.
      const home = a.parent?.owner;
      const inProse = home?.kind === "macro" && takesProse(home.name);
      if (a.name === "ensuremath" && a.parent && !inProse) return writeAtoms(a.args[0].atoms);
      let out = "\\" + a.name;
      if (a.opt) out += "[" + cellText(a.opt) + "]";
      const prose = takesProse(a.name);
      a.args.forEach((arg, i) => {
        if ((a.name === "textcolor" || a.name === "colorbox") && i === 0) out += "{" + colourText(arg) + "}";
        else if (prose) out += "{" + writeProse(arg) + "}";
        else out += "{" + cellText(arg) + "}";
      });
      return out;
    }
  }
}

// Empty columns are part of real layouts (`& = b`), so an array cell is
// written empty unless it was an explicit placeholder.
function arrayCellText(c: Cell): string {
  return c.atoms.length ? writeAtoms(c.atoms) : c.slot ? "\\placeholder{}" : "";
}

// A colour is written as its plain name when it is one (`red`, `#ff8800`, `0.5,0,1`).
function colourText(c: Cell): string {
  const plain = c.atoms.every((a) => a.kind === "char" && /^[A-Za-z0-9#!.,\- ]$/.test(a.text));
  return plain ? c.atoms.map((a) => (a as { text: string }).text).join("") : cellText(c);
}

/// The LaTeX of a cell; the root's text is the whole formula (with any text
/// that followed a stray closer kept at its end).
export function writeFormula(cell: Cell): string {
  return cellText(cell) + (cell.tail ?? "");
}
