/// The tables' operations of the editor context: `insertTable`,
/// `tableFeature` (a table command by name) and `captionTable`.
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { captionTable, insertTable, tableCommands, type TablePlace } from "./tableCommands";
import { placeTable } from "./tablePlugin";

/// What the operations need of the editor context.
export interface TableHost {
  readonly view: EditorView | null;
  readonly readOnly: boolean;
  /// Runs a command under the run-command rule.
  run(command: Command): boolean;
}

const places: Readonly<Record<string, TablePlace>> = { "place-start": "start", "place-center": "center", "place-end": "end" };

/// The tables' operations over one document.
export function tableOperations(host: TableHost) {
  return {
    /// Puts in a table of `rows` × `columns` (clamped) in a captioned float, a header row unless `header` is false.
    insertTable: (rows: unknown, columns: unknown, header = true): boolean => !host.readOnly && host.run(insertTable(rows, columns, header)),
    /// Runs the table command `name` ("append-row", "edge-b", "shade-yellow", "place-center" …);
    /// false for a name that is none, or outside a table.
    tableFeature: (name: string): boolean => {
      if (host.readOnly) return false;
      if (name in places) return placeTable(places[name])(host.view);
      const command = tableCommands[name];
      return command ? host.run(command) : false;
    },
    /// Gives the table at the caret a caption and puts the caret there.
    captionTable: (): boolean => !host.readOnly && host.run(captionTable),
  };
}
