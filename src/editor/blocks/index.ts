export { arrivalsKey, arrivalsPlugin, type ArrivalsState } from "./arrivals";
export { blockGripKey, blockGripPlugin } from "./gripView";
