// Face resolution (engine internal): fontconfig set up with the extra font folders, the face
// substitution table and the fallback faces for characters a face lacks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

struct TFaceChoice {
  std::string FileName;  // UTF-8 path
  Integer Index = 0;
  bool SyntheticBold = false;
  bool SyntheticItalic = false;
};

// Loads our own fontconfig configuration once: the system's plus Wine's font folder, where
// Tahoma lives and which fontconfig does not scan by itself.
void EnsureFontConfig();

// The families tried for a face name, most preferred first: the substitution table's choice
// (or the name itself), then Tahoma.
std::vector<std::string> SubstituteFamilies(StringView FaceName);

// The installed face of a family nearest to the weight and slant (exact family name, case and
// blanks ignored). Synthesis is asked for only when the family has no bold (italic) face.
std::optional<TFaceChoice> FindFamilyFace(const std::string& Family, Integer Weight, bool Italic);

// The face for a face name (substitution, then Tahoma, then fontconfig's default sans).
// Raises EOutOfResources when no usable font exists.
TFaceChoice ResolveFace(StringView FaceName, Integer Weight, bool Italic);

// A face that has Ch, for text in PrimaryFamily: Tahoma first (our Persian face), then the
// faces fontconfig orders after PrimaryFamily. None when no installed face has it.
std::optional<TFaceChoice> FallbackFace(const std::string& PrimaryFamily, char32_t Ch,
                                        Integer Weight, bool Italic);
