// Prints the text PDFium extracts from PDFs (the library of Chrome's and Edge's viewers: each
// page's FPDFText_LoadPage and FPDFText_GetText, which copy and search use), through the npm
// package @hyzyla/pdfium. Run with node in a folder whose node_modules holds it:
//   node pdfium_text.mjs [--package NAME] FILE.pdf...
// NAME: the package to load instead (another build of PDFium under another name, as package.json
// installs the newer one). Each file's text follows a line "\f==> FILE"; pages end with a form
// feed.
import { createRequire } from "module";
import { readFileSync } from "fs";
import { pathToFileURL } from "url";

const require = createRequire(process.cwd() + "/");
let files = process.argv.slice(2);
let name = "@hyzyla/pdfium";
if (files[0] === "--package") [name, files] = [files[1], files.slice(2)];
const { PDFiumLibrary } = await import(pathToFileURL(require.resolve(name)).href);
const library = await PDFiumLibrary.init();
let out = "";
for (const file of files) {
  out += "\f==> " + file + "\n";
  const doc = await library.loadDocument(new Uint8Array(readFileSync(file)));
  for (const page of doc.pages()) out += page.getText().replace(/\r\n/g, "\n") + "\n\f";
  doc.destroy();
}
library.destroy();
process.stdout.write(out);
