/// The command table: the one place that understands command texts in
/// LyX's function syntax. Key maps, `.bind` files, the user's shortcuts and
/// menus reach the executor through these names.
export { runCommand, runSteps, isCommandSupported, repeatLimit } from "./executor";
export { describeCommand, commandLabel, commandAction, usePaletteLabels, type PaletteLabels } from "./describe";
export { splitCommandList, commandParts } from "./commandText";
export { translateLyxFunction, lyxFunctionTable, type LyxTranslation } from "./lyxFunctions";
export { whyRefused, refusedFunctions } from "./refusedFunctions";
export { requestBindStep, serveBindSteps, BIND_STEP_EVENT, type BindStepDetail } from "./bindStep";
