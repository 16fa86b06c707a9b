/// How long ago something happened, as the panels say it.
import { t, textKey } from "../language/uiLanguage";

export const relativeTexts = Object.freeze({
  now: textKey("just now"),
  minutes: textKey("{n}m ago"),
  hours: textKey("{n}h ago"),
  yesterday: textKey("yesterday"),
  days: textKey("{n}d ago"),
});

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/// `at` (milliseconds) seen from `now`: under a minute "just now", under an
/// hour "{n}m ago", under a day "{n}h ago", from one to two days
/// "yesterday", under a week "{n}d ago", else the local date. A time in
/// the future (a clock set back) counts as just now.
export function relativeTime(at: number, now: number, locale?: string): string {
  const ago = Math.max(0, now - at);
  if (ago < MINUTE) return t(relativeTexts.now);
  if (ago < HOUR) return t(relativeTexts.minutes, { n: Math.floor(ago / MINUTE) });
  if (ago < DAY) return t(relativeTexts.hours, { n: Math.floor(ago / HOUR) });
  if (ago < 2 * DAY) return t(relativeTexts.yesterday);
  if (ago < 7 * DAY) return t(relativeTexts.days, { n: Math.floor(ago / DAY) });
  return new Date(at).toLocaleDateString(locale);
}
