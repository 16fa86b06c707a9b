/// The box that shows a pending key sequence: the keys pressed so far, the
/// word "then", each way the sequence may go on with what it does, and how
/// to cancel. It fades in and out; the words stay while it fades out.
import { useEffect, useState } from "react";
import { keyHintTexts, onKeyHint, pageSequence } from "../commands/pageKeys";
import type { KeyHint } from "../commands/keySequence";
import { t } from "../language/uiLanguage";

// As long as the fade of the style sheet.
const FADE_MS = 120;

export function KeyHintBox() {
  const [hint, setHint] = useState<KeyHint | null>(() => pageSequence.currentHint());
  const [kept, setKept] = useState<KeyHint | null>(hint);
  useEffect(() => onKeyHint(setHint), []);
  useEffect(() => {
    if (hint) {
      setKept(hint);
      return;
    }
    const later = setTimeout(() => setKept(null), FADE_MS);
    return () => clearTimeout(later);
  }, [hint]);
  const shown = hint ?? kept;
  return (
    <div className="key-hint" role="status" aria-live="polite" data-shown={hint ? "" : undefined} hidden={!shown}>
      {shown ? (
        <>
          <p className="key-hint-head">
            <kbd className="key-hint-pressed" dir="ltr">{shown.pressed}</kbd>
            {shown.name ? <span className="key-hint-name">{shown.name}</span> : null} <span>{t(keyHintTexts.then)}</span>
          </p>
          <ul className="key-hint-options">
            {shown.options.map((o) => (
              <li key={o.keys} className="key-hint-option" data-more={o.more ? "" : undefined}>
                <kbd dir="ltr">{o.keys}</kbd> <span className="key-hint-label">{o.label}</span>
              </li>
            ))}
          </ul>
          <p className="key-hint-cancel">{t(keyHintTexts.cancel)}</p>
        </>
      ) : null}
    </div>
  );
}
