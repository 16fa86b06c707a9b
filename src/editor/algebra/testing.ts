// Helpers shared by the algebra system's tests.

import { readMath } from "./readMath";
import { printMath } from "./printMath";
import { isOutOfWork, type OutOfWork } from "./budget";
import type { MathExpr } from "./mathExpr";

/// The tree of a text that must read.
export function read(text: string): MathExpr {
  const e = readMath(text);
  if (e === undefined) throw new Error(`"${text}" did not read`);
  return e;
}

/// The printed form of an answer that must not have run out of work.
export function printed(answer: MathExpr | OutOfWork | undefined): string | undefined {
  if (answer === undefined) return undefined;
  if (isOutOfWork(answer)) throw new Error(answer.message);
  return printMath(answer);
}
