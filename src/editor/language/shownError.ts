// A failure as the user reads it, in the interface language where the page
// has the words: a failure the page made in the error table's words is
// translated like any interface text; a native command's failure, or any
// other, shows its own sentence (an error text from the system stays as
// the system wrote it).
import { CodedError, errorTemplate, errorText } from "../native/errors";
import { t } from "./uiLanguage";

/// The text of a failure for a notice or a dialog.
export function shownError(e: unknown): string {
  if (e instanceof CodedError && e.fields !== undefined) {
    const template = errorTemplate(e.code);
    if (template !== "") return t(template, e.fields);
  }
  return errorText(e);
}
