#include "platform/text/FontData.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "platform/text/internal/FontFace.h"

namespace {

Cardinal ReadU32(const Byte* p) {
  return static_cast<Cardinal>(p[0]) << 24 | static_cast<Cardinal>(p[1]) << 16 | static_cast<Cardinal>(p[2]) << 8 | p[3];
}

void PutU16(std::vector<Byte>& v, size_t at, Cardinal x) {
  v[at] = static_cast<Byte>(x >> 8);
  v[at + 1] = static_cast<Byte>(x);
}

void PutU32(std::vector<Byte>& v, size_t at, Cardinal x) {
  v[at] = static_cast<Byte>(x >> 24);
  v[at + 1] = static_cast<Byte>(x >> 16);
  v[at + 2] = static_cast<Byte>(x >> 8);
  v[at + 3] = static_cast<Byte>(x);
}

Cardinal Checksum(const Byte* p, size_t n) {
  Cardinal sum = 0;
  for (size_t i = 0; i < n; i += 4) {
    Cardinal w = 0;
    for (size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < n ? p[i + k] : 0);
    sum += w;
  }
  return sum;
}

// Rebuilds a face of a collection as a font file of its own: its table directory with the
// tables laid out after it, checksums and the head table's adjustment recomputed.
std::vector<Byte> RebuildFace(const TFontFace& face) {
  const Byte* file = face.FileData();
  const size_t fileSize = face.FileSize();
  // Collection header: 'ttcf', version, numFonts, offsets of each face's table directory.
  const size_t entry = 12 + 4 * static_cast<size_t>(face.Index);
  if (fileSize < entry + 4) throw EReadError(u"Damaged font collection");
  const size_t dirOffset = ReadU32(file + entry);
  if (fileSize < dirOffset + 12) throw EReadError(u"Damaged font collection");
  const Cardinal version = ReadU32(file + dirOffset);

  unsigned count = hb_face_get_table_tags(face.HbFace, 0, nullptr, nullptr);
  std::vector<hb_tag_t> tags(count);
  hb_face_get_table_tags(face.HbFace, 0, &count, tags.data());
  tags.resize(count);
  std::sort(tags.begin(), tags.end());

  struct TTable {
    hb_tag_t Tag;
    hb_blob_t* Blob;
  };
  std::vector<TTable> tables;
  for (hb_tag_t t : tags) tables.push_back({t, hb_face_reference_table(face.HbFace, t)});

  const size_t n = tables.size();
  size_t offset = 12 + 16 * n;
  std::vector<Byte> out(offset, 0);
  PutU32(out, 0, version);
  PutU16(out, 4, static_cast<Cardinal>(n));
  Cardinal pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  PutU16(out, 6, pow2 * 16);
  PutU16(out, 8, log2);
  PutU16(out, 10, static_cast<Cardinal>(n * 16 - pow2 * 16));
  size_t headOffset = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(tables[i].Blob, &length);
    out.resize(offset + ((length + 3u) & ~3u), 0);
    if (length) std::memcpy(out.data() + offset, data, length);
    if (tables[i].Tag == HB_TAG('h', 'e', 'a', 'd') && length >= 12) {
      headOffset = offset;
      PutU32(out, offset + 8, 0);  // checkSumAdjustment, recomputed below
    }
    const size_t rec = 12 + 16 * i;
    PutU32(out, rec, tables[i].Tag);
    PutU32(out, rec + 4, Checksum(out.data() + offset, length));
    PutU32(out, rec + 8, static_cast<Cardinal>(offset));
    PutU32(out, rec + 12, length);
    offset = out.size();
    hb_blob_destroy(tables[i].Blob);
  }
  if (headOffset) PutU32(out, headOffset + 8, 0xB1B0AFBAu - Checksum(out.data(), out.size()));
  return out;
}

Cardinal Serve(const Byte* data, size_t size, Cardinal Offset, void* Buffer, Cardinal Size) {
  if (Offset > size) return FONT_DATA_ERROR;
  const size_t available = size - Offset;
  if (!Buffer || Size == 0) return static_cast<Cardinal>(std::min<size_t>(available, 0xFFFFFFFEu));
  const size_t n = std::min<size_t>(available, Size);
  if (n) std::memcpy(Buffer, data + Offset, n);
  return static_cast<Cardinal>(n);
}

}  // namespace

const std::vector<Byte>& TFontFace::StandaloneBytes() const {
  std::call_once(FStandaloneOnce, [this] {
    if (IsCollection)
      FStandalone = RebuildFace(*this);
    else
      FStandalone.assign(FileData(), FileData() + FileSize());
  });
  return FStandalone;
}

