/// Settings › Appearance, toolbar buttons (`ToolbarSettings`): which parts of
/// each group the toolbar shows and in which order, and the user's own
/// buttons for any palette command. Every change is written at once and
/// read back by the toolbar.
import { useEffect, useRef, useState } from "react";
import { t, textKey } from "../language/uiLanguage";
import { rankMatches, shortcutCommands, shownLabel } from "../palette";
import { shortcutHint } from "../commands/pageKeys";
import {
  defaultChoice, onToolbarChange, readOwnButtons, readToolbarGroup, toolbarGroups, writeOwnButtons, writeToolbarGroup, type ChoiceGroup, type PartChoice,
} from "./toolbarGroups";
import { labelOfId } from "../palette";
import { alignmentNames } from "./Toolbar";

export const settingsTexts = Object.freeze({
  stays: textKey("It stays: there is no other way to it."),
  moveUp: textKey("Move up"),
  moveDown: textKey("Move down"),
  reset: textKey("Reset"),
  moved: textKey("{name}: {n} of {total}"),
  which: textKey("Which of them the toolbar shows, in this order."),
  ownHint: textKey("Any command, added at the end of the Insert buttons, in this order."),
  takeOff: textKey("Take it off the toolbar"),
  addField: textKey("Add a button: a command's name"),
  added: textKey("{name} added to the toolbar"),
  takenOff: textKey("{name} taken off the toolbar"),
});

/// The sections in their order, with their titles, hints and part names.
const sections: readonly { group: ChoiceGroup; title: string; hint: string; names: Readonly<Record<string, string>> }[] = [
  { group: "marks", title: textKey("Character style buttons"), hint: textKey("One left out is still on its key and in the palette."), names: { bold: textKey("Bold"), italic: textKey("Italic"), underline: textKey("Underline") } },
  { group: "lists", title: textKey("List buttons"), hint: textKey("A list left out is still in the paragraph style box, and every one in the palette."), names: { bullet: textKey("Bulleted list"), numbered: textKey("Numbered list"), numbering: textKey("Numbering") } },
  { group: "align", title: textKey("Alignment buttons"), hint: textKey("One left out is still in the palette."), names: alignmentNames },
  {
    group: "insert", title: textKey("Insert buttons"), hint: textKey("A formula or a picture left out is still in the Insert menu (+), and every command in the palette."),
    names: { math: textKey("Insert Math"), table: textKey("Insert a table"), image: textKey("Insert an image"), drawing: textKey("Insert a drawing"), more: textKey("The Insert menu (+)") },
  },
  { group: "view", title: textKey("Buttons at the end of the toolbar"), hint: textKey("Find left out is still {keys}; Settings and the light and dark switch stay."), names: { find: textKey("Find and replace"), settings: textKey("Settings"), theme: textKey("Light or dark") } },
];

const partName = (group: ChoiceGroup, names: Readonly<Record<string, string>>, id: string) =>
  group === "align" ? t(textKey("Align {how}"), { how: t(names[id]) }) : t(names[id]);

const same = (a: readonly PartChoice[], b: readonly PartChoice[]) => a.length === b.length && a.every((p, i) => p.id === b[i].id && p.shown === b[i].shown);

