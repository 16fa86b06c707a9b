export { deleteLabels, menuSubjectAt, menuSubjects, type MenuSubject } from "./menuSubject";
export { editorMenuGroups, shownAddress, writtenKeys, type EditorMenu, type EditorMenuHandlers } from "./editorMenu";
export { editorMenuKey, editorMenuPlugin, openEditorMenu, openEditorMenuAtCaret, type EditorMenuPage } from "./editorMenuPlugin";
