// The page's root as the window shows it, with its styles and its toolbar,
// against the real native commands; built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/styles/window.css";
import "../../../src/editor/styles/panels.css";
import "../../../src/editor/styles/bars.css";
import { createElement, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "../../../src/editor/boot/root";
import { native } from "../../../src/editor/native/bridge";

createRoot(document.getElementById("root")!).render(
  createElement(StrictMode, null, createElement(AppRoot, { native, watchLaunchFiles: () => () => {} })),
);
