// Every text the interface shows passes through `t`. The interface speaks
// English only for now: a text's key is its English form, so the English
// text is what `t` answers until the translation catalogs arrive.

/** Values for the `{name}` placeholders of a text. */
export type TextValues = Readonly<Record<string, string | number>>;

/**
 * The text for `key` in the interface language, with each `{name}` filled
 * from `values`. A key may end in "|" and a context word that tells two
 * uses of one English text apart; the context is never shown
 * ("light|weight" gives "light"). A placeholder without a value stays as
 * written, so a missing value shows instead of vanishing.
 */
export function t(key: string, values?: TextValues): string {
  const bar = key.lastIndexOf("|");
  const text = bar < 0 ? key : key.slice(0, bar);
  if (!values) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole,
  );
}
