// Prints the text pdf.js extracts from a PDF: each page's getTextContent items joined in their
// order, a line break where an item ends a line. Run with node, pdfjs-dist on NODE_PATH or in a
// node_modules folder above: node pdfjs_text.mjs FILE.pdf
import { createRequire } from "module";
import { readFileSync } from "fs";

const require = createRequire(process.cwd() + "/");
const pdfjs = await import(require.resolve("pdfjs-dist/legacy/build/pdf.mjs"));
const data = new Uint8Array(readFileSync(process.argv[2]));
const doc = await pdfjs.getDocument({ data, verbosity: 0 }).promise;
let out = "";
for (let p = 1; p <= doc.numPages; ++p) {
  const page = await doc.getPage(p);
  const content = await page.getTextContent();
  for (const item of content.items) {
    if (item.str !== undefined) out += item.str;
    if (item.hasEOL) out += "\n";
  }
  out += "\n";
}
process.stdout.write(out);
