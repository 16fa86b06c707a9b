// The rail of Settings: one tab per section, the shown one marked, the
// arrows moving to a section and showing it at once, and the dots that
// say something waits in About or in what Tessarel can use.
import { t, textKey } from "../language/uiLanguage";
import { arrowKeyFocus } from "../ui/arrowKeyFocus";
import { SETTINGS_SECTIONS, type SettingsSection } from "./sections";
import { badgeTexts, settingsBadgeText, type BadgeJob } from "./settingsBadge";

/** Properties of `SettingsRail`. */
export interface SettingsRailProps {
  /** The section shown. */
  pane: string;
  setPane(pane: SettingsSection): void;
  /** A newer version is on offer: About carries the dot. */
  updateReady: boolean;
  /** The background jobs: an interrupted one puts the dot on what Tessarel can use. */
  jobs: readonly BadgeJob[];
}

const onRail = arrowKeyFocus("rail");

/** The rail of sections. */
export function SettingsRail({ pane, setPane, updateReady, jobs }: SettingsRailProps) {
  const interrupted = settingsBadgeText({ updateReady: false, jobs }) !== null;
  const dot = (id: SettingsSection) =>
    id === "about" && updateReady ? badgeTexts.update : id === "uses" && interrupted ? badgeTexts.interrupted : null;
  return (
    <nav className="settings-rail" role="tablist" aria-orientation="vertical" aria-label={t(textKey("Settings sections"))} onKeyDown={onRail}>
      {SETTINGS_SECTIONS.map(({ id, name }) => {
        const on = id === pane;
        const news = dot(id);
        return (
          <button
            key={id}
            type="button"
            role="tab"
            className={`settings-rail-row${on ? " on" : ""}`}
            data-section={id}
            aria-selected={on}
            aria-current={on ? "true" : undefined}
            {...(on ? { "data-autofocus": "" } : {})}
            title={news ? t(news) : undefined}
            onClick={() => setPane(id)}
          >
            <span>{t(name)}</span>
            {news && <span className="settings-rail-dot" aria-hidden="true" />}
          </button>
        );
      })}
    </nav>
  );
}
