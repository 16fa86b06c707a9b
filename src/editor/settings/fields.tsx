// The field kinds every pane is made of: a row with a name, a hint and its
// control at the end; a row that is one label with a tick box, so a click
// anywhere on it toggles; a segmented choice; and a sub-label.
import type { ReactNode } from "react";
import { Segmented } from "../ui/Segmented";
import { Swap } from "../ui/Swap";

/** A field row: its name, an optional hint under it (swapped in place when it changes) and its control. */
export function SettingsField({ name, hint, children, className }: { name: string; hint?: string; children?: ReactNode; className?: string }) {
  return (
    <div className={className ? `settings-field ${className}` : "settings-field"}>
      <div className="settings-field-text">
        <div className="settings-field-name">{name}</div>
        {hint !== undefined && hint !== "" && (
          <div className="settings-field-hint">
            <Swap block>{hint}</Swap>
          </div>
        )}
      </div>
      {children !== undefined && <div className="settings-field-control">{children}</div>}
    </div>
  );
}

/** A toggle row: the whole row is the label of its tick box. */
export function ToggleField({ name, hint, checked, onChange, className }: { name: string; hint?: string; checked: boolean; onChange(on: boolean): void; className?: string }) {
  return (
    <label className={className ? `settings-field settings-field-toggle ${className}` : "settings-field settings-field-toggle"}>
      <span className="settings-field-text">
        <span className="settings-field-name">{name}</span>
        {hint !== undefined && <span className="settings-field-hint">{hint}</span>}
      </span>
      <input type="checkbox" className="ui-check" checked={checked} onChange={(e) => onChange(e.currentTarget.checked)} />
    </label>
  );
}

/** One button of a `Choice`. */
export interface ChoiceOption<V extends string> {
  value: V;
  label: string;
  /// The language the label is written in, when it is not the interface's.
  lang?: string;
}

/** A segmented choice: the current value's button is on. */
export function Choice<V extends string>({ value, options, onPick }: { value: V | null; options: readonly ChoiceOption<V>[]; onPick(value: V): void }) {
  return (
    <Segmented>
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          className={o.value === value ? "seg-btn on" : "seg-btn"}
          data-value={o.value}
          lang={o.lang}
          dir={o.lang ? "auto" : undefined}
          onClick={() => onPick(o.value)}
        >
          {o.label}
        </button>
      ))}
    </Segmented>
  );
}

/** A sub-label that heads the rows under it. */
export function SubLabel({ children }: { children: ReactNode }) {
  return <div className="settings-sublabel">{children}</div>;
}
