/// What the items that cannot run yet wait for: one sentence each, shown
/// when such an item is asked to run. Each part of the interface that
/// arrives takes its items' mark away.
import { textKey } from "../language/uiLanguage";

export const waitTexts = Object.freeze({
  templates: textKey("Templates are not part of Tessarel yet."),
  notebooks: textKey("Notebooks are not part of Tessarel yet."),
  account: textKey("This needs the account, which is not part of Tessarel yet."),
  sidePanel: textKey("The side panel is not part of Tessarel yet."),
  whatsNew: textKey("What's new and the feature tour are not part of Tessarel yet."),
  chktex: textKey("The LaTeX check is not part of Tessarel yet."),
  assistant: textKey("This needs the assistant, which is not part of Tessarel yet."),
  calculus: textKey("Calculating in formulas is not part of Tessarel yet."),
  settingsParts: textKey("This part of Settings is not part of Tessarel yet."),
  form: textKey("This form is not part of Tessarel yet."),
  graphs: textKey("Graphs are not part of Tessarel yet."),
  insets: textKey("Putting this in is not part of Tessarel yet."),
  views: textKey("This way of showing the document is not part of Tessarel yet."),
  references: textKey("The reference editor is not part of Tessarel yet."),
  programs: textKey("The program commands are not part of Tessarel yet."),
  functions: textKey("Named functions are not part of Tessarel yet."),
  speed: textKey("Measuring the speed from the palette is not part of Tessarel yet."),
  suggest: textKey("The feature-request form is not part of Tessarel yet."),
  symbols: textKey("The symbol tables are not part of Tessarel yet."),
  fonts: textKey("The typeface chooser is not part of Tessarel yet."),
  tableCommands: textKey("This table command is not part of Tessarel yet."),
});
