// The whole page as the window loads it, over the loopback bridge, with the
// theme's own operations in reach of the test (the pickers and the
// toolbar's switch that call them are not in the page yet); built only by
// the end-to-end tests.
import "../../../src/editor/main";
import { currentTheme, setFace } from "../../../src/editor/theme";

(window as unknown as { themeTest: object }).themeTest = { setFace, currentTheme };
