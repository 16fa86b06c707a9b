// node:test's `describe`, `it`, `test` and hooks, with a time limit on each
// test rather than on a group of them.
//
// node:test applies a `describe` block's `timeout` to the block as a whole,
// so a group of tests that each take their usual time on a loaded machine
// can run past it together, and the test running at that moment is
// cancelled though it was well within its own time. Here a block's
// `timeout` is the limit of each test and hook inside it instead (a test's
// own `timeout` holds for that test), and a test with neither gets the
// run's limit, TESSAREL_E2E_TEST_LIMIT seconds (90 by default). A block
// itself has no limit: its tests' limits bound it.
import * as nodeTest from "node:test";

const runLimit = Number(process.env.TESSAREL_E2E_TEST_LIMIT ?? 90) * 1000;

// The limit of the block whose body is being read now. Bodies of `describe`
// run as they are declared, so a stack follows their nesting.
const blockLimits = [runLimit];
const currentLimit = () => blockLimits[blockLimits.length - 1];

/** node:test's (name?, options?, fn?) arguments, as one record. */
function argumentsOf(args) {
  let [name, options, fn] = args;
  if (typeof name === "function") [name, options, fn] = [undefined, undefined, name];
  else if (typeof name === "object" && name !== null) [name, options, fn] = [undefined, name, options];
  if (typeof options === "function") [options, fn] = [undefined, options];
  return { name, options: { ...(options ?? {}) }, fn };
}

function limitedTest(run) {
  return (...args) => {
    const { name, options, fn } = argumentsOf(args);
    options.timeout ??= currentLimit();
    return run(name, options, fn);
  };
}

function limitedBlock(run) {
  return (...args) => {
    const { name, options, fn } = argumentsOf(args);
    const limit = options.timeout ?? currentLimit();
    delete options.timeout;
    const body = fn && ((...bodyArgs) => {
      blockLimits.push(limit);
      let result;
      try {
        result = fn(...bodyArgs);
      } finally {
        blockLimits.pop();
      }
      return result;
    });
    return run(name, options, body);
  };
}

function limitedHook(run) {
  return (fn, options = {}) => run(fn, { timeout: currentLimit(), ...options });
}

function withVariants(wrap, base) {
  const wrapped = wrap(base);
  for (const variant of ["skip", "todo", "only"]) {
    if (typeof base[variant] === "function") wrapped[variant] = wrap(base[variant].bind(base));
  }
  return wrapped;
}

/** `describe` whose `timeout` is each inner test's limit. */
export const describe = withVariants(limitedBlock, nodeTest.describe);
/** Same as `describe`. */
export const suite = describe;
/** `it` with the enclosing block's limit unless it names its own. */
export const it = withVariants(limitedTest, nodeTest.it);
/** Same as `it`. */
export const test = withVariants(limitedTest, nodeTest.test);
/** Hooks with the enclosing block's limit unless they name their own. */
export const before = limitedHook(nodeTest.before);
export const after = limitedHook(nodeTest.after);
export const beforeEach = limitedHook(nodeTest.beforeEach);
export const afterEach = limitedHook(nodeTest.afterEach);
