// Writing the formula tree for drawing: the same LaTeX as the writer's, with
// every atom wrapped in a numbered marker the renderer keeps as a data
// attribute, so that the surface can find where each atom was drawn
// without ever counting characters of the text.
import { type Atom, type Cell, type Point, isLineArray, isOperator, isRelation, isSizingName, takesProse } from "./atoms";
import { writeAtom } from "./write";

/// What `writeMarked` was asked to draw beyond the tree.
export interface MarkOptions {
  /// A displayed formula (big operators take their scripts above and below).
  display: boolean;
  /// A command being typed, drawn at `at` as its backslash and name.
  pending?: { name: string; at: Point } | null;
}

/// The drawn LaTeX and what its markers stand for: `ids[N]` is the atom of
/// marker `a=N`, `cells[N]` the empty cell of marker `hole=N`.
export interface MarkedFormula {
  latex: string;
  ids: Map<number, Atom>;
  cells: Map<number, Cell>;
}

// Spacing commands, drawn with an inner marker so that their width is not
// taken for ink.
const spacingNames = new Set(["quad", "qquad", ",", ":", ";", ">", " ", "enspace", "thinspace", "medspace", "thickspace"]);
const spacingPrefixes = ["hspace", "kern", "mkern", "mskip", "hskip"];
// Switches that change what follows them; wrapping one would end its reach
// at the marker's brace, so the marker stands empty before it.
const styleSwitches = new Set(["displaystyle", "textstyle", "scriptstyle", "scriptscriptstyle", "bf", "it", "rm", "sf", "tt", "cal",
  "tiny", "scriptsize", "footnotesize", "small", "normalsize", "large", "Large", "LARGE", "huge", "Huge"]);
// Operators whose scripts go above and below in a displayed formula.
const bigOperators = new Set(("sum prod coprod bigcup bigcap bigvee bigwedge bigodot bigotimes bigoplus biguplus bigsqcup lim limsup " +
  "liminf max min sup inf det gcd Pr injlim projlim varliminf varlimsup varinjlim varprojlim").split(" "));
const overUnder = new Set(["overset", "underset", "stackrel"]);
const rtlLetter = /[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFC]/gu;
const latinLetter = /[A-Za-z\u00C0-\u024F]/gu;

const isSpacing = (name: string) => spacingNames.has(name) || name === "~" || spacingPrefixes.some((p) => name.startsWith(p));
const isStyleSwitch = (name: string) => styleSwitches.has(name) || name.startsWith("color{");

/// Whether a prose text reads mostly right to left: more Hebrew or Arabic
/// letters than Latin ones.
export function mostlyRightToLeft(text: string): boolean {
  return (text.match(rtlLetter)?.length ?? 0) > (text.match(latinLetter)?.length ?? 0);
}

function proseText(cell: Cell): string {
  return cell.atoms.map((a) => (a.kind === "char" ? a.text : a.kind === "macro" ? a.args.map(proseText).join("") : "")).join("");
}

class Marker {
  private next = 1;
  readonly ids = new Map<number, Atom>();
  readonly cells = new Map<number, Cell>();
  constructor(private readonly opts: MarkOptions) {}

