// Fixture files and byte strings for the report model tests.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "report/model/document/Report.h"
#include "tests/support/TestSupport.h"

namespace ModelFixtures {

inline std::string FixturePath(const std::string& Name) {
  return TestSupport::SourcePath("tests/report/model/fixtures/" + Name).string();
}

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// throws with its path, so a missing fixture is not mistaken for an empty one.
inline std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw std::runtime_error("missing file " + Path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& Name) { return ReadBytes(FixturePath(Name)); }

inline void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out.write(Bytes.data(), std::streamsize(Bytes.size()));
}

// Writing leaves the position at the end, so it is set back to 0 or a reader would find nothing
// left. An empty string skips the write and gives a stream of size 0. The caller owns the result.
inline std::unique_ptr<TMemoryStream> StreamOf(const std::string& Bytes) {
  auto s = std::make_unique<TMemoryStream>();
  if (!Bytes.empty()) s->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  s->SetPosition(0);
  return s;
}

// Takes Size() bytes from the start of the buffer, whatever the position is, so a stream just
// written needs no rewind and zero bytes are kept.
inline std::string BytesOf(TCustomMemoryStream& S) {
  return std::string(static_cast<const char*>(S.Memory()), size_t(S.Size()));
}

// A report saved to bytes and loaded from them.
inline std::string Save(TfrxReport& R) {
  TMemoryStream ms;
  R.SaveToStream(&ms);
  return BytesOf(ms);
}

inline void Load(TfrxReport& R, const std::string& Bytes) {
  auto s = StreamOf(Bytes);
  R.LoadFromStream(s.get());
}

// The strings of a list, in order.
inline std::vector<String> Lines(const TStrings& L) {
  std::vector<String> r;
  for (Integer i = 0; i < L.Count(); ++i) r.push_back(L.Strings(i));
  return r;
}

}  // namespace ModelFixtures
