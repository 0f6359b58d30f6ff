// Word-processing packages made in code around a main part: shared by the document reader's
// tests and the benchmark of hostile files.
#pragma once

#include <string>

#include "platform/classes/Streams.h"
#include "platform/os/ZipWriter.h"

namespace docx_fixtures {

inline std::string DefaultRels() {
  return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"/word/main.xml\"/></Relationships>";
}

// A package around a main part.
inline std::string DocxPackageWith(const std::string& Main, const std::string& Rels = DefaultRels()) {
  TMemoryStream S;
  TZipWriter Zip(&S);
  Zip.Add("[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  Zip.Add("_rels/.rels", Rels);
  Zip.Add("word/main.xml", Main);
  Zip.Finish();
  return std::string(static_cast<const char*>(S.Memory()), size_t(S.Size()));
}

// A package whose main part's body is Body.
inline std::string DocxPackage(const std::string& Body) {
  return DocxPackageWith("<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                         "<w:body>" + Body + "</w:body></w:document>");
}

}  // namespace docx_fixtures