  private pendingAt(cell: Cell, index: number): string {
    const p = this.opts.pending;
    if (!p || p.at.cell !== cell || p.at.index !== index) return "";
    const name = [...p.name].filter((c) => /[A-Za-z0-9{*]/.test(c)).join("").replace(/\{/g, "\\{");
    return "\\htmlData{pending=1}{\\text{\\textbackslash{}" + name + "}}";
  }

  private hole(cell: Cell, quiet: boolean): string {
    const n = this.next++;
    this.cells.set(n, cell);
    return "\\htmlData{hole=" + n + (quiet ? ",quiet=1" : "") + "}{\\vphantom{1}\\kern0.55em}";
  }

  /// A cell in mathematics: its atoms marked, or a hole when it is empty.
  cell(cell: Cell, quiet = false): string {
    let out = "";
    if (!cell.atoms.length) {
      out += this.pendingAt(cell, 0);
      // An empty braced group is TeX's empty ordinary ({}^{14}C), not a blank to fill.
      return out || (cell.owner?.kind === "group" ? "" : this.hole(cell, quiet));
    }
    cell.atoms.forEach((a, i) => { out += this.pendingAt(cell, i) + this.atom(a); });
    return out + this.pendingAt(cell, cell.atoms.length);
  }

  /// A prose cell: characters marked one by one in text mode.
  prose(cell: Cell): string {
    let out = "";
    cell.atoms.forEach((a, i) => {
      out += this.pendingAt(cell, i);
      if (a.kind === "char") out += this.wrap(a, () => (a.text === " " ? "\\ " : /^[{}%#&$]$/.test(a.text) ? "\\" + a.text : a.text === "\\" ? "\\textbackslash{}" : a.text));
      else if (a.kind === "macro" && a.name === "ensuremath") out += this.wrap(a, () => "\\ensuremath{" + this.cell(a.args[0]) + "}");
      else if (a.kind === "macro" && takesProse(a.name) && a.args.length === 1) out += this.wrap(a, () => "\\" + a.name + "{" + this.prose(a.args[0]) + "}");
      else out += this.atom(a);
    });
    return out + this.pendingAt(cell, cell.atoms.length);
  }

  // Numbers are given in document order: an atom's before its children's.
  private wrap(a: Atom, body: (a: Atom) => string): string {
    const n = this.next++;
    this.ids.set(n, a);
    return "\\htmlData{a=" + n + "}{" + body(a) + "}";
  }

  atom(a: Atom): string {
    if (a.kind === "cmd" && isStyleSwitch(a.name)) return this.wrap(a, () => "") + writeAtom(a) + " ";
    return this.wrap(a, (x) => this.body(x));
  }

  private body(a: Atom): string {
    switch (a.kind) {
      case "char":
        return writeAtom(a);
      case "cmd":
        if (isSpacing(a.name)) return "\\htmlData{s=1}{" + writeAtom(a) + "}";
        return writeAtom(a) + (isSizingName(a.name) ? "" : " ");
      case "group":
        return "{" + this.cell(a.body) + "}";
      case "frac":
        return "\\" + (a.command ?? "frac") + "{" + this.cell(a.num) + "}{" + this.cell(a.den) + "}";
      case "sqrt":
        return "\\sqrt" + (a.index ? "[" + this.cell(a.index) + "]" : "") + "{" + this.cell(a.body) + "}";
      case "script": {
        const nuc = a.nuc.atoms;
        const only = nuc.length === 1 ? nuc[0] : null;
        let base = only && only.kind !== "script" ? this.cell(a.nuc) : "{" + this.cell(a.nuc) + "}";
        // A marker around the nucleus hides it from the renderer as an operator,
        // so operators that take limits are made operators again.
        if (only && this.takesLimits(only)) base = "\\mathop{" + base + "}\\limits";
        let out = base;
        if (a.sub) out += "_{" + this.cell(a.sub) + "}";
        if (a.sup) out += "^{" + this.cell(a.sup) + "}";
        return out;
      }
      case "delim": {
        const body = a.sized || a.body.atoms.length ? this.cell(a.body) : "";
        const left = a.left + (/^\\[A-Za-z]+$/.test(a.left) ? " " : "");
        const right = a.right + (/^\\[A-Za-z]+$/.test(a.right) ? " " : "");
        return a.sized ? "\\left" + left + body + "\\right" + right : left + body + right;
      }
      case "array": {
        const line = isLineArray(a);
        const rows = a.rows.map((row) => row.map((c, i) => this.cell(c, line && i === 0 && row.length > 1)).join(" & "));
        return "\\begin{" + a.env + "}" + (a.arg !== undefined ? "{" + a.arg + "}" : "") + rows.join("\\\\") + "\\end{" + a.env + "}";
      }
      case "macro": {
        if (a.name === "ensuremath") return this.cell(a.args[0]);
        const prose = takesProse(a.name);
        let out = "\\" + a.name;
        if (a.opt) out += "[" + this.cell(a.opt) + "]";
        a.args.forEach((arg, i) => {
          if ((a.name === "textcolor" || a.name === "colorbox") && i === 0) out += "{" + writeAtom(a).slice(a.name.length + 2).split("}")[0] + "}";
          else out += "{" + (prose ? this.prose(arg) : this.cell(arg)) + "}";
        });
        if (prose && a.args.length === 1 && mostlyRightToLeft(proseText(a.args[0]))) {
          return "\\htmlClass{math-rtl-text}{\\rule[-0.24em]{0pt}{0.9em}" + out + "}";
        }
        if (overUnder.has(a.name) && a.args.length === 2 && a.args[1].atoms.length === 1) {
          const base = a.args[1].atoms[0];
          if (isRelation(base)) return "\\mathrel{" + out + "}";
          if (isOperator(base)) return "\\mathbin{" + out + "}";
        }
        return out;
      }
    }
  }

  private takesLimits(a: Atom): boolean {
    if (a.kind === "cmd") {
      const [name, mod] = a.name.split("\\");
      if (!bigOperators.has(name) && mod !== "limits") return false;
      if (mod === "nolimits") return false;
      return mod === "limits" || this.opts.display;
    }
    return this.opts.display && a.kind === "macro" && (a.name === "underbrace" || a.name === "overbrace");
  }
}

/// The LaTeX to draw for a formula tree, with its markers. Pure: the same
/// tree and options always give the same text and numbering.
export function writeMarked(root: Cell, opts: MarkOptions): MarkedFormula {
  const m = new Marker(opts);
  const latex = m.cell(root);
  return { latex, ids: m.ids, cells: m.cells };
}