export function ToolbarSettings() {
  const read = () => ({
    groups: Object.fromEntries(sections.map((s) => [s.group, readToolbarGroup(s.group)])) as Record<ChoiceGroup, PartChoice[]>,
    own: readOwnButtons(),
  });
  const [now, setNow] = useState(read);
  useEffect(() => onToolbarChange(() => setNow(read())), []);
  const [said, setSaid] = useState("");
  const [query, setQuery] = useState("");
  const focusAfter = useRef<string | null>(null);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!focusAfter.current || !root.current) return;
    root.current.querySelector<HTMLElement>(`[data-focus="${focusAfter.current}"]`)?.focus();
    focusAfter.current = null;
  });

  const move = (group: ChoiceGroup, names: Readonly<Record<string, string>>, at: number, by: -1 | 1) => {
    const list = [...now.groups[group]];
    const to = at + by;
    if (to < 0 || to >= list.length) return;
    [list[at], list[to]] = [list[to], list[at]];
    writeToolbarGroup(group, list);
    setSaid(t(settingsTexts.moved, { name: partName(group, names, list[to].id), n: String(to + 1), total: String(list.length) }));
    focusAfter.current = `${group}:${list[to].id}:${by < 0 ? "up" : "down"}`;
  };
  const tick = (group: ChoiceGroup, id: string, shown: boolean) =>
    writeToolbarGroup(group, now.groups[group].map((p) => (p.id === id ? { ...p, shown } : p)));

  const ownNames = now.own.map((id) => ({ id, label: labelOfId(id) })).filter((b): b is { id: string; label: string } => b.label !== null);
  const offers = query.trim() === "" ? [] : rankMatches(query, shortcutCommands().filter((i) => !now.own.includes(i.id)), 6).map((m) => m.item);
  const add = (id: string, label: string) => {
    writeOwnButtons([...now.own, id]);
    setQuery("");
    setSaid(t(settingsTexts.added, { name: label }));
  };
  const moveOwn = (at: number, by: -1 | 1) => {
    const list = [...now.own];
    const to = at + by;
    if (to < 0 || to >= list.length) return;
    [list[at], list[to]] = [list[to], list[at]];
    writeOwnButtons(list);
    setSaid(t(settingsTexts.moved, { name: labelOfId(list[to]) ?? list[to], n: String(to + 1), total: String(list.length) }));
    focusAfter.current = `own:${list[to]}:${by < 0 ? "up" : "down"}`;
  };

  const groupSection = (s: (typeof sections)[number]) => {
    const list = now.groups[s.group];
    const { stays } = toolbarGroups[s.group];
    return (
      <section className="settings-group toolbar-settings-group" key={s.group} data-group={s.group}>
        <h3>{t(s.title)}</h3>
        <p className="settings-hint">
          {t(settingsTexts.which)} {t(s.hint, { keys: shortcutHint("Ctrl+F") })}
        </p>
        <ul className="toolbar-parts">
          {list.map((p, i) => {
            const name = partName(s.group, s.names, p.id);
            return (
              <li className="toolbar-part" key={p.id} data-part={p.id}>
                {stays.includes(p.id) ? (
                  <span className="toolbar-part-keep" title={t(settingsTexts.stays)} aria-label={t(settingsTexts.stays)}>
                    ✓
                  </span>
                ) : (
                  <input type="checkbox" className="ui-check" checked={p.shown} aria-label={name} onChange={(e) => tick(s.group, p.id, e.target.checked)} />
                )}
                <span className="toolbar-part-name">{name}</span>
                <button type="button" className="ui-btn toolbar-part-move" data-focus={`${s.group}:${p.id}:up`} title={t(settingsTexts.moveUp)} aria-label={t(settingsTexts.moveUp)} disabled={i === 0} onClick={() => move(s.group, s.names, i, -1)}>
                  ↑
                </button>
                <button type="button" className="ui-btn toolbar-part-move" data-focus={`${s.group}:${p.id}:down`} title={t(settingsTexts.moveDown)} aria-label={t(settingsTexts.moveDown)} disabled={i === list.length - 1} onClick={() => move(s.group, s.names, i, 1)}>
                  ↓
                </button>
              </li>
            );
          })}
        </ul>
        <button type="button" className="settings-btn" disabled={same(list, defaultChoice(s.group))} onClick={() => writeToolbarGroup(s.group, null)}>
          {t(settingsTexts.reset)}
        </button>
      </section>
    );
  };

  return (
    <div className="toolbar-settings" ref={root}>
      {sections.filter((s) => s.group !== "view").map(groupSection)}
      <section className="settings-group toolbar-settings-group own-buttons" data-group="own">
        <h3>{t(textKey("Your own buttons"))}</h3>
        <p className="settings-hint">{t(settingsTexts.ownHint)}</p>
        <ul className="toolbar-parts">
          {ownNames.map((b, i) => (
            <li className="toolbar-part" key={b.id} data-id={b.id}>
              <span className="toolbar-part-name">{b.label}</span>
              <button type="button" className="ui-btn toolbar-part-move" data-focus={`own:${b.id}:up`} aria-label={t(settingsTexts.moveUp)} title={t(settingsTexts.moveUp)} disabled={i === 0} onClick={() => moveOwn(i, -1)}>
                ↑
              </button>
              <button type="button" className="ui-btn toolbar-part-move" data-focus={`own:${b.id}:down`} aria-label={t(settingsTexts.moveDown)} title={t(settingsTexts.moveDown)} disabled={i === ownNames.length - 1} onClick={() => moveOwn(i, 1)}>
                ↓
              </button>
              <button
                type="button"
                className="ui-btn"
                onClick={() => {
                  writeOwnButtons(now.own.filter((id) => id !== b.id));
                  setSaid(t(settingsTexts.takenOff, { name: b.label }));
                }}
              >
                {t(settingsTexts.takeOff)}
              </button>
            </li>
          ))}
        </ul>
        <input
          className="ui-field"
          value={query}
          placeholder={t(settingsTexts.addField)}
          aria-label={t(settingsTexts.addField)}
          onChange={(e) => setQuery(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && offers[0]) {
              e.preventDefault();
              add(offers[0].id, shownLabel(offers[0]));
            }
          }}
        />
        <ul className="own-offers">
          {offers.map((item) => (
            <li key={item.id}>
              <button type="button" className="ui-btn" onClick={() => add(item.id, shownLabel(item))}>
                {shownLabel(item)}
              </button>
            </li>
          ))}
        </ul>
      </section>
      {groupSection(sections.find((s) => s.group === "view")!)}
      <div className="sr-only" role="status" aria-live="polite">
        {said}
      </div>
    </div>
  );
}
