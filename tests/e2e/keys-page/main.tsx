// The whole page as a plain browser loads it (no desktop bridge); built
// only by the end-to-end tests of the keys.
import "../../../src/editor/main";
