// The whole page as the window loads it, over the loopback bridge, with the
// application's own ways of raising a notice and asking a question handed
// to the test (`window.sheetsTest`); built only by the end-to-end tests.
import "../../../src/editor/main";
import { toast } from "../../../src/editor/notices/notices";
import { ask } from "../../../src/editor/ui/askStore";

(window as unknown as { sheetsTest: unknown }).sheetsTest = {
  pressed: 0,
  toast: (text: string, kind: "info" | "success" | "error" = "info", stays = false) =>
    toast(
      text,
      kind,
      {
        label: "Show",
        name: "Show it",
        onChoose: () => ((window as unknown as { sheetsTest: { pressed: number } }).sheetsTest.pressed += 1),
      },
      { stays },
    ),
  ask: () => void ask({ title: "Replace the picture?", message: "The picture in the document is replaced by the new one.", confirm: "Replace", tone: "offer" }),
};
