import "./styles/tokens.css";
import "./styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "./view/view.css";
import "./view/sheet.css";
import "./styles/window.css";
import "./styles/panels.css";
import "./styles/bars.css";
import "./view/print.css";
import "./figures/figures.css";
import "./tables/tables.css";
import "./wrap/wrap.css";
import "./blocks/blocks.css";
import "./sidePanels/sidePanels.css";
import "./insets/insets.css";
import "./notes/notes.css";
import { bootSteps, browserPage } from "./boot/boot";
import { runBoot } from "./boot/steps";
import { native } from "./native/bridge";
import { declareTextFaces } from "./styles/textFaces";

performance.mark("tessarel:modules");
// Before the first document is laid out, so its faces are on their way.
declareTextFaces(document);
void runBoot(bootSteps(native, browserPage()));
