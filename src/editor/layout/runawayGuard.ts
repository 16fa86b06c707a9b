/// Notices a page layout that runs away: the page count growing by 20 or
/// more within 5 s while the document grew by less than 100 positions per
/// added page. It reports once per run, with the line for the page's trail.

/// How far back the guard looks.
export const runawayWindowMs = 5000;

interface Sample {
  at: number;
  pages: number;
  size: number;
}

export class RunawayGuard {
  private samples: Sample[] = [];
  private told = false;

  /// Records a change of the page count at time `at` (ms) with the document's
  /// size; answers the trail line the first time the layout runs away, else null.
  record(at: number, pages: number, size: number): string | null {
    this.samples = this.samples.filter((s) => at - s.at <= runawayWindowMs);
    this.samples.push({ at, pages, size });
    if (this.told) return null;
    const first = this.samples[0];
    const added = pages - first.pages;
    if (added < 20 || size - first.size >= 100 * added) return null;
    this.told = true;
    const seconds = ((at - first.at) / 1000).toFixed(1);
    return `The page layout ran away: ${first.pages} → ${pages} pages in ${seconds}s, the document ${first.size} → ${size}.`;
  }

  /// Forgets the samples (formulas or pictures are still loading and may grow the pages honestly).
  clear(): void {
    this.samples = [];
  }
}
