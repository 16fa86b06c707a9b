/// What the LaTeX exports and "Copy as LaTeX" act through in the window:
/// its notices, the shell's save dialog, the clipboard and the browser's
/// downloads.
import type { ExportServices } from "../export/texExport";
import { browserDownload } from "../files/documentFiles";
import { pickSavePath } from "../files/fileOps";
import { toast } from "../notices/notices";

/// The window's notices and clipboard, which the copy needs alone.
export const pageClipboardServices: Pick<ExportServices, "notify" | "writeClipboard"> = {
  notify: (kind, text, action) => void toast(text, kind, action && { label: action.label, onChoose: action.run }),
  writeClipboard: (text) => navigator.clipboard.writeText(text),
};

export function pageTexServices(native: ExportServices["native"]): ExportServices {
  return {
    ...pageClipboardServices,
    native,
    saveDialog: ({ defaultPath, filters: [filter] }) => pickSavePath(defaultPath, filter.extensions[0], filter.name),
    // A page outside the desktop app has nowhere else to say it.
    offerDesktop: (text) => void toast(text, "info"),
    download: browserDownload,
  };
}
