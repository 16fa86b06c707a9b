/// The offer, at start, of the copies of work that was never saved: the
/// dialog's texts, the age of each copy, and bringing the ticked ones back.
import { t } from "../language/uiLanguage";
import type { Kept, KeptSummary, RecoveryStore } from "./recoveryStore";

/// How long ago a copy was kept, as the dialog says it.
export function recoveryAge(now: number, at: number): string {
  const minutes = Math.round((now - at) / 60_000);
  if (minutes < 1) return t("moments ago");
  if (minutes < 60) return minutes === 1 ? t("a minute ago") : t("{n} minutes ago", { n: minutes });
  const hours = Math.round(minutes / 60);
  if (hours < 24) return hours === 1 ? t("an hour ago") : t("{n} hours ago", { n: hours });
  const days = Math.round(hours / 24);
  return days === 1 ? t("a day ago") : t("{n} days ago", { n: days });
}

/** The dialog's fixed texts for `total` copies, `ticked` of them ticked. */
export interface OfferTexts {
  title: string;
  message: string;
  /// The line of the box that ticks or unticks all (several copies only).
  selected: string | null;
  notNow: string;
  discard: string;
  bringBack: string;
}

/// The texts of the dialog offering `total` copies (at least one).
export function offerTexts(total: number, ticked: number): OfferTexts {
  const several = total > 1;
  return {
    title: t("Unsaved work was left behind"),
    message: several
      ? t("These were never saved to a file. Choose what to bring back — anything left unticked is discarded.")
      : t("This was never saved to a file. Bring it back?"),
    selected: several ? t("{n} of {total} selected", { n: ticked, total }) : null,
    notNow: t("Not now"),
    discard: t("Discard"),
    bringBack: several ? t("Bring back {n}", { n: ticked }) : t("Bring it back"),
  };
}

/// Reads the ticked copies and hands each readable one to `open`, in order.
/// When every ticked copy was read, every copy of the store is forgotten,
/// the unticked ones too (the user chose to discard them); when one could
/// not be read, all are kept, so nothing is lost that could not come back.
/// Answers how many were opened and whether the store was emptied.
export async function bringBack(
  store: RecoveryStore,
  ticked: readonly KeptSummary[],
  open: (kept: Kept) => void,
): Promise<{ opened: number; forgotten: boolean }> {
  const read = await Promise.all(ticked.map((entry) => store.read(entry)));
  let opened = 0;
  for (const kept of read) {
    if (!kept) continue;
    open(kept);
    opened += 1;
  }
  const all = read.every((kept) => kept !== null);
  if (all) await store.forgetAll();
  return { opened, forgotten: all };
}
