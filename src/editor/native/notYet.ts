/// The one answer the page gives for work it does not do yet, in the native
/// side's own words, so a placeholder reads the same wherever it is met:
/// "{work} is not available yet in this version of Tessarel." `work` names
/// what was asked, as a phrase that can start the sentence ("Opening
/// notebooks").
export function notAvailableYet(work: string): string {
  return `${work} is not available yet in this version of Tessarel.`;
}
