// Loaded font faces (engine internal, used only by platform/text). A face is one face of a font
// file: its FreeType face and its HarfBuzz face and font (at units per em) over the same bytes,
// and the design metrics read from its tables once. Faces are cached by file and face index
// and live until the process ends.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text/TextEngine.h"

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct FT_FaceRec_;

struct TFontFace {
  std::string FileName;  // UTF-8 path
  Integer Index = 0;
  bool IsCollection = false;
  hb_blob_t* Blob = nullptr;  // the whole file
  hb_face_t* HbFace = nullptr;
  hb_font_t* HbFont = nullptr;  // scale = units per em
  FT_FaceRec_* FtFace = nullptr;

  // Design units.
  Integer UnitsPerEm = 1000;
  Integer WinAscent = 0, WinDescent = 0;
  Integer HheaAscender = 0, HheaDescender = 0, HheaLineGap = 0;
  Integer TypoAscender = 0, TypoDescender = 0, TypoLineGap = 0;
  Integer AvgCharWidth = 0, MaxAdvance = 0;
  Integer CapHeight = 0, XHeight = 0;
  Integer XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  double ItalicAngle = 0;  // degrees, negative leaning right
  Integer CaretRise = 1, CaretRun = 0;
  Integer UnderlinePosition = 0, UnderlineThickness = 0;
  Integer StrikeoutPosition = 0, StrikeoutSize = 0;
  Integer Weight = 400;
  bool Italic = false;
  bool FixedPitch = false;
  Cardinal FsSelection = 0, FsType = 0;
  Cardinal FirstChar = 0, LastChar = 0, DefaultChar = 0, BreakChar = 0x20;
  Byte Panose[10] = {};
  Integer MinimumPPEM = 0;
  // Whether words between spaces shape the same alone as in a line: not known to (None); yes, the
  // space glyph takes part in no lookup (Free); yes, but for the kerning of the space against the
  // glyphs beside it, which is added at each edge, left to right only (Kerned).
  enum class TWordShaping : Byte { None, Free, Kerned };
  TWordShaping WordShaping = TWordShaping::None;
  String FamilyName, StyleName, FullName, PostScriptName;

  Word GlyphOf(char32_t Ch) const;  // 0 when missing
  bool HasChar(char32_t Ch) const {
    if (Ch >= 0x10000) return GlyphOf(Ch) != 0;
    const TCoverageBlock& b = FCoverage[Ch >> 8];
    if (!b.Known.load(std::memory_order_acquire)) LearnBlock(Ch >> 8);
    return (b.Bits[(Ch >> 6) & 3].load(std::memory_order_relaxed) >> (Ch & 63)) & 1;
  }
  // The face as a standalone font file: the file itself, or for a face of a collection the
  // face's tables rebuilt into a font of their own (built once).
  const std::vector<Byte>& StandaloneBytes() const;
  const Byte* FileData() const;
  size_t FileSize() const;

 private:
  // Which characters of the Basic Multilingual Plane the face has, learnt 256 at a time on first
  // asking. Threads that learn a block at once write the same bits.
  struct TCoverageBlock {
    std::atomic<bool> Known{false};
    std::atomic<uint64_t> Bits[4] = {};
  };
  void LearnBlock(char32_t Block) const;

  mutable std::once_flag FStandaloneOnce;
  mutable std::vector<Byte> FStandalone;
  mutable TCoverageBlock FCoverage[256];
};

// The face of a file (cached). Raises EFOpenError when the file cannot be read or has no such
// face.
const TFontFace* LoadFontFace(const std::string& FileName, Integer Index);

// Builds the engine's font objects (the only code that sees TTextFont's fields).
struct TTextFontFactory {
  // Font of a face at an em size, cached by face, size, synthesis and charset.
  static const TTextFont* Get(const TFontFace* Face, double PixelSize, bool SyntheticBold,
                              bool SyntheticItalic, Byte CharSet);
};

// Scales design units to 26.6 pixels as the shaper does: floor(v * px * 64 / upem).
inline Integer ScaleTo26(double Value, double PixelSize, Integer UnitsPerEm) {
  if (Value == 0) return 0;  // most offsets: no rounding to do
  return static_cast<Integer>(std::floor(Value * PixelSize * 64.0 / UnitsPerEm));
}
