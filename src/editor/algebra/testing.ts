// Helpers shared by the algebra system's tests.

import { readMath } from "./readMath";
import { printMath } from "./printMath";
import { DEFAULT_WORK_STEPS, WorkBudget, isOutOfWork, type OutOfWork } from "./budget";
import type { MathExpr } from "./mathExpr";

/// The tree of a text that must read.
export function read(text: string): MathExpr {
  const e = readMath(text, steps());
  if (e === undefined) throw new Error(`"${text}" did not read`);
  return e;
}

/// A work budget counted in steps alone, with no time limit, so that what a
/// test sees does not depend on how fast or how loaded the machine is.
export function steps(count = DEFAULT_WORK_STEPS): WorkBudget {
  return new WorkBudget(count, Infinity);
}

/// The printed form of an answer that must not have run out of work.
export function printed(answer: MathExpr | OutOfWork | undefined): string | undefined {
  if (answer === undefined) return undefined;
  if (isOutOfWork(answer)) throw new Error(answer.message);
  return printMath(answer);
}

/// A seeded source of numbers in [0, 1), so that a random test replays.
export function generator(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
