// A sheet imported with "?raw" is its text.
declare module "*.css?raw" {
  const text: string;
  export default text;
}
