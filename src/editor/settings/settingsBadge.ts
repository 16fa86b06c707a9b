// What the toolbar's settings button and the rail tell without being
// opened: a newer version on offer, else an install left half done.
import { textKey } from "../language/uiLanguage";

export const badgeTexts = Object.freeze({
  update: textKey("a new Tessarel is ready"),
  interrupted: textKey("an install is waiting to continue"),
});

/// The state of a background job as far as the badge reads it.
export interface BadgeJob {
  readonly state: string;
}

/// What the badge reads: whether a newer version is on offer (found, being
/// downloaded or ready) and the background jobs (an optional tool's
/// install, the formula reader's download, a model download).
export interface BadgeSources {
  readonly updateReady: boolean;
  readonly jobs: readonly BadgeJob[];
}

/**
 * The badge's text as a text key for `t`: "a new Tessarel is ready" while a
 * newer version is on offer, else "an install is waiting to continue" while
 * any job is "interrupted", else none.
 */
export function settingsBadgeText({ updateReady, jobs }: BadgeSources): string | null {
  if (updateReady) return badgeTexts.update;
  if (jobs.some((j) => j.state === "interrupted")) return badgeTexts.interrupted;
  return null;
}

/// What feeds the badge in this build: the update check and the jobs list
/// are not in the page, so nothing is ever on offer or interrupted.
export const BADGE_SOURCES_NOW: BadgeSources = Object.freeze({ updateReady: false, jobs: Object.freeze([]) });
