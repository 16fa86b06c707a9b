// The whole page as the window loads it, over the loopback bridge; built
// only by the end-to-end tests.
import "../../../src/editor/main";
