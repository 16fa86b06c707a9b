// Reading the lines a spawned test program prints.

// Resolves with the first line of `lines` (a readline interface) that
// `match` accepts, with what `match` answers; rejects after 20 s.
export function lineMatching(lines, match, what) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${what} within 20 s`)), 20000);
    lines.on('line', function seen(line) {
      const found = match(line);
      if (found) {
        clearTimeout(timer);
        lines.off('line', seen);
        resolve(found);
      }
    });
  });
}
