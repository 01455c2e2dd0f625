// The page build bundles `.html` files as text (esbuild's text loader): an import yields the file's content.
declare module '*.html' {
  const text: string;
  export default text;
}
