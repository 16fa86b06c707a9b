import "./styles/tokens.css";
import "./styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "./view/view.css";
import "./view/sheet.css";
import "./view/print.css";
import { bootSteps, browserPage } from "./boot/boot";
import { runBoot } from "./boot/steps";
import { native } from "./native/bridge";

performance.mark("tessarel:modules");
void runBoot(bootSteps(native, browserPage()));
