// Settings › Appearance: the interface language, light or dark, the light
// that follows the pointer, and the toolbar's blocks. Every change takes
// effect at once, through the module that owns the setting.
import { useEffect, useState, useSyncExternalStore } from "react";
import { language, onLanguageChange, setLanguage, t, textKey, translationComplete, type LanguageCode } from "../language/uiLanguage";
import { currentTheme, followSystemFace, onThemeChange, setFace } from "../theme";
import { setReveal, useReveal, type RevealSetting } from "../ui/reveal";
import { Choice, SettingsField, type ChoiceOption } from "./fields";
import { usePaneParts } from "./paneParts";

/// Each language written in itself.
const LANGUAGES: readonly ChoiceOption<LanguageCode>[] = [
  { value: "en", label: "English", lang: "en" },
  { value: "he", label: "עברית", lang: "he" },
  { value: "ar", label: "العربية", lang: "ar" },
];

type FaceChoice = "light" | "dark" | "system";

const FACES: readonly { value: FaceChoice; label: string }[] = [
  { value: "light", label: textKey("Light") },
  { value: "dark", label: textKey("Dark") },
  { value: "system", label: textKey("As the system") },
];

const REVEAL: readonly { value: RevealSetting; label: string }[] = [
  { value: "on", label: textKey("On") },
  { value: "off", label: textKey("Off") },
];

/// The languages offered: English, and each other whose catalog has translations.
export function offeredLanguages(complete: (code: LanguageCode) => boolean): readonly ChoiceOption<LanguageCode>[] {
  return LANGUAGES.filter((l) => complete(l.value));
}

/// The face button that is on: "As the system" while it is followed, else the face shown.
export function faceChoice(state: { base: "light" | "dark"; followSystem: boolean }): FaceChoice {
  return state.followSystem ? "system" : state.base;
}

function LanguageRow() {
  const now = useSyncExternalStore(onLanguageChange, language);
  // The row is there only when Hebrew can be offered.
  if (!translationComplete("he")) return null;
  return (
    <SettingsField name={t("Language")} className="settings-language">
      <Choice value={now} options={offeredLanguages(translationComplete)} onPick={setLanguage} />
    </SettingsField>
  );
}

function FaceRow() {
  const [state, setState] = useState(currentTheme);
  useEffect(() => onThemeChange(setState), []);
  const pick = (choice: FaceChoice) => (choice === "system" ? followSystemFace(true) : setFace(choice));
  return (
    <SettingsField name={t("Light or dark")} className="settings-face">
      <Choice value={faceChoice(state)} options={FACES.map((f) => ({ value: f.value, label: t(f.label) }))} onPick={pick} />
    </SettingsField>
  );
}

function RevealRow() {
  const now = useReveal();
  return (
    <SettingsField name={t("Light that follows the pointer")} className="settings-reveal">
      <Choice value={now} options={REVEAL.map((r) => ({ value: r.value, label: t(r.label) }))} onPick={setReveal} />
    </SettingsField>
  );
}

export function AppearancePane() {
  const { toolbar: ToolbarBlocks } = usePaneParts();
  return (
    <>
      <LanguageRow />
      <FaceRow />
      <RevealRow />
      {ToolbarBlocks && <ToolbarBlocks />}
    </>
  );
}
