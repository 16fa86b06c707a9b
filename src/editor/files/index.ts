/// What a page root needs to open and save documents: the file module, the
/// recent files, the openings under way and the page's notices.
export * as fileOps from "./fileOps";
export { DESKTOP_ONLY, canReachFiles, isTessarelFile, openingError, baseName, parentDir, joinPath, samePath } from "./fileOps";
export { pageRecentFiles, RecentFiles, RECENT_KEY, RECENT_LIMIT, type RecentFile } from "./recent";
export { pageOpenings, OpeningBoard, type OpeningProgress, type OpeningStage, type OpeningTime } from "./progress";
export { onToasts, toast, dismissToast, type Toast } from "../notices/notices";
export { DocumentFiles, type FileNotice, type ForeignReaders, type GivenFile } from "../context/documentFiles";
