// The trail of the user's recent actions: context for a pause in the pauses
// file and in a problem report. Diagnostics in English, for the maker, so
// its texts are not translated.

/** The most entries kept; the oldest goes first. */
export const TRAIL_LENGTH = 60;

const entries: string[] = [];

const two = (n: number) => String(n).padStart(2, "0");

/** "HH:MM:SS" of `at` in UTC. @internal */
export function timeOfDay(at: Date): string {
  return `${two(at.getUTCHours())}:${two(at.getUTCMinutes())}:${two(at.getUTCSeconds())}`;
}

/** Adds `text`, stamped with the time of day now, dropping the oldest beyond 60. */
export function addToTrail(text: string): void {
  entries.push(`${timeOfDay(new Date())} ${text}`);
  if (entries.length > TRAIL_LENGTH) entries.splice(0, entries.length - TRAIL_LENGTH);
}

/** The entries, oldest first, as a copy the caller may keep. */
export function copyTrail(): string[] {
  return entries.slice();
}

/** Empties the trail. @internal For tests. */
export function clearTrail(): void {
  entries.length = 0;
}
