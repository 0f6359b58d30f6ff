/*
 * Hands out the bytes of a font in several forms: the whole file or one table in pieces, a file
 * cut down to given glyphs, and the CFF program with its character ids. A face inside a collection
 * is first rebuilt as a file of its own, once per face, and served from that copy; other faces are
 * served straight from their file data. Tables are reached through HarfBuzz blobs, whose bytes are
 * copied or parsed before the blob is released. The character ids come from a small CFF reader
 * that finds the top dictionary, then the charset it points to.
 */
#include "platform/text/FontData.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/rtl/ScopeGuards.h"
#include "platform/text/internal/FontFace.h"

namespace {

// Font files are big-endian, so numbers are put together byte by byte whatever the machine's
// order. The caller makes sure four bytes are there.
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

// Adds the data up as big-endian 32-bit words, wrapping on overflow, with a short last word filled
// up with zeros: the bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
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

  // The first call gets the number of tags, the second fills the array and sets count to what it
  // wrote.
  unsigned count = hb_face_get_table_tags(face.HbFace, 0, nullptr, nullptr);
  std::vector<hb_tag_t> tags(count);
  hb_face_get_table_tags(face.HbFace, 0, &count, tags.data());
  tags.resize(count);
  // Readers may search the table directory by halving, which needs the records in tag order.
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
  // Search fields of the directory, from the largest power of two not above the table count. With
  // 18 tables pow2 is 16 and log2 is 4, so the fields hold 256, 4 and 288 - 256 = 32.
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
    // Tables start on four-byte boundaries: one of 54 bytes takes 56 here, while its record keeps
    // the length 54. Growing the vector may move it, so out.data() is taken anew after this.
    out.resize(offset + ((length + 3u) & ~3u), 0);
    if (length) std::memcpy(out.data() + offset, data, length);
    if (tables[i].Tag == HB_TAG('h', 'e', 'a', 'd') && length >= 12) {
      headOffset = offset;
      // The field must be zero before both the table's checksum and the sum over the whole file
      // are taken.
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
  // Makes the 32-bit sum of the finished file come out as 0xB1B0AFBA. It has to come last, as it
  // covers all tables and their records. A headOffset of 0 means there was no head table to
  // adjust, since tables start after the directory.
  if (headOffset) PutU32(out, headOffset + 8, 0xB1B0AFBAu - Checksum(out.data(), out.size()));
  return out;
}

// Without a buffer, or with Size 0, returns how many bytes are left from Offset; otherwise copies
// up to Size bytes and returns the number copied. Of 100 bytes, Offset 90 with Size 20 copies 10.
// An Offset equal to the size is valid and gives 0, one beyond it is an error.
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
  // Concurrent callers wait for the first one to finish. If RebuildFace throws, the flag stays
  // unset and a later call tries again. The reference returned is good as long as the face lives.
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
  // Table 0 asks for the whole font file, which for a collection means the rebuilt single face.
  if (Table == 0) {
    if (!face->IsCollection) return Serve(face->FileData(), face->FileSize(), Offset, Buffer, Size);
    const std::vector<Byte>& bytes = face->StandaloneBytes();
    return Serve(bytes.data(), bytes.size(), Offset, Buffer, Size);
  }
  if (Table == MakeTableTag('t', 't', 'c', 'f')) return FONT_DATA_ERROR;
  // Table carries its first letter in the low byte, HarfBuzz in the high byte: 'glyf' arrives as
  // 0x66796C67 and becomes 0x676C7966.
  const hb_tag_t tag = HB_TAG(Table & 0xFF, (Table >> 8) & 0xFF, (Table >> 16) & 0xFF, Table >> 24);
  hb_blob_t* blob = hb_face_reference_table(face->HbFace, tag);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // HarfBuzz gives an empty blob for a table the face does not have, so a length of 0 is reported
  // as an error rather than as zero bytes.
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

// Returns an empty vector when HarfBuzz cannot build the subset, so callers must check for that; a
// null font throws. Glyph 0 is added whatever Glyphs holds.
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
  // Retained glyph ids keep the numbers in already shaped text valid for the subset; without that
  // flag the glyphs would be renumbered.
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
bool FirstIndexEntry(std::span<const Byte> Data, size_t& Pos, size_t& Begin, size_t& End) {
  if (Pos + 2 > Data.size()) return false;
  const size_t count = size_t(Data[Pos]) << 8 | Data[Pos + 1];
  // An empty INDEX is just its two count bytes, so Pos can still move on although there is no
  // entry to return.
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

// What the glyph lookup of a CFF font needs from its top dictionary.
struct TCffTop {
  bool Valid = false;
  bool CidKeyed = false;  // the ROS operator
  long Charset = 0;       // offset of the charset (0 to 2: a predefined one)
  long CharStrings = 0;   // offset of the glyph programs' INDEX
};

TCffTop ReadCffTop(std::span<const Byte> Cff) {
  TCffTop top;
  if (Cff.size() < 4) return top;
  // The third header byte is the header's size, where the name INDEX begins. The names are read
  // just to move pos on to the top dictionary's INDEX.
  size_t pos = Cff[2], begin = 0, end = 0;
  FirstIndexEntry(Cff, pos, begin, end);  // the font names
  if (!FirstIndexEntry(Cff, pos, begin, end)) return top;
  // Operands come before their operator, so the last number read is the value when operator 15 or
  // 17 turns up. The bytes 29 0 0 16 0 17 set CharStrings to 4096.
  long operand = 0;  // the last integer operand (a real counts as 0)
  for (size_t i = begin; i < end;) {
    const Byte b = Cff[i];
    // Bytes past the end of the dictionary read as 0, so a number cut short cannot reach outside
    // it.
    auto At = [&](size_t k) -> long { return i + k < end ? Cff[i + k] : 0; };
    // 12 starts a two-byte operator and must be tested before the range up to 21, which would take
    // it for a one-byte operator and read its second byte as a new item.
    if (b == 12) {
      if (At(1) == 30) top.CidKeyed = true;
      i += 2;
    } else if (b <= 21) {
      if (b == 15) top.Charset = operand;
      if (b == 17) top.CharStrings = operand;
      ++i;
    } else if (b == 28) {
      operand = int16_t(At(1) << 8 | At(2));
      i += 3;
    } else if (b == 29) {
      operand = int32_t(uint32_t(At(1)) << 24 | uint32_t(At(2)) << 16 | uint32_t(At(3)) << 8 | uint32_t(At(4)));
      i += 5;
    } else if (b == 30) {  // a real number: nibbles up to 0xF
      ++i;
      while (i < end && (Cff[i] & 0x0F) != 0x0F && (Cff[i] >> 4) != 0x0F) ++i;
      ++i;
      operand = 0;
    } else if (b >= 247 && b <= 250) {
      // Two-byte numbers: 247 0 is 108 and 250 255 is 1131; the next branch mirrors them, 251 0
      // being -108.
      operand = (b - 247) * 256 + At(1) + 108;
      i += 2;
    } else if (b >= 251 && b <= 254) {
      operand = -(b - 251) * 256 - At(1) - 108;
      i += 2;
    } else {
      // One-byte numbers are centred on 139: byte 139 is 0, 140 is 1 and 138 is -1.
      operand = long(b) - 139;
      ++i;
    }
  }
  top.Valid = true;
  return top;
}

// The character id of each glyph of a CID-keyed CFF font, from its charset; empty when the
// charset cannot be read.
std::vector<Cardinal> CffGlyphCids(std::span<const Byte> Cff, const TCffTop& Top) {
  // Charset values up to 2 name predefined charsets rather than an offset, so there is no table to
  // read here.
  if (Top.CharStrings <= 0 || size_t(Top.CharStrings) + 2 > Cff.size() || Top.Charset <= 2 ||
      size_t(Top.Charset) >= Cff.size())
    return {};
  const size_t glyphs = size_t(Cff[size_t(Top.CharStrings)]) << 8 | Cff[size_t(Top.CharStrings) + 1];
  // A read past the end gives 0xFFFFFFFF, which no 16-bit value can equal, so it serves as the
  // failure mark.
  auto U16 = [&Cff](size_t at) { return at + 2 <= Cff.size() ? Cardinal(Cff[at]) << 8 | Cff[at + 1] : 0xFFFFFFFFu; };
  std::vector<Cardinal> cids{0};  // glyph 0 is .notdef, not in the charset
  size_t at = size_t(Top.Charset);
  const Byte format = Cff[at++];
  // Each pass adds at least one id or returns, so the loop ends even on damaged data.
  while (cids.size() < glyphs) {
    if (format == 0) {
      const Cardinal cid = U16(at);
      if (cid == 0xFFFFFFFFu) return {};
      cids.push_back(cid);
      at += 2;
    } else if (format == 1 || format == 2) {
      const Cardinal first = U16(at);
      const Cardinal left = format == 1 ? (at + 2 < Cff.size() ? Cff[at + 2] : 0xFFFFFFFFu) : U16(at + 2);
      if (first == 0xFFFFFFFFu || left == 0xFFFFFFFFu) return {};
      // A range holds its first id and the number that follow it: 00 0A 02 in format 1 gives ids
      // 10, 11 and 12 to the next three glyphs. The size test cuts a range that runs beyond the
      // last glyph.
      for (Cardinal k = 0; k <= left && cids.size() < glyphs; ++k) cids.push_back(first + k);
      at += format == 1 ? 3 : 4;
    } else {
      return {};
    }
  }
  return cids;
}

}  // namespace

namespace {

// The result is indexed by glyph id. It is empty when the face has no CFF table, is not CID-keyed
// or has a charset that cannot be read. The guard releases the blob on each of these returns, and
// cff points into it until then.
std::vector<Word> CffCharacterIdsOfFace(hb_face_t* Face) {
  hb_blob_t* blob = hb_face_reference_table(Face, HB_TAG('C', 'F', 'F', ' '));
  TScopeExit release([blob] { hb_blob_destroy(blob); });
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  if (!data || length == 0) return {};
  const std::span<const Byte> cff(reinterpret_cast<const Byte*>(data), length);
  const TCffTop top = ReadCffTop(cff);
  if (!top.Valid || !top.CidKeyed) return {};
  const std::vector<Cardinal> cids = CffGlyphCids(cff, top);
  // Character ids are 16-bit numbers in a charset; anything else is a broken table.
  if (std::any_of(cids.begin(), cids.end(), [](Cardinal c) { return c > 0xFFFF; })) return {};
  return std::vector<Word>(cids.begin(), cids.end());
}

}  // namespace

bool HasCffOutlines(const TTextFont* Font) {
  if (!Font) return false;
  // No null check is needed on the blob: for a missing table HarfBuzz returns its empty blob, with
  // length 0.
  hb_blob_t* blob = hb_face_reference_table(Font->Face()->HbFace, HB_TAG('C', 'F', 'F', ' '));
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}

std::vector<Word> CffCharacterIds(const TTextFont* Font) {
  if (!Font) return {};
  return CffCharacterIdsOfFace(Font->Face()->HbFace);
}

// Same lookup for a font file held in memory, such as a subset. The blob refers to the caller's
// bytes without copying them, so FontFile must stay alive during the call; the ids returned are a
// copy.
std::vector<Word> CffCharacterIds(std::span<const Byte> FontFile) {
  if (FontFile.empty()) return {};
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(FontFile.data()), unsigned(FontFile.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  // The face holds its own reference to the blob, so ours can go at once.
  hb_blob_destroy(blob);
  TScopeExit release([face] { hb_face_destroy(face); });
  return CffCharacterIdsOfFace(face);
}

// Returns a copy of the bare CFF table, without the font file around it, or nothing when the file
// has none. The guards run in reverse order, so the table is released before the face, after the
// copy has been made.
std::vector<Byte> CffProgram(std::span<const Byte> FontFile) {
  if (FontFile.empty()) return {};
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(FontFile.data()), unsigned(FontFile.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  TScopeExit release([face] { hb_face_destroy(face); });
  hb_blob_t* table = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
  TScopeExit releaseTable([table] { hb_blob_destroy(table); });
  unsigned length = 0;
  const char* data = hb_blob_get_data(table, &length);
  if (!data || length == 0) return {};
  return std::vector<Byte>(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + length);
}

bool HasTrueTypeOutlines(const TTextFont* Font) {
  if (!Font) return false;
  hb_blob_t* blob = hb_face_reference_table(Font->Face()->HbFace, HB_TAG('g', 'l', 'y', 'f'));
  const bool has = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return has;
}
