// Settings › Editor: shortcuts brought in from a .bind file, what opens at
// start, English letters in formulas, and saving by itself with its pace. Every change is stored at
// once through the setting's own store.
import { useEffect, useState } from "react";
import { onUserBindsChange, readUserBinds, writeUserBinds, type UserBinds } from "../commands/userBinds";
import { AUTOSAVE_PACES, autosaveInterval, autosaveSetting, setAutosaveSetting, type AutosavePace, type AutosaveSetting } from "../files/autosaveSetting";
import { t, textKey } from "../language/uiLanguage";
import { latinKeysOn, setLatinKeys } from "../formulaAids/latinKeys";
import { Fold } from "../ui/Fold";
import { readWriter, setWriter } from "../writer/writer";
import { Choice, SettingsField, ToggleField } from "./fields";
import { ON_START_CHOICES, onStartChoice, setOnStartChoice, type OnStartChoice } from "./settingsKeys";

const START_LABELS: Readonly<Record<OnStartChoice, string>> = {
  last: textKey("The documents I had open"),
  blank: textKey("A blank page"),
  none: textKey("No document"),
};

const texts = Object.freeze({
  binds: textKey("Shortcuts from a .bind file"),
  bindsInUse: textKey("{n} in use, from {file}"),
  forget: textKey("Forget them"),
  onStart: textKey("When Tessarel opens"),
  latinKeys: textKey("English letters in formulas, on any keyboard"),
  latinKeysHint: textKey("Text inside a formula is typed as it is."),
  autosave: textKey("Save by itself"),
  autosaveHint: textKey("Only a document that has been saved once has somewhere to go."),
  howOften: textKey("How often"),
  every: textKey("Every {n} seconds."),
  name: textKey("Your name"),
  nameHint: textKey("Kept with the versions you save, so a document worked on by two people can say which changes are whose. Left empty, nothing is recorded."),
  nobody: textKey("Nobody"),
});

/// The hint under "How often": the pace's interval in whole seconds.
export function paceHint(setting: Pick<AutosaveSetting, "pace">): string {
  return t(texts.every, { n: Math.round(autosaveInterval(setting) / 1000) });
}

/// Whether shortcuts from a file are in use, and how many.
export function bindsInUse(binds: UserBinds): { count: number; file: string } | null {
  return binds.from === "" ? null : { count: binds.binds.length + binds.unbinds.length, file: binds.from };
}

function BindsRow() {
  const [binds, setBinds] = useState(readUserBinds);
  useEffect(() => onUserBindsChange(setBinds), []);
  const inUse = bindsInUse(binds);
  return (
    <SettingsField
      name={t(texts.binds)}
      hint={inUse ? t(texts.bindsInUse, { n: inUse.count, file: inUse.file }) : undefined}
      className="settings-binds"
    >
      {inUse && (
        <button type="button" className="settings-btn" onClick={() => writeUserBinds({ binds: [], unbinds: [], from: "" })}>
          {t(texts.forget)}
        </button>
      )}
    </SettingsField>
  );
}

function OnStartRow() {
  const [choice, setChoice] = useState(() => onStartChoice());
  const pick = (next: OnStartChoice) => {
    setOnStartChoice(next);
    setChoice(next);
  };
  return (
    <SettingsField name={t(texts.onStart)} className="settings-on-start">
      <Choice value={choice} options={ON_START_CHOICES.map((c) => ({ value: c, label: t(START_LABELS[c]) }))} onPick={pick} />
    </SettingsField>
  );
}

function LatinKeysRow() {
  const [on, setOn] = useState(() => latinKeysOn());
  const change = (next: boolean) => {
    setLatinKeys(next);
    setOn(next);
  };
  return <ToggleField name={t(texts.latinKeys)} hint={t(texts.latinKeysHint)} checked={on} onChange={change} className="settings-latin-keys" />;
}

function AutosaveRows() {
  const [setting, setSetting] = useState(() => autosaveSetting());
  const change = (next: AutosaveSetting) => {
    setAutosaveSetting(next);
    setSetting(next);
  };
  return (
    <>
      <ToggleField name={t(texts.autosave)} hint={t(texts.autosaveHint)} checked={setting.on} onChange={(on) => change({ ...setting, on })} className="settings-autosave" />
      <Fold open={setting.on} className="settings-fold-pace">
        <SettingsField name={t(texts.howOften)} hint={paceHint(setting)} className="settings-pace">
          <Choice<AutosavePace>
            value={setting.pace}
            options={AUTOSAVE_PACES.map((p) => ({ value: p.pace, label: t(p.label) }))}
            onPick={(pace) => change({ ...setting, pace })}
          />
        </SettingsField>
      </Fold>
    </>
  );
}

// The field shows what is typed (a trailing blank stays, so the next word
// can follow); the store keeps it trimmed and cut.
function NameRow() {
  const [typed, setTyped] = useState(() => readWriter() ?? "");
  return (
    <SettingsField name={t(texts.name)} hint={t(texts.nameHint)} className="settings-writer">
      <input
        type="text"
        className="settings-input"
        aria-label={t(texts.name)}
        placeholder={t(texts.nobody)}
        spellCheck={false}
        autoComplete="off"
        value={typed}
        onChange={(e) => {
          setTyped(e.target.value);
          setWriter(e.target.value);
        }}
      />
    </SettingsField>
  );
}

export function EditorPane() {
  return (
    <>
      <NameRow />
      <BindsRow />
      <OnStartRow />
      <LatinKeysRow />
      <AutosaveRows />
    </>
  );
}