Cardinal GetTextFontData(const TTextFont* Font, Cardinal Table, Cardinal Offset, void* Buffer, Cardinal Size) {
  if (!Font) return FONT_DATA_ERROR;
  const TFontFace* face = Font->Face();
  if (Table == 0) {
    if (!face->IsCollection) return Serve(face->FileData(), face->FileSize(), Offset, Buffer, Size);
    const std::vector<Byte>& bytes = face->StandaloneBytes();
    return Serve(bytes.data(), bytes.size(), Offset, Buffer, Size);
  }
  if (Table == MakeTableTag('t', 't', 'c', 'f')) return FONT_DATA_ERROR;
  const hb_tag_t tag = HB_TAG(Table & 0xFF, (Table >> 8) & 0xFF, (Table >> 16) & 0xFF, Table >> 24);
  hb_blob_t* blob = hb_face_reference_table(face->HbFace, tag);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  Cardinal r = length == 0 ? FONT_DATA_ERROR : Serve(reinterpret_cast<const Byte*>(data), length, Offset, Buffer, Size);
  hb_blob_destroy(blob);
  return r;
}

std::vector<Byte> FontFileBytes(const TTextFont* Font) {
  if (!Font) throw EArgumentException(u"No font");
  const TFontFace* face = Font->Face();
  if (!face->IsCollection) return std::vector<Byte>(face->FileData(), face->FileData() + face->FileSize());
  return face->StandaloneBytes();
}

std::vector<Byte> SubsetFontFileBytes(const TTextFont* Font, const std::vector<Word>& Glyphs) {
  if (!Font) throw EArgumentException(u"No font");
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) return {};
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  hb_set_add(glyphs, 0);
  for (Word g : Glyphs) hb_set_add(glyphs, g);
  // The document's glyphs are shaped already: substitution and positioning tables would only
  // pull in glyphs nobody draws.
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t t : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                     HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'),
                     HB_TAG('J', 'S', 'T', 'F'), HB_TAG('B', 'A', 'S', 'E'), HB_TAG('D', 'S', 'I', 'G'),
                     HB_TAG('h', 'd', 'm', 'x'), HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X')})
    hb_set_add(drop, t);
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                       HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_face_t* subset = hb_subset_or_fail(Font->Face()->HbFace, input);
  hb_subset_input_destroy(input);
  if (!subset) return {};
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::vector<Byte> out;
  if (data && length) out.assign(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + length);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);
  return out;
}

namespace {

// The bytes of an INDEX's first entry (Data[Pos..]); false when the INDEX is empty or broken.
// Pos moves past the INDEX.
bool FirstIndexEntry(const std::vector<Byte>& Data, size_t& Pos, size_t& Begin, size_t& End) {
  if (Pos + 2 > Data.size()) return false;
  const size_t count = size_t(Data[Pos]) << 8 | Data[Pos + 1];
  if (count == 0) {
    Pos += 2;
    return false;
  }
  if (Pos + 3 > Data.size()) return false;
  const size_t offSize = Data[Pos + 2];
  if (offSize < 1 || offSize > 4) return false;
  const size_t offsets = Pos + 3;
  if (offsets + (count + 1) * offSize > Data.size()) return false;
  auto Offset = [&](size_t i) {
    size_t v = 0;
    for (size_t k = 0; k < offSize; ++k) v = v << 8 | Data[offsets + i * offSize + k];
    return v;
  };
  // Offsets count from 1, from the byte before the data.
  const size_t base = offsets + (count + 1) * offSize - 1;
  Begin = base + Offset(0);
  End = base + Offset(1);
  Pos = base + Offset(count);
  return Begin <= End && End <= Data.size() && Pos <= Data.size();
}

// Whether a CFF font's top dictionary has the ROS operator that makes it CID-keyed.
bool CffIsCidKeyed(const std::vector<Byte>& Cff) {
  if (Cff.size() < 4) return false;
  size_t pos = Cff[2], begin = 0, end = 0;
  FirstIndexEntry(Cff, pos, begin, end);  // the font names
  if (!FirstIndexEntry(Cff, pos, begin, end)) return false;
  for (size_t i = begin; i < end;) {
    const Byte b = Cff[i];
    if (b == 12) return i + 1 < end && Cff[i + 1] == 30;  // the ROS operator comes first
    if (b <= 21) {
      ++i;  // an operator
    } else if (b == 28) {
      i += 3;
    } else if (b == 29) {
      i += 5;
    } else if (b == 30) {  // a real number: nibbles up to 0xF
      ++i;
      while (i < end && (Cff[i] & 0x0F) != 0x0F && (Cff[i] >> 4) != 0x0F) ++i;
      ++i;
    } else if (b >= 247 && b <= 254) {
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

}  // namespace

bool HasPlainCffOutlines(const TTextFont* Font) {
  if (!Font || HasTrueTypeOutlines(Font)) return false;
  hb_blob_t* blob = hb_face_reference_table(Font->Face()->HbFace, HB_TAG('C', 'F', 'F', ' '));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::vector<Byte> cff(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + length);
  hb_blob_destroy(blob);
  return !cff.empty() && !CffIsCidKeyed(cff);
}

bool HasTrueTypeOutlines(const TTextFont* Font) {
  if (!Font) return false;
  hb_blob_t* blob = hb_face_reference_table(Font->Face()->HbFace, HB_TAG('g', 'l', 'y', 'f'));
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}
