// A work budget for the algebra system. Simplifying, expanding and checking
// run synchronously in the page as the user types, so every search counts
// its steps and gives up, as a value, when a formula would need more work
// than the page can spare.

/// Steps one operation may take unless the caller gives its own budget.
/// Typical formulas need a few thousand; this allows about a tenth of a
/// second of work on an ordinary machine.
export const DEFAULT_WORK_STEPS = 200_000;
/// Wall-clock limit of one operation, a backstop for steps that cost more
/// than usual.
export const DEFAULT_WORK_MILLISECONDS = 250;

/// The answer of an operation that ran out of its budget.
export interface OutOfWork {
  readonly kind: "out-of-work";
  /// One sentence for the user.
  readonly message: string;
  /// Steps spent before it stopped.
  readonly spent: number;
}

/// Thrown inside a budgeted operation and caught at its boundary; never
/// leaves the algebra system.
class WorkExhausted extends Error {}

const CLOCK_EVERY = 1024;

/// A count of steps (and optionally of milliseconds) that one operation may
/// spend. One budget can be shared by several calls that make up one
/// answer; once spent it stays spent.
export class WorkBudget {
  private used = 0;
  private readonly deadline: number;

  /// `steps`: how many steps may be spent; `milliseconds`: a time limit
  /// (Infinity for none); `clock`: the time source, in milliseconds.
  constructor(
    readonly steps: number = DEFAULT_WORK_STEPS,
    milliseconds: number = DEFAULT_WORK_MILLISECONDS,
    private readonly clock: () => number = () => performance.now(),
  ) {
    this.deadline = Number.isFinite(milliseconds) ? clock() + milliseconds : Infinity;
  }

  /// Steps spent so far; never more than `steps`.
  get spent(): number {
    return this.used;
  }

  /// Spends `count` steps; past the limit the operation stops.
  /// @internal for the algebra system's own walks (throws inside a
  /// `withinBudget` call).
  spend(count = 1): void {
    const before = this.used;
    if (before + count > this.steps) {
      this.used = this.steps;
      throw new WorkExhausted();
    }
    this.used += count;
    if (this.deadline !== Infinity && Math.floor(before / CLOCK_EVERY) !== Math.floor(this.used / CLOCK_EVERY)) {
      if (this.clock() > this.deadline) {
        this.used = this.steps;
        throw new WorkExhausted();
      }
    }
  }
}

/// Whether an answer is the out-of-work value.
export function isOutOfWork(value: unknown): value is OutOfWork {
  return typeof value === "object" && value !== null && (value as { kind?: unknown }).kind === "out-of-work";
}

/// Runs `work` against `budget`; a budget that runs out, or a tree too deep
/// for the call stack, gives the out-of-work value instead of an exception.
/// Any other exception is a fault of the system and passes through.
export function withinBudget<T>(budget: WorkBudget, work: () => T): T | OutOfWork {
  try {
    return work();
  } catch (error) {
    if (error instanceof WorkExhausted || error instanceof RangeError) {
      return {
        kind: "out-of-work",
        message: "That formula needs more work than the algebra system allows, so it was not worked out.",
        spent: budget.spent,
      };
    }
    throw error;
  }
}
