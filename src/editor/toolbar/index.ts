export { Toolbar, runToolbarStep, toolbarTexts, type ToolbarHost } from "./Toolbar";
export { ToolbarMenu } from "./ToolbarMenu";
export { ToolbarSettings } from "./ToolbarSettings";
export {
  toolbarGroups, shedOrder, readToolbarGroup, writeToolbarGroup, readOwnButtons, writeOwnButtons, onToolbarChange, partProps, TOOLBAR_CHANGE_EVENT,
} from "./toolbarGroups";
export { fitToolbar, fitStep } from "./fitToolbar";
