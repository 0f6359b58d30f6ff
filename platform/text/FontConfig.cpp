/*
 * Turns a face name, weight and slant into a font file and face index, with flags for bold or
 * italic that must be imitated. A name first becomes a short list of families, the families are
 * listed through fontconfig, and the nearest face by slant and weight wins; when none is
 * installed, fontconfig's sorted sans-serif list decides. Characters the chosen face lacks go
 * through a separate cached search over fonts whose character sets hold them. One lazily loaded
 * configuration serves all of this under a single mutex, which functions ending in Locked expect
 * their caller to hold.
 */
#include "platform/text/internal/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/text/internal/FontFace.h"

namespace {

// Folders fontconfig does not scan by itself. Wine's Tahoma covers Persian fully.
const char* const ExtraFontFolders[] = {"/usr/share/wine/fonts"};

constexpr const char* DefaultFamily = "Tahoma";

// Face names used by layouts and forms -> installed family.
struct TSubstitution {
  const char* Face;
  const char* Family;
};
// Faces are compared byte for byte with the result of NormalizedName, so a new entry must be in
// lower case with single blanks between words, or it would never match.
const TSubstitution Substitutions[] = {
    {"tahoma", "Tahoma"},
    {"b nazanin", "Nazli"},
    {"b titr", "Titr"},
    {"b yekan", "Noto Sans Arabic UI"},
    {"yekan", "Noto Sans Arabic UI"},
    {"b koodak", "Noto Sans Arabic UI"},
    {"b traffic", "Noto Sans Arabic UI"},
    {"b homa", "Noto Sans Arabic UI"},
    {"b elham", "Noto Sans Arabic UI"},
    {"iransans", "Noto Sans Arabic UI"},
    {"vazir", "Noto Sans Arabic UI"},
    {"vazirmatn", "Noto Sans Arabic UI"},
    {"sahel", "Noto Sans Arabic UI"},
    {"shabnam", "Noto Sans Arabic UI"},
    {"samim", "Noto Sans Arabic UI"},
    {"arial", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"century", "Liberation Serif"},
    {"century schoolbook", "Liberation Serif"},
    {"century gothic", "Liberation Sans"},
    {"comic sans ms", "DejaVu Sans"},
    {"ms sans serif", "Tahoma"},
    {"microsoft sans serif", "Tahoma"},
    {"segoe ui", "Tahoma"},
};

// Guards Config and the sorted lists kept by SortedFontsLocked. It is not recursive: calling
// ListFamily, or anything that reaches it, while holding it would deadlock.
std::mutex ConfigMutex;
FcConfig* Config = nullptr;

// Drops blanks at both ends, folds inner runs of blanks and tabs into one space and lowers ASCII
// letters: "  B   Nazanin " becomes "b nazanin". Characters from 0x80 up keep their case.
std::string NormalizedName(StringView s) {
  std::string r;
  for (Char c : s) {
    if (c == u' ' || c == u'\t') {
      if (!r.empty() && r.back() != ' ') r += ' ';
      continue;
    }
    if (c < 0x80)
      r += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    else
      r += ToUtf8(StringView(&c, 1));
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

bool IsWeightBold(Integer w) { return w >= FW_SEMIBOLD; }

// Loads the configuration on first use; the caller holds ConfigMutex. A failed load throws with
// Config still null, so the next call tries again. An extra folder that does not exist is skipped
// without an error.
FcConfig* ConfigLocked() {
  if (!Config) {
    Config = FcInitLoadConfigAndFonts();
    if (!Config) throw EOutOfResources(u"The font configuration cannot be loaded");
    for (const char* dir : ExtraFontFolders) {
      std::error_code ec;
      if (std::filesystem::is_directory(dir, ec))
        FcConfigAppFontAddDir(Config, reinterpret_cast<const FcChar8*>(dir));
    }
  }
  return Config;
}

struct TCandidate {
  std::string File;
  Integer Index;
  Integer Weight;
  bool Italic;
};

// Lists the installed faces of a family without fontconfig's substitution, so a family that is not
// installed gives an empty list and the caller can go on to its next choice. It takes ConfigMutex
// itself.
std::vector<TCandidate> ListFamily(const std::string& family) {
  std::lock_guard lock(ConfigMutex);
  FcConfig* cfg = ConfigLocked();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(cfg, pat, os);
  std::vector<TCandidate> out;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      if ((index >> 16) != 0) continue;  // named instances of variable fonts: use the default
      // Only OpenType files can be shaped and embedded; a family often comes as Type 1 too.
      FcChar8* format = nullptr;
      if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
          std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
          std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0)
        continue;
      // The path belongs to the pattern and is copied before the set is destroyed. Weights move
      // from fontconfig's scale to the OpenType one used by callers: regular 80 becomes 400, bold
      // 200 becomes 700.
      out.push_back({reinterpret_cast<const char*>(file), index,
                     static_cast<Integer>(FcWeightToOpenType(weight)), slant != FC_SLANT_ROMAN});
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return out;
}

std::optional<TFaceChoice> ChooseFace(std::vector<TCandidate> list, Integer weight, bool italic) {
  if (list.empty()) return std::nullopt;
  // A wrong slant costs more than any difference in weight. Asked for 700 italic, an italic of 400
  // scores 300 and an upright of 700 scores 10000, so the italic wins and is emboldened.
  auto score = [&](const TCandidate& c) {
    return (c.Italic != italic ? 10000 : 0) + std::abs(c.Weight - weight);
  };
  auto best = std::min_element(list.begin(), list.end(), [&](const TCandidate& a, const TCandidate& b) {
    // File name and index settle equal scores, so the choice does not depend on the order in which
    // fontconfig lists the faces. Asked for 500, weights 400 and 600 both score 100.
    return std::tuple(score(a), a.File, a.Index) < std::tuple(score(b), b.File, b.Index);
  });
  TFaceChoice r;
  r.FileName = best->File;
  r.Index = best->Index;
  r.SyntheticBold = IsWeightBold(weight) && !IsWeightBold(best->Weight);
  r.SyntheticItalic = italic && !best->Italic;
  return r;
}

// Fonts in fontconfig's order of preference after a family, with their character sets.
FcFontSet* SortedFontsLocked(const std::string& family) {
  // Callers borrow the cached sets and must not destroy them. A null result is cached as well, so
  // callers test the set before using it.
  static auto* cache = new std::map<std::string, FcFontSet*>();  // lives as long as the process
  auto it = cache->find(family);
  if (it != cache->end()) return it->second;
  FcConfig* cfg = ConfigLocked();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcFontSet* set = FcFontSort(cfg, pat, FcFalse, nullptr, &res);
  FcPatternDestroy(pat);
  (*cache)[family] = set;
  return set;
}

}  // namespace

void EnsureFontConfig() {
  std::lock_guard lock(ConfigMutex);
  ConfigLocked();
}

// Gives the families to try in order, ending with Tahoma unless it is already there: "B Titr"
// gives Titr then Tahoma, "Arial" gives Liberation Sans then Tahoma, and a blank name gives Tahoma
// alone. A name outside the table is passed on as written, not normalized.
std::vector<std::string> SubstituteFamilies(StringView FaceName) {
  std::string key = NormalizedName(FaceName);
  std::vector<std::string> out;
  bool found = false;
  for (const TSubstitution& s : Substitutions)
    if (key == s.Face) {
      out.push_back(s.Family);
      found = true;
      break;
    }
  if (!found && !key.empty()) out.push_back(ToUtf8(FaceName));
  if (std::find(out.begin(), out.end(), DefaultFamily) == out.end()) out.push_back(DefaultFamily);
  return out;
}

// A weight of 0 or less means no preference and counts as normal. The result is empty when the
// family has no usable face.
std::optional<TFaceChoice> FindFamilyFace(const std::string& Family, Integer Weight, bool Italic) {
  if (Weight <= 0) Weight = FW_NORMAL;
  return ChooseFace(ListFamily(Family), Weight, Italic);
}

TFaceChoice ResolveFace(StringView FaceName, Integer Weight, bool Italic) {
  if (Weight <= 0) Weight = FW_NORMAL;
  // This loop must run before the lock below is taken, because FindFamilyFace locks ConfigMutex
  // through ListFamily.
  for (const std::string& family : SubstituteFamilies(FaceName))
    if (auto c = FindFamilyFace(family, Weight, Italic)) return *c;
  // No Tahoma on this machine: fontconfig's best sans face.
  std::lock_guard lock(ConfigMutex);
  FcFontSet* set = SortedFontsLocked("sans-serif");
  if (set && set->nfont > 0) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &index);
      TFaceChoice r;
      r.FileName = reinterpret_cast<const char*>(file);
      r.Index = index & 0xFFFF;
      r.SyntheticBold = IsWeightBold(Weight);
      r.SyntheticItalic = Italic;
      return r;
    }
  }
  throw EOutOfResources(u"No usable font is installed");
}

