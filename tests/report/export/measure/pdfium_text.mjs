// Prints the text PDFium extracts from PDFs (the library of Chrome's and Edge's viewers: each
// page's FPDFText_LoadPage and FPDFText_GetText, which copy and search use), through the npm
// package @hyzyla/pdfium. Run with node in a folder whose node_modules holds it:
//   node pdfium_text.mjs FILE.pdf...
// Each file's text follows a line "\f==> FILE"; pages end with a form feed.
import { createRequire } from "module";
import { readFileSync } from "fs";
import { pathToFileURL } from "url";

const require = createRequire(process.cwd() + "/");
const { PDFiumLibrary } = await import(pathToFileURL(require.resolve("@hyzyla/pdfium")).href);
const library = await PDFiumLibrary.init();
let out = "";
for (const file of process.argv.slice(2)) {
  out += "\f==> " + file + "\n";
  const doc = await library.loadDocument(new Uint8Array(readFileSync(file)));
  for (const page of doc.pages()) out += page.getText().replace(/\r\n/g, "\n") + "\n\f";
  doc.destroy();
}
library.destroy();
process.stdout.write(out);
