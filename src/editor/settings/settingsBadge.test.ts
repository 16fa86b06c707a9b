import { describe, expect, it } from "vitest";
import { settingsBadgeText } from "./settingsBadge";

const cases = [
  { name: "nothing on offer, no jobs", updateReady: false, jobs: [], text: null },
  { name: "a newer version on offer", updateReady: true, jobs: [], text: "a new Tessarel is ready" },
  { name: "an interrupted install among running ones", updateReady: false, jobs: ["running", "interrupted", "done"], text: "an install is waiting to continue" },
  { name: "the new version wins over an interrupted install", updateReady: true, jobs: ["interrupted"], text: "a new Tessarel is ready" },
  { name: "jobs that run, finished or failed ask for nothing", updateReady: false, jobs: ["running", "done", "failed"], text: null },
];

describe("the settings badge", () => {
  it.each(cases)("$name", ({ updateReady, jobs, text }) => {
    expect(settingsBadgeText({ updateReady, jobs: jobs.map((state) => ({ state })) })).toBe(text);
  });
});
