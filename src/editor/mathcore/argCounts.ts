// How many braced arguments a command takes when the formula is read.
import katex from "katex";
import { extensibleArrows, textCommands } from "./atoms";
import { katexCommandNames } from "./katexCommands";

const builtinCounts = new Map<string, number>();
for (const n of ("acute bar breve check ddot dot grave hat tilde vec mathring dddot ddddot overline underline widehat widetilde " +
  "overbrace underbrace overrightarrow overleftarrow boxed cancel mathbb mathcal mathfrak mathrm mathbf mathit mathsf mathtt " +
  "mathscr boldsymbol text textrm mathrel mathbin mathop mathord smash phantom hphantom vphantom mathllap mathrlap mathclap " +
  "operatorname cal frak Bbb bold bm bra ket braket Bra Ket Braket").split(" ")) builtinCounts.set(n, 1);
for (const n of "textcolor root binom dbinom tbinom overset underset stackrel".split(" ")) builtinCounts.set(n, 2);
for (const n of ["ensuremath", "mod", "pmod", ...textCommands, ...extensibleArrows]) if (!builtinCounts.has(n)) builtinCounts.set(n, 1);

/// The renderer macros every document has, with their argument counts (the
/// highest `#n` of their bodies); names without arguments are listed with 0.
const builtinMacroCounts: Record<string, number> = {
  ensuremath: 1, slash: 0, textsc: 1, textsl: 1, stackrelthree: 3, mathds: 1, mathbbm: 1, mbox: 1, hbox: 1,
  widebar: 1, normalfont: 0, upshape: 0, rmfamily: 0, qedhere: 0, xspace: 0, leavevmode: 0, textsuperscript: 1,
  pazocal: 1, lefteqn: 1, nicefrac: 2, accentset: 2, textless: 0, textgreater: 0, boxast: 0, iddots: 0, override: 0,
};
/// Built-in macros whose body is one command: they read as that command.
const builtinAliases: Record<string, string> = { EuScript: "mathscr", varoplus: "oplus", varodot: "odot" };

/// The symbol macros, drawn as one character each.
export const symbolMacros: Record<string, string> = {
  aries: "♈", taurus: "♉", gemini: "♊", cancer: "♋", leo: "♌", virgo: "♍", libra: "♎", scorpio: "♏",
  sagittarius: "♐", capricornus: "♑", aquarius: "♒", pisces: "♓", mercury: "☿", venus: "♀", earth: "♁",
  mars: "♂", jupiter: "♃", saturn: "♄", uranus: "♅", neptune: "♆", pluto: "♇", sun: "☼", astrosun: "☉",
  leftmoon: "☾", rightmoon: "☽", ascnode: "☊", descnode: "☋", conjunction: "☌", opposition: "☍", male: "♂",
  female: "♀", smiley: "☺", blacksmiley: "☻", frownie: "☹", Square: "☐", CheckedBox: "☑", XBox: "☒",
  Circle: "○", CIRCLE: "●", LEFTcircle: "◐", RIGHTcircle: "◑", LEFTCIRCLE: "◖", RIGHTCIRCLE: "◗",
  LEFTarrow: "◄", RIGHTarrow: "►", pointer: "⇨", quarternote: "♩", twonotes: "♫", AC: "∿", lightning: "↯",
  diameter: "⌀", recorder: "⌕",
};

const rendererNames = new Set(katexCommandNames);

/// The commands whose argument count is known without asking the renderer
/// (without the backslash).
export function knownCountNames(): string[] { return [...builtinCounts.keys(), ...Object.keys(builtinMacroCounts)]; }

/// Whether the formula renderer has its own command of this name.
export function isRendererCommand(name: string): boolean { return rendererNames.has(name); }

/// The macros of one document as the parser sees them: argument counts of
/// definitions with arguments, aliases (definitions without arguments whose
/// body is one command) and the bodies of those without arguments. Each
/// reading is given its document's value, so that open documents never mix.
export interface ParserMacros { counts: ReadonlyMap<string, number>; aliases: ReadonlyMap<string, string>; bodies?: ReadonlyMap<string, string> }

/// A document without macros of its own.
export const noMacros: ParserMacros = Object.freeze({ counts: new Map<string, number>(), aliases: new Map<string, string>() });

const probeCache = new Map<string, number>();

/// The smallest count 0 to 3 of `{x}` arguments with which the renderer
/// draws `\name` without an error (0 when none works); cached per name.
export function probeArgCount(name: string): number {
  const known = probeCache.get(name);
  if (known !== undefined) return known;
  let found = 0;
  for (let k = 0; k <= 3; k++) {
    try {
      katex.renderToString("\\" + name + "{x}".repeat(k), { throwOnError: true, strict: false });
      found = k;
      break;
    } catch {
      // try one argument more
    }
  }
  probeCache.set(name, found);
  return found;
}

/// Whether the reader knows command `name`: the renderer's, a built-in or
/// symbol macro, or one of the document's macros.
export function isKnownCommand(name: string, macros: ParserMacros = noMacros): boolean {
  return rendererNames.has(name) || builtinCounts.has(name) || name in builtinMacroCounts || name in builtinAliases ||
    name in symbolMacros || macros.counts.has(name) || macros.aliases.has(name) || !!macros.bodies?.has(name);
}

/// The number of braced arguments `\name` takes, in this order: its alias's
/// count, the built-in count, a user (from `macros`) or built-in macro's
/// count, then the renderer's answer for its own commands; 0 for anything else.
export function argCount(name: string, macros: ParserMacros = noMacros, depth = 0): number {
  const alias = macros.aliases.get(name) ?? builtinAliases[name];
  if (alias !== undefined && alias !== name && depth < 8) return argCount(alias, macros, depth + 1);
  const builtin = builtinCounts.get(name);
  if (builtin !== undefined) return builtin;
  const user = macros.counts.get(name);
  if (user !== undefined) return user;
  const macro = builtinMacroCounts[name];
  if (macro !== undefined) return macro;
  if (name in symbolMacros) return 0;
  if (rendererNames.has(name)) return probeArgCount(name);
  return 0;
}
