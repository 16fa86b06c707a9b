// The page's root as the browser build shows it, with the command table's
// executor within reach, and a record of the steps it hands on as the
// first and the last listener see them; built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/styles/window.css";
import { createElement, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "../../../src/editor/boot/root";
import { BIND_STEP_EVENT, runCommand, type BindStepDetail } from "../../../src/editor/commands/commandTable";
import { native } from "../../../src/editor/native/bridge";

type Seen = { name: string; args: readonly string[]; done: boolean; why: string };

declare global {
  interface Window {
    commandsTest: {
      /// Each step as the first listener got it, and as it was after the last.
      before: Seen[];
      after: Seen[];
      run(text: string): boolean;
      /// Starts listening after every listener the page installed.
      listenLast(): void;
    };
  }
}

const copy = (e: Event): Seen => {
  const { name, args, done, why } = (e as CustomEvent<BindStepDetail>).detail;
  return { name, args: [...args], done, why };
};

window.commandsTest = {
  before: [],
  after: [],
  run: (text) => runCommand(text, null),
  listenLast() {
    window.addEventListener(BIND_STEP_EVENT, (e) => window.commandsTest.after.push(copy(e)));
  },
};
// Installed before the page's own listeners, so it sees each step untouched.
window.addEventListener(BIND_STEP_EVENT, (e) => window.commandsTest.before.push(copy(e)));

createRoot(document.getElementById("root")!).render(
  createElement(StrictMode, null, createElement(AppRoot, { native, watchLaunchFiles: () => () => {} })),
);