std::optional<TFaceChoice> FallbackFace(const std::string& PrimaryFamily, char32_t Ch,
                                        Integer Weight, bool Italic) {
  using TKey = std::tuple<std::string, char32_t, bool, bool>;
  static std::mutex cacheMutex;
  static std::map<TKey, std::optional<TFaceChoice>> cache;
  // Weights are reduced to bold or not, so 400 and 500 share an entry. Characters for which no
  // font was found are remembered too, which spares repeating a costly search.
  TKey key{PrimaryFamily, Ch, IsWeightBold(Weight), Italic};
  {
    std::lock_guard lock(cacheMutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }

  // A file that cannot be loaded counts as not covering the character, so the search moves on
  // instead of failing.
  auto covers = [&](const TFaceChoice& c) {
    try {
      return LoadFontFace(c.FileName, c.Index)->HasChar(Ch);
    } catch (const Exception&) {
      return false;
    }
  };
  std::optional<TFaceChoice> result;
  if (NormalizedName(FromUtf8(PrimaryFamily)) != "tahoma")
    if (auto t = FindFamilyFace(DefaultFamily, Weight, Italic); t && covers(*t)) result = t;
  if (!result) {
    // Candidates are copied out under the lock and tried after it is released, since
    // FindFamilyFace needs the same mutex. Collecting stops at four, which bounds how many font
    // files are opened for one character.
    std::vector<std::pair<std::string, TFaceChoice>> candidates;
    {
      std::lock_guard lock(ConfigMutex);
      FcFontSet* set = SortedFontsLocked(PrimaryFamily);
      for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcCharSet* cs = nullptr;
        FcBool outline = FcFalse;
        if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, Ch))
          continue;
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        FcPatternGetString(p, FC_FAMILY, 0, &family);
        TFaceChoice c;
        c.FileName = reinterpret_cast<const char*>(file);
        c.Index = index & 0xFFFF;
        candidates.emplace_back(family ? reinterpret_cast<const char*>(family) : "", c);
        if (candidates.size() >= 4) break;
      }
    }
    for (auto& [family, own] : candidates) {
      // Prefer the family's face of the asked style; else the face that listed the character.
      if (!family.empty())
        if (auto styled = FindFamilyFace(family, Weight, Italic); styled && covers(*styled)) {
          result = styled;
          break;
        }
      if (covers(own)) {
        own.SyntheticBold = IsWeightBold(Weight) && LoadFontFace(own.FileName, own.Index)->Weight < FW_SEMIBOLD;
        own.SyntheticItalic = Italic && !LoadFontFace(own.FileName, own.Index)->Italic;
        result = own;
        break;
      }
    }
  }
  // The search ran without cacheMutex, so two threads may both have looked for the same key; the
  // later one overwrites the entry.
  std::lock_guard lock(cacheMutex);
  cache[key] = result;
  return result;
}
