/// The palette registry, offered to `window/` and `boot/`.
export { buildRegistry, runPaletteItem, shownLabel, addItem } from "./registry";
export { servePaletteSteps } from "./paletteSteps";
export { labelOfId, serveShortcutLabels, shortcutCommands } from "./shortcutCommands";
export { useFamilyTables, type FamilyTables, type MathFontRow, type SymbolRow } from "./families";
export { missingFeatureSynonyms, type OtherProgramName } from "./otherProgramNames";
export { paletteKinds, type PaletteItem, type PaletteKind, type RegistryHost } from "./item";
export { commandPreview, previewTimings, type DocumentScene } from "./previews";
export { PreviewPlayer, PREVIEW_SCALE } from "./PreviewPlayer";
export { commandRoutes, type CommandRoute } from "./routes";
export { CommandRoutes, ROUTE_INTERVAL } from "./CommandRoutes";
export { Palette, paletteTexts } from "./Palette";
export { palettePreview, setPalettePreview } from "../settings/settingsKeys";
export { holdPaletteKeys, takePaletteKeys } from "./typeAhead";
export { rankMatches, matchAll, matchText, matchTypo, expandSynonyms, swapKeyboardLayout, type PaletteMatch } from "./scorer";
export { isGuessingOn, guessCommand, useGuessing, type GuessCommand } from "./guess";
