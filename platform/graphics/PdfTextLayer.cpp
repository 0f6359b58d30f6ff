// The PDF printer's text layer: the lines noted per page are matched, in order, with the text
// objects of the page's content stream (one per glyph run, as the PDF writer makes them) and
// wrapped in marked content carrying the line's text.
#include "platform/graphics/internal/PdfTextLayer.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <map>

#include "platform/text/ExtractorOrder.h"

namespace {

bool Inflate(std::string_view In, std::string& Out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  Out.clear();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  z.avail_in = static_cast<uInt>(In.size());
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    Out.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

std::string Deflate(std::string_view In) {
  uLongf size = compressBound(static_cast<uLong>(In.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(In.data()),
                static_cast<uLong>(In.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return std::string();
  out.resize(size);
  return out;
}

// The number after Key in Text ("/Length 12" or "/Contents 9 0 R"): the first integer; Ref set
// when it is followed by "0 R". False when Key is not there.
bool NumberAfter(std::string_view Text, std::string_view Key, long& Value, bool& Ref) {
  const size_t at = Text.find(Key);
  if (at == std::string_view::npos) return false;
  size_t i = at + Key.size();
  while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\n' || Text[i] == '\r')) ++i;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data() + i, end, Value);
  if (ec != std::errc() || Value < 0) return false;
  std::string_view rest(p, size_t(end - p));
  const size_t k = rest.find_first_not_of(" \r\n");
  Ref = k != std::string_view::npos && rest.substr(k, 1) == "0" && rest.substr(k).find("R") < 6;
  return true;
}

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

}  // namespace

void TPdfTextLayer::Line(StringView Text, bool RightToLeft, Integer Runs) {
  (void)RightToLeft;  // extractors read the page in its own direction, not the line's
  if (Runs > 0) FPages.back().push_back(TLine{String(Text), Runs});
}

bool TPdfTextLayer::Empty() const {
  for (const auto& page : FPages)
    for (const TLine& l : page)
      if (!l.Text.empty()) return false;
  return true;
}

bool TPdfTextLayer::ApplyTo(std::string& Pdf) const {
  // The cross-reference table: where each object starts.
  const size_t sx = Pdf.rfind("startxref");
  if (sx == std::string::npos) return false;
  long xrefAt = 0;
  bool ref = false;
  if (!NumberAfter(std::string_view(Pdf).substr(sx), "startxref", xrefAt, ref) || size_t(xrefAt) >= sx ||
      Pdf.compare(size_t(xrefAt), 4, "xref") != 0)
    return false;
  size_t pos = size_t(xrefAt) + 4;
  while (pos < Pdf.size() && (Pdf[pos] == '\r' || Pdf[pos] == '\n')) ++pos;
  long first = -1, count = 0;
  {
    const char* end = Pdf.data() + sx;
    auto r1 = std::from_chars(Pdf.data() + pos, end, first);
    if (r1.ec != std::errc() || first != 0) return false;
    auto r2 = std::from_chars(r1.ptr + 1, end, count);
    if (r2.ec != std::errc() || count <= 1) return false;
    pos = size_t(r2.ptr - Pdf.data());
    while (pos < Pdf.size() && (Pdf[pos] == ' ' || Pdf[pos] == '\r' || Pdf[pos] == '\n')) ++pos;
  }
  const size_t entries = pos;
  if (entries + size_t(count) * 20 > sx) return false;
  std::vector<long> offsets(size_t(count), -1);
  for (long n = 1; n < count; ++n) {
    const char* e = Pdf.data() + entries + size_t(n) * 20;
    if (e[17] != 'n') continue;
    long off = 0;
    if (std::from_chars(e, e + 10, off).ec != std::errc() || off <= 0 || off >= xrefAt) return false;
    offsets[size_t(n)] = off;
  }
  const std::string trailer = Pdf.substr(entries + size_t(count) * 20, sx - entries - size_t(count) * 20);
  // Each object runs to the next one (or to the table).
  std::map<long, long> byOffset;
  for (long n = 1; n < count; ++n)
    if (offsets[size_t(n)] > 0) byOffset[offsets[size_t(n)]] = n;
  std::vector<std::string> chunks(static_cast<size_t>(count), std::string());
  for (auto it = byOffset.begin(); it != byOffset.end(); ++it) {
    const auto next = std::next(it);
    const long end = next == byOffset.end() ? xrefAt : next->first;
    chunks[size_t(it->second)] = Pdf.substr(size_t(it->first), size_t(end - it->first));
  }
  auto object = [&](long n) -> const std::string* {
    return n > 0 && n < count && offsets[size_t(n)] > 0 ? &chunks[size_t(n)] : nullptr;
  };
  // The pages in order: catalog, page tree, its kids (a flat tree, as the writer makes it).
  long root = 0, pagesObj = 0;
  if (!NumberAfter(trailer, "/Root", root, ref) || !ref || !object(root)) return false;
  if (!NumberAfter(*object(root), "/Pages", pagesObj, ref) || !ref || !object(pagesObj)) return false;
  const std::string& tree = *object(pagesObj);
  const size_t kidsAt = tree.find("/Kids");
  const size_t open = tree.find('[', kidsAt), close = tree.find(']', open);
  if (kidsAt == std::string::npos || open == std::string::npos || close == std::string::npos) return false;
  std::vector<long> pages;
  {
    const char* p = tree.data() + open + 1;
    const char* end = tree.data() + close;
    for (;;) {
      while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
      long n = 0;
      auto r = std::from_chars(p, end, n);
      if (r.ec != std::errc()) break;
      pages.push_back(n);
      p = r.ptr;
      // " 0 R"
      while (p < end && *p != 'R') ++p;
      ++p;
    }
  }
  bool changed = false;
  for (size_t i = 0; i < pages.size() && i < FPages.size(); ++i) {
    const std::vector<TLine>& lines = FPages[i];
    if (lines.empty()) continue;
    const std::string* page = object(pages[i]);
    long contents = 0, lengthObj = 0, length = 0;
    if (!page || page->find("/Type /Pages") != std::string::npos ||
        !NumberAfter(*page, "/Contents", contents, ref) || !ref || !object(contents))
      continue;
    std::string& chunk = chunks[size_t(contents)];
    const size_t dictAt = chunk.find("<<"), streamAt = chunk.find("stream", dictAt);
    if (dictAt == std::string::npos || streamAt == std::string::npos) continue;
    const std::string dict = chunk.substr(dictAt, streamAt - dictAt);
    bool lengthRef = false;
    if (!NumberAfter(dict, "/Length", lengthObj, lengthRef)) continue;
    if (lengthRef) {
      const std::string* l = object(lengthObj);
      bool r2 = false;
      if (!l || !NumberAfter(*l, " obj", length, r2)) continue;
    } else {
      length = lengthObj;
    }
    size_t dataAt = streamAt + 6;
    if (chunk.compare(dataAt, 2, "\r\n") == 0)
      dataAt += 2;
    else if (dataAt < chunk.size() && chunk[dataAt] == '\n')
      ++dataAt;
    if (dataAt + size_t(length) > chunk.size()) continue;
    const bool flate = dict.find("/FlateDecode") != std::string::npos;
    std::string content;
    if (flate) {
      if (!Inflate(std::string_view(chunk).substr(dataAt, size_t(length)), content)) continue;
    } else {
      content = chunk.substr(dataAt, size_t(length));
    }
    // The text objects of the page, one per glyph run noted.
    size_t runs = 0;
    for (const TLine& l : lines) runs += size_t(l.Runs);
    std::vector<std::pair<size_t, size_t>> blocks;  // line starts of "BT" and of the line after "ET"
    for (size_t at = 0, bt = std::string::npos; at < content.size();) {
      size_t eol = content.find('\n', at);
      if (eol == std::string::npos) eol = content.size();
      const std::string_view line(content.data() + at, eol - at);
      if (line == "BT" || line == "BT\r") bt = at;
      if ((line == "ET" || line == "ET\r") && bt != std::string::npos) {
        blocks.emplace_back(bt, std::min(content.size(), eol + 1));
        bt = std::string::npos;
      }
      at = eol + 1;
    }
    if (blocks.size() != runs) continue;
    Integer balance = 0;
    for (const TLine& l : lines) balance += StrongLetterBalance(l.Text);
    const bool rightToLeft = balance < 0;
    std::string out;
    out.reserve(content.size() + lines.size() * 64);
    size_t copied = 0, b = 0;
    for (const TLine& l : lines) {
      for (Integer k = 0; k < l.Runs; ++k, ++b) {
        const auto [from, to] = blocks[b];
        out.append(content, copied, from - copied);
        if (!l.Text.empty()) {
          out += "/Span <</ActualText <";
          if (k == 0) {
            out += "FEFF";
            for (Char c : ExtractorPlacement(l.Text, rightToLeft)) out += Hex4(c);
          }
          out += ">>> BDC\n";
        }
        out.append(content, from, to - from);
        if (!l.Text.empty()) out += "EMC\n";
        copied = to;
      }
    }
    out.append(content, copied, std::string::npos);
    const std::string data = flate ? Deflate(out) : out;
    if (data.empty() && !out.empty()) continue;
    chunk = chunk.substr(0, dataAt) + data + chunk.substr(dataAt + size_t(length));
    const std::string len = std::to_string(data.size());
    if (lengthRef) {
      chunks[size_t(lengthObj)] = std::to_string(lengthObj) + " 0 obj\n" + len + "\nendobj\n";
    } else {
      const size_t at = chunk.find("/Length", dictAt);
      size_t numAt = at + 7;
      while (chunk[numAt] == ' ') ++numAt;
      size_t numEnd = numAt;
      while (numEnd < chunk.size() && chunk[numEnd] >= '0' && chunk[numEnd] <= '9') ++numEnd;
      chunk.replace(numAt, numEnd - numAt, len);
    }
    changed = true;
  }
  if (!changed) return false;
  // The file again: the objects in their order, then the table with their new places.
  std::string out = Pdf.substr(0, size_t(byOffset.begin()->first));
  std::vector<size_t> placed(size_t(count), 0);
  for (const auto& [off, n] : byOffset) {
    placed[size_t(n)] = out.size();
    out += chunks[size_t(n)];
  }
  const size_t table = out.size();
  out += "xref\n0 " + std::to_string(count) + "\n";
  for (long n = 0; n < count; ++n) {
    if (offsets[size_t(n)] > 0) {
      char e[24];
      std::snprintf(e, sizeof e, "%010zu 00000 n \n", placed[size_t(n)]);
      out += e;
    } else {
      out.append(Pdf, entries + size_t(n) * 20, 20);
    }
  }
  out += trailer;
  out += "startxref\n" + std::to_string(table) + "\n%%EOF\n";
  Pdf = std::move(out);
  return true;
}
