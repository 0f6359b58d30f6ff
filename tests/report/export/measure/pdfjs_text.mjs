// Prints the text pdf.js extracts from PDFs (the reader of Firefox's viewer): each page's
// getTextContent items joined in their order, a line break where an item ends a line. Run with
// node in a folder whose node_modules holds pdfjs-dist:
//   node pdfjs_text.mjs FILE.pdf...
// Each file's text follows a line "\f==> FILE"; pages end with a form feed.
import { createRequire } from "module";
import { readFileSync } from "fs";
import { pathToFileURL } from "url";

const require = createRequire(process.cwd() + "/");
// The display layer makes a DOMMatrix when it loads, which Node lacks without the canvas package
// (left out: text extraction draws nothing); a plain one stands in.
globalThis.DOMMatrix ??= class DOMMatrix {
  constructor() {
    Object.assign(this, { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 });
  }
};
const pdfjs = await import(pathToFileURL(require.resolve("pdfjs-dist/legacy/build/pdf.mjs")).href);
let out = "";
for (const file of process.argv.slice(2)) {
  out += "\f==> " + file + "\n";
  const data = new Uint8Array(readFileSync(file));
  const doc = await pdfjs.getDocument({ data, verbosity: 0 }).promise;
  for (let p = 1; p <= doc.numPages; ++p) {
    const page = await doc.getPage(p);
    const content = await page.getTextContent();
    for (const item of content.items) {
      if (item.str !== undefined) out += item.str;
      if (item.hasEOL) out += "\n";
    }
    out += "\n\f";
  }
  await doc.destroy();
}
process.stdout.write(out);
