/*
 * Wraps memo text into lines at a fixed layout resolution and draws those lines on a screen or
 * printer canvas. Font, options, gaps and dimensions are set first; SetText then fills FText with
 * wrapped lines and FHTMLTags with the character states of each line, and the measures and
 * DrawText read both. Drawing marks a tag state Default once it is applied, so tag styles take
 * effect once per layout. DrawLaidOut runs the whole sequence, or replays stored outputs when the
 * same text and settings return. The steps share the members of one object, so one caller's
 * sequence must not be mixed with another's.
 */
#include "report/model/base/MemoText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/text/Uniscribe.h"

using namespace FrxAlign;

TESSOR_IMPLEMENT_CLASS(TfrxDrawText, TObject)

TfrxDrawText* SharedDrawText = nullptr;
// Null until InitDrawTextUnit runs; Lock and Unlock do nothing till then.
TCriticalSection* DrawTextLock = nullptr;

namespace {

constexpr Extended LayoutFactor = 600.0L / 96.0L;  // layout units per report pixel
constexpr Char CR = u'\r', LF = u'\n';

// Rounds to Integer without overflow: NaN gives 0, and infinities and huge values stop at 1e9
// either way, as a zero scale or a wild size could produce.
Integer R(Extended x) {
  if (std::isnan(x)) return 0;
  constexpr Extended Limit = 1e9L;
  return Integer(Round(std::clamp(x, -Limit, Limit)));
}

// The hyphenation rules know the letters of the Cyrillic alphabet only: text of other scripts,
// Persian among them, is never hyphenated.
constexpr char16_t VowelLetters[] = u"\u0410\u0415\u0401\u0418\u041E\u0423\u042B\u042D\u042E\u042F";
// Upper case, like the other letter sets, so words go through UpperChar first. The sign and glide
// letters are listed here too, which lets a break fall after them.
constexpr char16_t ConsonantLetters[] =
    u"\u0411\u0412\u0413\u0414\u0416\u0417\u0419\u041A\u041B\u041C\u041D\u041F\u0420\u0421"
    u"\u0422\u0424\u0425\u0426\u0427\u0428\u0429\u042C\u042A";
constexpr char16_t SignLetters[] = u"\u042C\u042A";
constexpr char16_t GlideLetters[] = u"\u0419";

bool In(const char16_t* Set, Char c) {
  for (; *Set; ++Set)
    if (*Set == c) return true;
  return false;
}

// Maps one character to one character, so positions found in the upper-case word also hold in the
// original.
Char UpperChar(Char c) {
  if (c >= u'a' && c <= u'z') return Char(c - 32);
  if (c >= 0x0430 && c <= 0x044F) return Char(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return Char(c - 0x50);
  return c;
}

bool HasVowel(const String& W, size_t From, size_t Count) {
  for (size_t i = From; i < From + Count && i < W.size(); ++i)
    if (In(VowelLetters, W[i])) return true;
  return false;
}

// Positions p (1-based) after which a hyphen may break the upper-case word W.
std::vector<Integer> WordBreakPositions(const String& W) {
  // A consonant is a candidate unless a vowel or sign follows; a vowel is one unless a glide or a
  // doubled consonant plus vowel follows. Both sides then need two letters and a vowel. MOLOKO in
  // Cyrillic letters gives 2 and 4; KASSA gives 3, between the doubled letters.
  std::vector<Integer> out;
  const Integer L = Integer(W.size());
  if (L < 4) return out;
  auto at = [&](Integer i) { return W[size_t(i - 1)]; };
  for (Integer i = 1; i <= L; ++i) {
    bool candidate = false;
    if (In(ConsonantLetters, at(i))) {
      candidate = i == L || (!In(VowelLetters, at(i + 1)) && !In(SignLetters, at(i + 1)));
    } else if (In(VowelLetters, at(i))) {
      const bool glide = i < L && In(GlideLetters, at(i + 1));
      const bool doubled = i < L - 2 && In(ConsonantLetters, at(i + 1)) && at(i + 2) == at(i + 1) &&
                           In(VowelLetters, at(i + 3));
      candidate = !glide && !doubled;
    }
    if (!candidate) continue;
    const size_t rest = std::min<size_t>(255, size_t(L - i));
    if (i >= 2 && HasVowel(W, 0, size_t(i)) && rest >= 2 && HasVowel(W, size_t(i), rest))
      out.push_back(i);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fonts made for measuring and drawing, kept while the drawer lives.

class TfrxDrawText::TFontCache {
 public:
  // The cache owns the handle it returns, which stays valid until Trim empties the cache.
  HFONT Get(const LOGFONT& F) {
    for (auto& e : FItems)
      if (Same(e.first, F)) return e.second;
    FItems.emplace_back(F, TGdiHandle<HFONT>(CreateFontIndirect(&F)));
    return FItems.back().second;
  }
  // Only while none of them is selected anywhere.
  void Trim() {
    // Called before a TDevice is made or a font is selected for replay, since clearing frees the
    // fonts at once.
    if (FItems.size() > 64) FItems.clear();
  }

 private:
  // Fonts that agree in these fields share one handle. A caller that starts to vary another
  // LOGFONT field needs it compared here as well.
  static bool Same(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfEscapement == b.lfEscapement &&
           a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
  }
  std::vector<std::pair<LOGFONT, TGdiHandle<HFONT>>> FItems;
};

// Partial extents of texts measured at the layout resolution, by font. The engine measures
// every memo while it prepares a report, and the preview, the printer and the exports lay the
// same texts out again with the same fonts: they find the measures here instead of shaping the
// texts again. Bounded by what it holds, counted in characters (6 bytes each: the text and its
// extents) with each entry counting as EntryChars more for its allocations and index: at most
// about 24 MB, enough for the texts of some thousand invoice pages. Once full, new texts are
// measured without being kept, so a pass over a report larger than the bound still finds its
// first part (an LRU store would find nothing on a pass in order), and the store starts over
// when more texts have missed it than it holds (the reports drawn have moved on).
class TfrxDrawText::TLayoutExtents {
 public:
  static constexpr size_t MaxChars = size_t(4) << 20;
  static constexpr size_t EntryChars = 20;

  // The pointer returned stays good until the store is cleared; TDevice::Extents copies from it at
  // once.
  const std::vector<Integer>* Find(const LOGFONT& Font, const String& Text) {
    TTexts* texts = TextsOf(Font);
    auto it = texts->find(StringView(Text));
    if (it != texts->end()) return &it->second;
    // With 1000 texts held in a full store, the 1001st miss clears it. The table and iterator
    // above are dead after that, so nothing may read them below.
    if (FFull && ++FMissesWhenFull > FCount) Clear();
    return nullptr;
  }
  void Keep(const LOGFONT& Font, const String& Text, const std::vector<Integer>& Extents) {
    // Marks the store full without adding the text. A shorter text may still fit later, as the
    // test looks at the size and not at FFull.
    if (FChars + Text.size() + EntryChars > MaxChars) {
      FFull = true;
      return;
    }
    // A text already present adds nothing to the counts.
    if (TextsOf(Font)->try_emplace(Text, Extents).second) {
      FChars += Text.size() + EntryChars;
      ++FCount;
    }
  }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(StringView S) const { return std::hash<StringView>()(S); }
  };
  using TTexts = std::unordered_map<String, std::vector<Integer>, THash, std::equal_to<>>;
  // Tries the font of the previous call first, then searches the others, and starts an empty table
  // for a font not seen yet.
  TTexts* TextsOf(const LOGFONT& Font) {
    if (FLast && SameLogFont(FLast->first, Font)) return &FLast->second;
    for (auto& f : FFonts)
      if (SameLogFont(f.first, Font)) return &(FLast = &f)->second;
    FFonts.emplace_back(Font, TTexts());
    return &(FLast = &FFonts.back())->second;
  }
  // FLast points into FFonts, so it must be reset together with the list.
  void Clear() {
    FFonts.clear();
    FLast = nullptr;
    FChars = FCount = FMissesWhenFull = 0;
    FFull = false;
  }
  // Compares raw bytes, including what lies behind the end of the face name. Leftovers there can
  // cost a second table for the same font but cannot match two different fonts.
  static bool SameLogFont(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  // A list, because FLast keeps the address of an element while further fonts are added.
  std::list<std::pair<LOGFONT, TTexts>> FFonts;
  std::pair<LOGFONT, TTexts>* FLast = nullptr;
  size_t FChars = 0, FCount = 0, FMissesWhenFull = 0;
  bool FFull = false;
};

// A DC measured or drawn on with a font that changes style, size and colour; everything it
// changes on the DC is put back when it goes. A layout DC (Known set) finds texts measured
// before.
struct TfrxDrawText::TDevice {
  TDevice(HDC ADC, TFontCache* ACache, const LOGFONT& AFont, TColor AColor,
          TLayoutExtents* AKnown = nullptr)
      : DC(ADC), Saved(ADC), Cache(ACache), Font(AFont), Color(AColor), Known(AKnown) {}

  TFontStyles Style() const {
    TFontStyles s;
    if (Font.lfWeight >= FW_BOLD) s.Include(fsBold);
    if (Font.lfItalic) s.Include(fsItalic);
    if (Font.lfUnderline) s.Include(fsUnderline);
    if (Font.lfStrikeOut) s.Include(fsStrikeOut);
    return s;
  }
  // Weights are reduced to two values: 800 reads as bold and is written back as 700, while 600
  // does not read as bold and is written back as 400.
  void SetStyle(TFontStyles S) {
    Font.lfWeight = S.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    Font.lfItalic = S.Contains(fsItalic);
    Font.lfUnderline = S.Contains(fsUnderline);
    Font.lfStrikeOut = S.Contains(fsStrikeOut);
  }
  // Selects the font as it now is and answers the DC.
  HDC Use() {
    // The font selected before is not kept here, since Saved puts it back when the device goes.
    SelectObject(DC, Cache->Get(Font));
    SetTextColor(DC, ColorToRGB(Color));
    return DC;
  }
  // Partial extents of the whole text in the current font.
  void Extents(const String& Text, std::vector<Integer>& Out) {
    // A hit returns before Use, so the DC may still have another font selected; code that draws
    // calls Use itself. Out[i] is the width of the first i + 1 characters.
    if (Known && !Text.empty())
      if (const std::vector<Integer>* known = Known->Find(Font, Text)) {
        Out = *known;
        return;
      }
    Out.resize(Text.size());
    if (Text.empty()) return;
    // Without a pointer for the fitting count, GDI ignores the maximum of -1 and fills in the
    // extents of the whole text.
    GetTextExtentExPoint(Use(), Text.data(), Integer(Text.size()), -1, nullptr, Out.data(),
                         nullptr);
    if (Known) Known->Keep(Font, Text, Out);
  }

  HDC DC;
  TSavedDC Saved;
  TFontCache* Cache;
  LOGFONT Font;
  TColor Color;
  TLayoutExtents* Known;
};

// ---------------------------------------------------------------------------------------------
// Texts drawn lately: what a text was laid out and drawn with, and the text outputs it came to,
// placed from the top-left corner of its rectangle. Every output's position is that corner plus
// whole numbers worked out from sizes alone, so the same outputs serve the text wherever its
// rectangle stands.

struct TfrxDrawText::TDrawing {
  struct TOutput {
    LOGFONT Font;
    TColor Color;
    // Relative to the top-left corner of the scaled rectangle. An empty Dx means the font's own
    // advances were used.
    Integer X, Y;
    UINT Options;
    String Text;
    std::vector<Integer> Dx;
  };
  // What the drawing depends on.
  String Text;  // the source lines, each after its length
  LOGFONT Font;
  TColor Color = 0;
  Integer FontSize = 0, Options = 0, Rotation = 0, DpiX = 0, DpiY = 0;
  Integer OriginalWidth = 0, OriginalHeight = 0, ScaledWidth = 0, ScaledHeight = 0;
  Integer HAlign = 0, VAlign = 0;
  bool WordWrap = false, Tags = false, RTL = false, WordBreak = false, Wysiwyg = false;
  bool DefaultCharset = false, Printer = false, FirstParaBreak = false, LastParaBreak = false;
  Extended ParagraphGap = 0, CharSpacing = 0, LineSpacing = 0, ScaleX = 0, ScaleY = 0, PrintScale = 0;
  // What it came to: nothing at all when DrawText had no lines to draw.
  bool Drew = false;
  std::vector<TOutput> Outputs;
  // Hash() of the key, worked out once.
  size_t HashValue = 0;

  // Mixes part of the key. A field left out here merely makes two keys collide, and SameAs then
  // tells them apart.
  size_t Hash() const {
    size_t h = std::hash<String>()(Text);
    for (Integer v : {Font.lfHeight, Font.lfWeight, Integer(Font.lfItalic), FontSize, ScaledWidth, ScaledHeight,
                      OriginalWidth, HAlign, VAlign, Options})
      h = h * 1000003u ^ size_t(uint32_t(v));
    return h;
  }
  // Has to cover everything that changes the output. A new drawing setting must be added to the
  // key, compared here and filled in by DrawLaidOut, or a drawing made with another value would be
  // replayed.
  bool SameAs(const TDrawing& o) const {
    return Text == o.Text && SameFont(Font, o.Font) && Color == o.Color && FontSize == o.FontSize &&
           Options == o.Options && Rotation == o.Rotation && DpiX == o.DpiX && DpiY == o.DpiY &&
           OriginalWidth == o.OriginalWidth && OriginalHeight == o.OriginalHeight &&
           ScaledWidth == o.ScaledWidth && ScaledHeight == o.ScaledHeight && HAlign == o.HAlign &&
           VAlign == o.VAlign && WordWrap == o.WordWrap && Tags == o.Tags && RTL == o.RTL &&
           WordBreak == o.WordBreak && Wysiwyg == o.Wysiwyg && DefaultCharset == o.DefaultCharset &&
           Printer == o.Printer && FirstParaBreak == o.FirstParaBreak &&
           LastParaBreak == o.LastParaBreak && ParagraphGap == o.ParagraphGap &&
           CharSpacing == o.CharSpacing && LineSpacing == o.LineSpacing && ScaleX == o.ScaleX &&
           ScaleY == o.ScaleY && PrintScale == o.PrintScale;
  }
  static bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfCharSet == b.lfCharSet && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           a.lfQuality == b.lfQuality &&
           std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
  }
};

// The drawings of the texts drawn lately, the least recently used going first. Found through a
// flat table of their hashes probed in order (kept at most a quarter full), which costs one or
// two reads where a node-based map walks a chain of allocations.
class TfrxDrawText::TDrawings {
 public:
  // Long texts are laid out each time: they are few, and large to keep.
  static constexpr size_t MaxText = 2000;

  TDrawings() : FSlots(SlotCount) {}

  // Probes from the home slot up to the first unused one. A hit moves its item to the front of the
  // list; splice keeps iterators valid, so the slots need no change.
  const TDrawing* Find(const TDrawing& Key) {
    for (size_t i = Home(Key.HashValue); FSlots[i].Used; i = (i + 1) & Mask)
      if (FSlots[i].Hash == Key.HashValue && FSlots[i].Item->SameAs(Key)) {
        FItems.splice(FItems.begin(), FItems, FSlots[i].Item);
        return &*FSlots[i].Item;
      }
    return nullptr;
  }
  // Expects a key that Find has just missed, as it does not look for an equal one. The hash is
  // read first because the drawing is moved away.
  void Keep(TDrawing&& Drawing) {
    const size_t hash = Drawing.HashValue;
    FItems.push_front(std::move(Drawing));
    size_t i = Home(hash);
    while (FSlots[i].Used) i = (i + 1) & Mask;
    FSlots[i] = {hash, FItems.begin(), true};
    // The 1025th item pushes out the last of the list. The new one stands at the front, so it
    // cannot be the one that goes.
    if (FItems.size() <= Limit) return;
    auto last = std::prev(FItems.end());
    // Compares iterators rather than hashes, since several items may share a hash. The search
    // needs no end test because each listed item has a slot.
    for (size_t k = Home(last->HashValue);; k = (k + 1) & Mask)
      if (FSlots[k].Used && FSlots[k].Item == last) {
        Vacate(k);
        break;
      }
    FItems.pop_back();
  }

 private:
  static constexpr size_t Limit = 1024;
  // Mask works because the slot count, 4096, is a power of two. At least three quarters of the
  // slots stay unused, so probing always ends.
  static constexpr size_t SlotCount = 4 * Limit, Mask = SlotCount - 1;
  struct TSlot {
    size_t Hash = 0;
    std::list<TDrawing>::iterator Item;
    bool Used = false;
  };
  // The multiplication carries differences in the low bits upwards, and the slot number is then
  // taken from bits 40 to 51.
  static size_t Home(size_t Hash) {
    uint64_t h = Hash;
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return size_t(h >> 40) & Mask;
  }
  // Empties slot I and moves back the entries after it that would no longer be reached.
  void Vacate(size_t I) {
    // Simply emptying a slot would end later probes at the hole and lose the entries behind it.
    // With the hole at 5, an entry in slot 7 whose home is 6 stays; one whose home is 5 moves to
    // slot 5, and the hole becomes 7.
    for (size_t j = (I + 1) & Mask; FSlots[j].Used; j = (j + 1) & Mask) {
      const size_t home = Home(FSlots[j].Hash);
      // Slot j may fill the hole at I when its home is not inside (I, j] going round.
      const bool reachable = I <= j ? (home > I && home <= j) : (home > I || home <= j);
      if (reachable) continue;
      FSlots[I] = FSlots[j];
      I = j;
    }
    FSlots[I] = TSlot();
  }
  std::list<TDrawing> FItems;
  std::vector<TSlot> FSlots;
};

TfrxDrawText::TfrxDrawText()
    : FBMP(std::make_unique<TBitmap>(1, 1)),
      FFonts(std::make_unique<TFontCache>()),
      FDrawings(std::make_unique<TDrawings>()),
      FLayoutExtents(std::make_unique<TLayoutExtents>()),
      FHTMLTags(std::make_unique<TfrxHTMLTagsList>()) {
  TFont* f = FBMP->Canvas()->Font();
  // A negative height asks for the character height without internal leading, which is what a
  // point size means. The bitmap is one pixel large because only its canvas is needed, for
  // measuring.
  f->SetHeight(-R(Extended(FFontSize) * FDefPPI / 72));
}

TfrxDrawText::~TfrxDrawText() {
  // The layout canvas lets go of its font before the cached fonts are freed.
  FBMP.reset();
}

TCanvas* TfrxDrawText::Canvas() const { return FBMP->Canvas(); }

// The layout methods do not take the lock themselves. A caller holds it from the first setter to
// the last measure or drawing, as the state in between belongs to its text.
void TfrxDrawText::Lock() {
  if (DrawTextLock) DrawTextLock->Enter();
}

void TfrxDrawText::Unlock() {
  if (DrawTextLock) DrawTextLock->Leave();
}

// Takes over name, style, charset and colour but works out the height from the point size at the
// layout resolution. FFontSize keeps the points, from which DrawText gets the device height.
void TfrxDrawText::SetFont(TFont* Font) {
  FFontSize = Font->Size();
  TFont* f = Canvas()->Font();
  if (f->Name() != Font->Name()) f->SetName(Font->Name());
  const Integer h = -R(Extended(FFontSize) * FDefPPI / 72);
  if (f->Height() != h) f->SetHeight(h);
  if (f->Style() != Font->Style()) f->SetStyle(Font->Style());
  if (f->Charset() != Font->Charset()) f->SetCharset(Font->Charset());
  if (f->Color() != Font->Color()) f->SetColor(Font->Color());
}

void TfrxDrawText::SetOptions(bool WordWrap, bool HTMLTags, bool RTLReading, bool WordBreak,
                              bool Clipped, bool Wysiwyg, Integer Rotation) {
  FWordWrap = WordWrap;
  FHTMLTags->SetAllowTags(HTMLTags);
  FRTLReading = RTLReading;
  FWordBreak = WordBreak;
  FWysiwyg = Wysiwyg;
  FOptions = (RTLReading ? Integer(ETO_RTLREADING) : 0) | (Clipped ? Integer(ETO_CLIPPED) : 0);
  // The remainder keeps its sign, so -90 stays -90 here; SetText and PlaceBlock bring it into 0 to
  // 359.
  FRotation = Rotation % 360;
}

void TfrxDrawText::SetGaps(Extended ParagraphGap, Extended CharSpacing, Extended LineSpacing) {
  FParagraphGap = ParagraphGap;
  FCharSpacing = CharSpacing;
  FLineSpacing = LineSpacing;
}

// Text is wrapped and measured against OriginalRect in report pixels, but placed and clipped with
// ScaledRect in device units.
void TfrxDrawText::SetDimensions(Extended ScaleX, Extended ScaleY, Extended PrintScale,
                                 const TRect& OriginalRect, const TRect& ScaledRect) {
  FScaleX = ScaleX;
  FScaleY = ScaleY;
  FPrintScale = PrintScale;
  FOriginalRect = OriginalRect;
  FScaledRect = ScaledRect;
}

// The layout font's height is negative, hence the absolute value.
Integer TfrxDrawText::LayoutFontHeight() const { return std::abs(Canvas()->Font()->Height()); }

void TfrxDrawText::AddLine(const String& Text, bool Hyphen) {
  TWrappedLine line;
  line.Text = Text;
  line.Hyphen = Hyphen;
  FText.push_back(std::move(line));
}

// From and To are 1-based and inclusive, and FTempArray must hold running sums over the whole of
// S. With sums 10, 25, 33 and the range 2 to 3, the widths stored are 15 and 8. FitLineWidths uses
// them instead of measuring the line again.
void TfrxDrawText::AddMeasuredLine(const String& S, Integer From, Integer To) {
  AddLine(To < From ? String() : S.substr(size_t(From - 1), size_t(To - From + 1)));
  std::vector<Integer>& w = FText.back().LayoutWidths;
  for (Integer i = From; i <= To; ++i)
    w.push_back(FTempArray[size_t(i - 1)] - (i > 1 ? FTempArray[size_t(i - 2)] : 0));
}

// ---------------------------------------------------------------------------------------------
// Layout

Integer TfrxDrawText::MeasureLineWidths(std::vector<Integer>& Widths, const String& Line,
                                        TDevice& Dev, Integer LineIndex, Integer CharSpacing,
                                        bool RunningSums) {
  // Gives each character's width, or their running sums, and returns the total. Each character
  // counts CharSpacing, the last one too; FitLineWidths takes that one off again.
  const size_t n = Line.size();
  Widths.assign(n, 0);
  if (n == 0) return 0;
  const TfrxHTMLTags* tags =
      LineIndex >= 0 && LineIndex < FHTMLTags->Count() ? FHTMLTags->Items(LineIndex) : nullptr;
  const size_t states = tags ? size_t(tags->Count()) : 0;
  // The loop below passes over the state of character 0, so it is applied here. States are read
  // without being marked Default, which leaves them for the drawing.
  if (states > 0 && !tags->Items(0)->Default) Dev.SetStyle(tags->Items(0)->Style);
  // One measure of the whole line per style it uses, in arrays kept from line to line.
  std::vector<std::pair<TFontStyles, std::vector<Integer>>>& measured = FMeasured;
  // Entries of FMeasured below this count belong to the current line; those above are old arrays
  // kept for their memory.
  size_t used = 0;
  auto extents = [&]() -> const std::vector<Integer>& {
    const TFontStyles s = Dev.Style();
    for (size_t k = 0; k < used; ++k)
      if (measured[k].first == s) return measured[k].second;
    // Growing the outer vector may move its elements, so a reference from an earlier call must not
    // be used afterwards. The pointer ext is set anew from every call.
    if (used == measured.size()) measured.emplace_back();
    measured[used].first = s;
    Dev.Extents(Line, measured[used].second);
    return measured[used++].second;
  };
  const std::vector<Integer>* ext = &extents();
  Integer total = 0;
  for (size_t i = 0; i < n; ++i) {
    const TfrxHTMLTag* state = i < states ? tags->Items(Integer(i)) : nullptr;
    if (i > 0 && state && !state->Default) {
      Dev.SetStyle(state->Style);
      ext = &extents();
    }
    // The difference of two neighbouring extents in the current style: extents 10 and 25 with a
    // spacing of 2 give 17 for the second character.
    Integer w = (*ext)[i] - (i ? (*ext)[i - 1] : 0) + CharSpacing;
    // Small characters take two thirds of the width, spacing included: 30 becomes 20.
    if (state && state->Small) w = R(Extended(w) / 1.5L);
    total += w;
    Widths[i] = RunningSums && i ? w + Widths[i - 1] : w;
  }
  return total;
}

// Start is the word's first character and Stop the first one that does not fit, both 1-based. The
// word is read past Stop to its end, because the break rules look at the letters after a break
// too. An empty result means no break fits.
String TfrxDrawText::FindHyphenPoint(const String& S, Integer Start, Integer Stop,
                                     Integer Last) const {
  Integer end = Stop;
  while (end <= Last && !In(u" .,-;", S[size_t(end - 1)])) ++end;
  String word = S.substr(size_t(Start - 1), size_t(end - Start));
  String upper = word;
  for (Char& c : upper) c = UpperChar(c);
  const std::vector<Integer> positions = WordBreakPositions(upper);
  const Integer fit = Stop - Start;
  // Takes the last break strictly below the number of fitting characters, which leaves a place for
  // the hyphen. For MOLOKO with five letters fitting the result is MOLO; with four it is MO.
  for (auto p = positions.rbegin(); p != positions.rend(); ++p)
    if (*p < fit) return word.substr(0, size_t(*p));
  return String();
}

// Turns one source line into one or more wrapped lines. Each goes as far as it fits and then
// breaks at its last space, at a hyphen point, or in the middle of a word, in that order of need.
// The tag states are cut at the same places, so that both lists keep matching line for line.
void TfrxDrawText::WrapSourceLine(TDevice& Layout, String S, Integer MaxWidth,
                                  Integer FirstWidth, Integer CharSpacing) {
  FHTMLTags->StartLine();
  FHTMLTags->ExpandHTMLTags(S);
  // Counts the CR LF that SetText adds after each source line, so that state positions remain
  // offsets into FPlainText.
  FHTMLTags->SetPosition(FHTMLTags->Position() + 2);
  const Integer parsed = FHTMLTags->Count() - 1;
  if (S.size() < 2 || !FWordWrap) {
    AddLine(S);
    TfrxHTMLTags* tags = FHTMLTags->Items(parsed);
    // The device's style carries over to the next source line, so it is set even though nothing is
    // measured here.
    if (tags->Count() > 0 && !tags->Items(0)->Default) Layout.SetStyle(tags->Items(0)->Style);
    return;
  }
  const Integer total = MeasureLineWidths(FTempArray, S, Layout, parsed, CharSpacing, true);
  // FTempArray now holds running sums, which let the loop below get any stretch's width by one
  // subtraction.
  if (total < FirstWidth) {
    AddMeasuredLine(S, 1, Integer(S.size()));
    return;
  }
  const Integer len = Integer(S.size());
  auto sum = [&](Integer i) { return FTempArray[size_t(i - 1)]; };
  auto part = [&](Integer From, Integer To) {  // 1-based, inclusive
    return To < From ? String() : S.substr(size_t(From - 1), size_t(To - From + 1));
  };
  // The states are cut once at the end: cutting them line by line would copy the rest of a
  // long line at every break.
  std::vector<TfrxLineCut> cuts;
  const TfrxHTMLTags* states = FHTMLTags->Items(parsed);
  const bool noWrapSpans = FHTMLTags->AllowTags();
  // The variable base is the running sum at the end of the previous line. When lastSpace equals
  // lineStart, the line has no space to break at. The first line has its own limit because of the
  // paragraph gap.
  Integer base = 0, lineStart = 1, lastSpace = 1, limit = FirstWidth;
  Integer i = 1;
  while (i <= len) {
    if (S[size_t(i - 1)] == u' ') {
      const bool noWrap = noWrapSpans && i - 1 < states->Count() && states->Items(i - 1)->DontWRAP;
      if (!noWrap) lastSpace = i;
    }
    if (sum(i) - base <= limit) {
      ++i;
      continue;
    }
    // A single character wider than the limit gets a line to itself; otherwise the loop would
    // never move on.
    if (lastSpace == lineStart && i == lineStart) {
      AddMeasuredLine(S, i, i);
      cuts.push_back({1, false, true});
    } else if (lastSpace == lineStart) {
      String head;
      if (FWordBreak) head = FindHyphenPoint(S, lineStart, i, len);
      if (!head.empty()) {
        AddLine(head + u"-", true);
        cuts.push_back({Integer(head.size()), true, false});
        lastSpace = lineStart + Integer(head.size()) - 1;
      } else {
        AddMeasuredLine(S, lineStart, i - 1);
        // The first number of a cut is how many source characters the line takes up.
        cuts.push_back({i - lineStart, false, true});
        lastSpace = i - 1;
      }
    } else {
      String head;
      if (FWordBreak) head = FindHyphenPoint(S, lastSpace + 1, i, len);
      if (!head.empty()) {
        AddLine(part(lineStart, lastSpace) + head + u"-", true);
        cuts.push_back({lastSpace - lineStart + 1 + Integer(head.size()), true, false});
        lastSpace += Integer(head.size());
      } else {
        // The space at the break is left out of the line but counted in the cut. In "Hello world"
        // broken at the space, the line is characters 1 to 5, the cut is 6, and the next line
        // starts at 7.
        AddMeasuredLine(S, lineStart, lastSpace - 1);
        cuts.push_back({lastSpace - lineStart + 1, false, false});
      }
    }
    base = sum(lastSpace);
    lineStart = lastSpace + 1;
    lastSpace = lineStart;
    // Goes back to the start of the new line, since the characters after the break were tested
    // against the old one.
    i = lineStart;
    limit = MaxWidth;
  }
  FHTMLTags->SplitLastLine(cuts);
  // The remainder is empty when the last break took up the final character, as with a trailing
  // space that did not fit.
  if (lineStart <= len) AddMeasuredLine(S, lineStart, len);
}

// Replaces the previous layout. The font, options, gaps and original rectangle must be set before,
// as the line widths depend on all of them.
void TfrxDrawText::SetText(TStrings* Text) {
  FPlainText.clear();
  FText.clear();
  FFonts->Trim();
  if (!Text || Text->Count() == 0) {
    FHTMLTags->Clear();
    return;
  }
  TFont* font = Canvas()->Font();
  FHTMLTags->SetDefaults(font->Color(), FFontSize, font->Style());
  TDevice layout(Canvas()->Handle(), FFonts.get(), font->LogFont(), font->Color(), FLayoutExtents.get());
  // The width the lines wrap to runs along the text: the height for upright rotations.
  const Integer rot = ((FRotation % 360) + 360) % 360;
  const bool upright = (rot >= 90 && rot <= 179) || (rot >= 270 && rot <= 359);
  const Extended W = upright ? FOriginalRect.Bottom - FOriginalRect.Top
                             : FOriginalRect.Right - FOriginalRect.Left;
  const Integer maxWidth = R(W * LayoutFactor);
  // The paragraph gap narrows the first line alone: a width of 100 with a gap of 20 gives 500
  // layout units for it and 625 for the others.
  const Integer firstWidth = R((W - FParagraphGap) * LayoutFactor);
  const Integer charSpacing = R(FCharSpacing * LayoutFactor);
  for (Integer n = 0; n < Text->Count(); ++n) {
    String s = Text->Strings(n);
    // An empty source line becomes one space, so that it still yields a line with a height.
    if (s.empty()) s = u" ";
    FPlainText += s;
    FPlainText += u"\r\n";
    const size_t before = FText.size();
    WrapSourceLine(layout, s, maxWidth, firstWidth, charSpacing);
    // Bit 1 of Marks stands for the first line of a paragraph and bit 2 for the last; a paragraph
    // of one line has both, which makes 3.
    if (FText.size() > before) {
      FText[before].Marks = 1;
      if (FText.size() == before + 1)
        FText[before].Marks = 3;
      else
        FText.back().Marks = 2;
    }
  }
}

// For text that is one part of a longer one. Without bit 1 the first line gets no paragraph gap;
// without bit 2 the last line stays justified, since its paragraph goes on elsewhere. Call it
// after SetText, which sets the marks.
void TfrxDrawText::SetParaBreaks(bool FirstParaBreak, bool LastParaBreak) {
  if (FText.empty()) return;
  if (FirstParaBreak) FText.front().Marks &= ~1;
  if (LastParaBreak) FText.back().Marks &= ~2;
}

String TfrxDrawText::WrappedText() const {
  String s;
  for (const TWrappedLine& l : FText) {
    s += l.Text;
    s += u"\r\n";
  }
  return s;
}

String TfrxDrawText::DeleteTags(const String& Txt) {
  if (Txt.empty()) return Txt;
  String s = Txt;
  FHTMLTags->ExpandHTMLTags(s);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Measures

Extended TfrxDrawText::TextHeight() { return LayoutFontHeight() / LayoutFactor; }

Extended TfrxDrawText::LineHeight() { return TextHeight() + FLineSpacing; }

Extended TfrxDrawText::CalcHeight() {
  if (FText.empty()) return 0;
  Extended h = Extended(FText.size()) * LineHeight();
  // With a negative spacing the lines overlap, but the last one still needs its full height. Three
  // lines of 16 with a spacing of -4 give 3 x 12 + 4 = 40.
  if (FLineSpacing < 0) h += -FLineSpacing;
  return h;
}

// Measures the line in stretches of one style and adds them up. Layout keeps the last style for
// the next line, and an applied state is marked Default, so it acts once per layout.
Integer TfrxDrawText::LaidOutLineWidth(TDevice& Layout, size_t Index) {
  const String& line = FText[Index].Text;
  Integer w = 0;
  TfrxHTMLTags* tags = FHTMLTags->AllowTags() && Integer(Index) < FHTMLTags->Count()
                           ? FHTMLTags->Items(Integer(Index))
                           : nullptr;
  if (tags && tags->Count() > 0) {
    size_t start = 0;
    // Runs one step past the end so that the last stretch is measured as well.
    for (size_t j = 0; j <= line.size(); ++j) {
      TfrxHTMLTag* state = j < line.size() && Integer(j) < tags->Count() ? tags->Items(Integer(j)) : nullptr;
      const bool change = state && !state->Default;
      if (j < line.size() && !change) continue;
      if (j > start) {
        TSize sz;
        GetTextExtentPoint32(Layout.Use(), line.data() + start, Integer(j - start), &sz);
        w += sz.cx;
      }
      if (change) {
        Layout.SetStyle(state->Style);
        state->Default = true;
      }
      start = j;
    }
  } else if (!line.empty()) {
    TSize sz;
    GetTextExtentPoint32(Layout.Use(), line.data(), Integer(line.size()), &sz);
    w = sz.cx;
  }
  return w + R(LayoutFactor * Extended(line.size()) * FCharSpacing);
}

Extended TfrxDrawText::CalcWidth() {
  if (FText.empty()) return 0;
  TFont* font = Canvas()->Font();
  // One device serves all lines, because a style opened on one line reaches into the following
  // ones.
  TDevice layout(Canvas()->Handle(), FFonts.get(), font->LogFont(), font->Color(), FLayoutExtents.get());
  Integer widest = 0;
  for (size_t i = 0; i < FText.size(); ++i) {
    Integer w = LaidOutLineWidth(layout, i);
    if (FText[i].Marks & 1) w += R(LayoutFactor * FParagraphGap);
    widest = std::max(widest, w);
  }
  return widest / LayoutFactor;
}

// Starts from the base font, so a style carried over from an earlier line has no effect here. An
// index out of range gives 0.
Extended TfrxDrawText::LineWidth(Integer Index) {
  if (Index < 0 || size_t(Index) >= FText.size()) return 0;
  TFont* font = Canvas()->Font();
  TDevice layout(Canvas()->Handle(), FFonts.get(), font->LogFont(), font->Color(), FLayoutExtents.get());
  return LaidOutLineWidth(layout, size_t(Index)) / LayoutFactor;
}

Extended TfrxDrawText::UnusedSpace() {
  const Extended hgt = FOriginalRect.Bottom - FOriginalRect.Top + 1;
  const Extended lh = LineHeight();
  if (!(lh > 0)) return 0;
  const Int64 fit = Trunc(hgt / lh);
  if (fit <= 0) return 0;
  const Extended rest = hgt - lh * Extended(fit);
  // Zero already means that no line fits at all, so an exact fit answers a tiny value instead. A
  // height of 101 with lines of 16 holds 6 lines and leaves 5.
  return rest == 0 ? 0.0001L : rest;
}

// Cuts the layout to the lines that fit and returns the source text of the rest, ready for another
// SetText. FPlainText keeps the first part. ParaBreak tells that the cut falls inside a paragraph.
String TfrxDrawText::GetOutBoundsText(bool& ParaBreak) {
  ParaBreak = false;
  String result;
  if (FText.empty()) return result;
  const Extended hgt = FOriginalRect.Bottom - FOriginalRect.Top + 1;
  const Extended lh = LineHeight();
  Int64 fit = lh > 0 ? Trunc(hgt / lh) : 0;
  fit = std::clamp<Int64>(fit, 0, Int64(FText.size()));
  if (fit >= FHTMLTags->Count()) return result;
  FText.resize(size_t(fit));
  // Marks below 2 mean that the last line kept does not end its paragraph.
  ParaBreak = fit > 0 && FText.back().Marks < 2;
  const TfrxHTMLTags* rest = FHTMLTags->Items(Integer(fit));
  const TfrxHTMLTag* first = rest->Count() > 0 ? rest->Items(0) : nullptr;
  // The first state of the first line left over tells where that line begins in the source text,
  // tags counted. Without a state the rest is empty.
  const Integer p = first ? std::clamp<Integer>(first->Position, 1, Integer(FPlainText.size()) + 1)
                          : Integer(FPlainText.size()) + 1;
  result = FPlainText.substr(size_t(p - 1));
  FPlainText.resize(size_t(p - 1));
  if (ParaBreak && !result.empty() && result[0] == u' ') result.erase(0, 1);
  // A hyphen the layout added where it broke the last line stays with the part that fits.
  if (FWordBreak && !FText.empty() && FText.back().Hyphen) FPlainText += u"-";
  // Tags opened before the cut stay in the first part, so the colour and styles in force are
  // opened again in front of the rest; pure red becomes FF0000.
  if (FHTMLTags->AllowTags() && first) {
    const COLORREF c = ColorToRGB(first->Color);
    String prefix = u"<font color=\"#" + IntToHex(Integer(GetRValue(c)), 2) +
                    IntToHex(Integer(GetGValue(c)), 2) + IntToHex(Integer(GetBValue(c)), 2) +
                    u"\">";
    if (first->Style.Contains(fsUnderline)) prefix += u"<u>";
    if (first->Style.Contains(fsItalic)) prefix += u"<i>";
    if (first->Style.Contains(fsBold)) prefix += u"<b>";
    result = prefix + result;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool IsPrinterCanvas(TCanvas* C) {
  // A canvas without a handle counts as no printer.
  return C && C->HandleAllocated() && GetDeviceCaps(C->Handle(), TECHNOLOGY) == DT_RASPRINTER;
}

// Spreads n steps of Unit over Values[a..b] by halving the range and the number together. Two
// steps over 0 to 7 land on 1 and 5. The number must not exceed the entries in the range, or some
// steps are lost, so callers first deal out whole shares.
void SpreadIncrements(std::vector<Integer>& Values, Integer a, Integer b, Integer Unit, Integer n) {
  if (n <= 0 || b < a) return;
  const Integer h = std::max((b - a + 1) / 2, 1);
  if (n == 1) {
    const Integer at = a + h - 1;
    if (at >= 0 && at < Integer(Values.size())) Values[size_t(at)] += Unit;
    return;
  }
  SpreadIncrements(Values, a, a + h - 1, Unit, n / 2);
  SpreadIncrements(Values, a + h, b, Unit, n - n / 2);
}

// Draws the layout made by SetText: it fixes the line steps, places the block, then draws line by
// line. The two devices carry the font and style from each line to the next.
void TfrxDrawText::DrawText(TCanvas* C, TfrxHAlign HAlign, TfrxVAlign VAlign) {
  if (!C || FText.empty() || FHTMLTags->Count() == 0) return;
  if (FRecording) FRecording->Drew = true;
  FFonts->Trim();
  HDC dc = C->Handle();
  const bool printer = IsPrinterCanvas(C);
  const Integer dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  TFont* font = Canvas()->Font();
  auto deviceHeight = [&](Integer Size) {
    // A printer uses its own resolution, a screen 96 dots per inch times the scale: 10 points at a
    // scale of 1.5 give -20.
    return printer ? -R(Extended(Size) * dpiY * FPrintScale / 72)
                   : -R(Extended(Size) * FScaleY * 96 / 72);
  };
  LOGFONT lf = font->LogFont();
  lf.lfHeight = deviceHeight(FFontSize);
  // GDI counts angles in tenths of a degree.
  lf.lfEscapement = lf.lfOrientation = FRotation * 10;
  TDevice dev(dc, FFonts.get(), lf, font->Color());
  TfrxHTMLTag* firstState = FHTMLTags->Items(0)->Count() > 0 ? FHTMLTags->Items(0)->Items(0) : nullptr;
  if (firstState && !firstState->Default) {
    dev.SetStyle(firstState->Style);
    dev.Color = firstState->Color;
    dev.Font.lfHeight = deviceHeight(firstState->Size);
    // Applied already, so FontRuns must not take it for another change.
    firstState->Default = true;
  }
  TDevice layout(Canvas()->Handle(), FFonts.get(), font->LogFont(), font->Color(), FLayoutExtents.get());
  // Set after dev was made, whose saved DC state undoes both at the end. The positions worked out
  // below are top-left corners.
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP);

  const Integer n = Integer(FText.size());
  Integer total = 0;
  const std::vector<Integer> steps = LineSteps(printer, dpiY, std::abs(deviceHeight(FFontSize)), total);
  Integer X = 0, Y = 0, W = 0;
  // Also brings FRotation into 0 to 359, so it comes before the angle is taken.
  PlaceBlock(VAlign, total, X, Y, W);
  const Extended angle = FRotation * std::numbers::pi_v<Extended> / 180;
  const Extended cs = std::cos(angle), sn = std::sin(angle);

  for (Integer i = 0; i < n; ++i) {
    const Integer marks = FText[size_t(i)].Marks;
    const Integer indent = (marks & 1) && (HAlign == haLeft || HAlign == haBlock)
                               ? R(FParagraphGap * FScaleX)
                               : 0;
    TfrxHAlign align = HAlign;
    // The last line of a justified paragraph is not stretched but goes to the side where reading
    // starts.
    if ((marks & 2) && HAlign == haBlock) align = FRTLReading ? haRight : haLeft;
    DrawWrappedLine(dev, layout, printer, i, align, X + indent, Y, W - indent);
    if (i < n - 1) {
      // Moves at right angles to the text: at 0 degrees the next line is further down, at 90
      // degrees further right.
      Y += R(steps[size_t(i)] * cs);
      X += R(steps[size_t(i)] * sn);
    }
  }
}

// The key gathers everything the drawing depends on except where the rectangle stands. A known key
// is replayed; otherwise the text is laid out, drawn and recorded. Rotated and long texts bypass
// the store.
void TfrxDrawText::DrawLaidOut(TStrings* Text, bool FirstParaBreak, bool LastParaBreak, TCanvas* C,
                               TfrxHAlign HAlign, TfrxVAlign VAlign) {
  auto layOutAndDraw = [&] {
    SetText(Text);
    SetParaBreaks(FirstParaBreak, LastParaBreak);
    DrawText(C, HAlign, VAlign);
  };
  if (!C || !Text || FRotation != 0) return layOutAndDraw();
  TDrawing key;
  for (Integer n = 0; n < Text->Count() && key.Text.size() <= TDrawings::MaxText; ++n) {
    const String& line = Text->Strings(n);
    // The length in front of each line keeps line ends apart: "ab", "c" and "a", "bc" would
    // otherwise give the same key.
    key.Text += Char(line.size() & 0xFFFF);
    key.Text += Char(line.size() >> 16);
    key.Text += line;
  }
  if (key.Text.size() > TDrawings::MaxText) return layOutAndDraw();
  TFont* font = Canvas()->Font();
  HDC dc = C->Handle();
  key.Font = font->LogFont();
  key.Color = font->Color();
  key.FontSize = FFontSize;
  key.Options = FOptions;
  key.Rotation = FRotation;
  key.DpiX = GetDeviceCaps(dc, LOGPIXELSX);
  key.DpiY = GetDeviceCaps(dc, LOGPIXELSY);
  key.OriginalWidth = FOriginalRect.Right - FOriginalRect.Left;
  key.OriginalHeight = FOriginalRect.Bottom - FOriginalRect.Top;
  key.ScaledWidth = FScaledRect.Right - FScaledRect.Left;
  key.ScaledHeight = FScaledRect.Bottom - FScaledRect.Top;
  key.HAlign = Integer(HAlign);
  key.VAlign = Integer(VAlign);
  key.WordWrap = FWordWrap;
  key.Tags = FHTMLTags->AllowTags();
  key.RTL = FRTLReading;
  key.WordBreak = FWordBreak;
  key.Wysiwyg = FWysiwyg;
  key.DefaultCharset = FUseDefaultCharset;
  key.Printer = IsPrinterCanvas(C);
  key.FirstParaBreak = FirstParaBreak;
  key.LastParaBreak = LastParaBreak;
  key.ParagraphGap = FParagraphGap;
  key.CharSpacing = FCharSpacing;
  key.LineSpacing = FLineSpacing;
  key.ScaleX = FScaleX;
  key.ScaleY = FScaleY;
  key.PrintScale = FPrintScale;
  // Worked out last, when the fields it reads are filled in.
  key.HashValue = key.Hash();

  if (const TDrawing* known = FDrawings->Find(key)) {
    // The layout of the text before stays behind unused: clear it, as no layout is left.
    FPlainText.clear();
    FText.clear();
    FHTMLTags->Clear();
    if (!known->Drew) return;
    FFonts->Trim();
    TSavedDC saved(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const TDrawing::TOutput& o : known->Outputs) {
      SelectObject(dc, FFonts->Get(o.Font));
      SetTextColor(dc, ColorToRGB(o.Color));
      // The stored offsets are added to the current corner, and clipping uses the current
      // rectangle.
      ExtTextOut(dc, FScaledRect.Left + o.X, FScaledRect.Top + o.Y, o.Options, &FScaledRect, o.Text.data(),
                 UINT(o.Text.size()), o.Dx.empty() ? nullptr : o.Dx.data());
    }
    return;
  }
  // While this is set, DrawPieces adds each output to the key. It points to a local variable, so
  // it must be cleared on every way out, an exception included.
  FRecording = &key;
  try {
    layOutAndDraw();
  } catch (...) {
    FRecording = nullptr;
    throw;
  }
  FRecording = nullptr;
  // Comes after a complete drawing, so a partial one is never kept. A layout without lines is kept
  // too, with Drew false.
  FDrawings->Keep(std::move(key));
}

std::vector<Integer> TfrxDrawText::LineSteps(bool Printer, Integer DpiY, Integer DeviceHeight,
                                             Integer& Total) {
  const Integer n = Integer(FText.size());
  const Extended h600 = LayoutFontHeight();
  if (Printer) {
    // Layout units per printer dot: 2 at 300 dots per inch and a print scale of 1.
    const Extended k = 600.0L / DpiY / FPrintScale;
    Total = R((FLineSpacing * FScaleY * k * n + h600 * n) / k);
  } else {
    Total = R((FLineSpacing * LayoutFactor * n + h600 * n) / LayoutFactor * FScaleY);
  }
  const Integer pitch = R(FLineSpacing * FScaleY) + DeviceHeight;
  std::vector<Integer> steps(size_t(std::max(n - 1, 0)), pitch);
  // The rounding of single lines adds up. Ten lines of 83 layout units at scale 1 make 133 pixels,
  // but ten steps of 13 make 130; the missing 3 go to steps 1, 4 and 6, so the block keeps its
  // layout height.
  Integer excess = FWysiwyg ? Total - n * pitch : 0;
  if (n > 1 && excess != 0) {
    const Integer unit = excess < 0 ? -1 : 1;
    Integer e = std::abs(excess);
    // Each of the n - 1 steps first gets a whole share, which leaves fewer units than there are
    // steps to spread.
    if (e >= n) {
      for (Integer& s : steps) s += unit * (e / (n - 1));
      e %= (n - 1);
    }
    SpreadIncrements(steps, 0, n - 2, unit, e);
  }
  return steps;
}

// Finds the point where the first line starts and the length W along the text. Total is the
// block's size across its lines. It normalises FRotation itself, for the steps that follow.
void TfrxDrawText::PlaceBlock(TfrxVAlign VAlign, Integer Total, Integer& X, Integer& Y, Integer& W) {
  FRotation = ((FRotation % 360) + 360) % 360;
  const Extended angle = FRotation * std::numbers::pi_v<Extended> / 180;
  const Extended cs = std::cos(angle), sn = std::sin(angle);
  const Extended c = std::fabs(cs), s = std::fabs(sn);
  const Integer x1 = FScaledRect.Left, y1 = FScaledRect.Top, x2 = FScaledRect.Right,
                y2 = FScaledRect.Bottom;
  const Integer H = Total;
  Integer M = 0;
  Extended shiftCos = cs, shiftSin = sn;
  const Integer rot = FRotation;
  // At quarter turns the text starts in a corner: top left for 0, bottom left for 90, bottom right
  // for 180 and top right for 270.
  if (rot == 0 || rot == 180 || rot == 90 || rot == 270) {
    const bool quarter = rot == 90 || rot == 270;
    W = quarter ? y2 - y1 : x2 - x1;
    M = quarter ? x2 - x1 : y2 - y1;
    X = rot == 0 || rot == 90 ? x1 : x2;
    Y = rot == 0 || rot == 270 ? y1 : y2;
  } else {
    // At an oblique angle W is chosen so that the turned block just spans the rectangle: W x cos +
    // H x sin equals its width. Width 200, H 20 and 60 degrees give 365.
    W = c > 0 ? R((x2 - x1 - H * s) / c) : 0;
    if (rot < 90) {
      X = x1;
      Y = y1 + R(W * s);
      // In each oblique case M is set so that M - H is the vertical room left over, which is what
      // the alignment below uses.
      M = y2 - Y - R(H * c) + H;
    } else if (rot < 180) {
      X = x1 + R(W * c);
      Y = y2;
      M = y2 - y1 - R(H * c + W * s) + H;
    } else if (rot < 270) {
      X = x2;
      Y = y2 - R(W * s);
      M = Y - y1 - R(H * c) + H;
    } else {
      X = x1 + R(H * s);
      Y = y1;
      M = y2 - y1 - R(W * s + H * c) + H;
    }
    const bool down = rot < 90 || rot > 270;
    shiftCos = down ? 1 : -1;
    shiftSin = 0;
  }
  if (VAlign != vaTop) {
    // With M 50 and H 20, bottom alignment shifts by 30 and centring by 15. A block larger than
    // the room gives a negative shift and starts outside the rectangle.
    const Extended amount = VAlign == vaBottom ? Extended(M - H) : Extended(M - H) / 2;
    Y += R(amount * shiftCos);
    X += R(amount * shiftSin);
  }
}

// A run of one font on a line, cut where the tags change it.
struct TfrxDrawText::TFontRun {
  // Zero-based character positions; End is one past the last.
  Integer Start, End;
  LOGFONT Font;
  TColor Color;
  Integer Lower;  // a subscript's offset below the line
};

// A piece of a run in one direction.
struct TfrxDrawText::TRunPiece {
  size_t Run;
  Integer Start, End;
  // An odd level runs from right to left.
  Byte Level;
};

namespace {

// Also counts the spaces of a justified line, so that the count and the spreading agree.
bool IsSpace(Char C) { return C == u' ' || C == u'\u00A0'; }

// The difference between the width a line must take and its characters' widths goes to the
// spaces of a justified line, else evenly over all characters.
void SpreadLineDifference(std::vector<Integer>& Dx, const String& Line, Integer Diff,
                          Integer Spaces) {
  const Integer n = Integer(Line.size());
  const Integer unit = Diff < 0 ? -1 : 1;
  Integer amount = std::abs(Diff);
  if (Spaces > 0) {
    // The first spaces take what does not divide evenly: 7 units over 3 spaces give 3, 2 and 2.
    const Integer each = amount / Spaces, more = amount % Spaces;
    Integer k = 0;
    for (Integer i = 0; i < n; ++i)
      if (IsSpace(Line[size_t(i)])) {
        Dx[size_t(i)] += unit * (each + (k < more ? 1 : 0));
        ++k;
      }
  } else if (amount > 0) {
    // Over 10 characters, 23 units give 2 to each, and the remaining 3 are spread.
    if (amount >= n) {
      for (Integer i = 0; i < n; ++i) Dx[size_t(i)] += unit * (amount / n);
      amount %= n;
    }
    SpreadIncrements(Dx, 0, n - 1, unit, amount);
  }
}

}  // namespace

// Measures the line, moves its start for the alignment, fits the character widths to the width
// wanted, and then draws it run by run. X and Y are where a left-aligned line would start, and W
// is the length available.
void TfrxDrawText::DrawWrappedLine(TDevice& Dev, TDevice& Layout, bool Printer, Integer Index,
                                   TfrxHAlign Align, Integer X, Integer Y, Integer W) {
  const String& line = FText[size_t(Index)].Text;
  if (line.empty()) return;
  const TFontStyles style = Dev.Style();
  Integer dpiX = GetDeviceCaps(Dev.DC, LOGPIXELSX);
  if (dpiX == 0) dpiX = 96;
  Integer natural = 0;
  const Integer wt = FitLineWidths(Dev, Layout, Printer, Index, dpiX, natural);
  Integer diff = wt - natural;

  const Extended angle = FRotation * std::numbers::pi_v<Extended> / 180;
  const Extended cs = std::cos(angle), sn = std::sin(angle);
  Integer spaces = 0;
  switch (Align) {
    case haRight:
      X += R((W - wt) * cs) - 1;
      Y -= R((W - wt) * sn);
      if ((style.Contains(fsBold) || style.Contains(fsItalic)) && FRotation == 0) X -= 1;
      break;
    case haCenter:
      X += R(Extended(W - wt) / 2 * cs);
      Y -= R(Extended(W - wt) / 2 * sn);
      break;
    case haBlock:
      spaces = Integer(std::count_if(line.begin(), line.end(), IsSpace));
      // With spaces the line fills the whole length; without them it keeps the width wt.
      if (spaces > 0) diff = std::abs(W) - natural;
      break;
    default: break;
  }
  SpreadLineDifference(FDeviceWidths, line, diff, spaces);
  // When none of these holds, the difference is 0 and the widths are the font's own, so GDI can
  // use its own advances.
  FLineAdvances = FWysiwyg || spaces > 0 || R(FCharSpacing * FScaleX) != 0;

  // Comes after the measuring, because it marks the tag states Default and leaves Dev in the font
  // that the next line starts with.
  const std::vector<TFontRun> runs = FontRuns(Dev, Printer, Index, dpiX);
  bool visual = false;
  const std::vector<TRunPiece> pieces = PiecesInLineOrder(line, runs, visual);
  DrawPieces(Dev, line, runs, pieces, visual, X, Y);
}

// Returns the width the line must take on the device and puts the font's own width in Natural.
// They differ only with FWysiwyg, where the layout width is scaled to the device so that the line
// keeps its laid-out width.
Integer TfrxDrawText::FitLineWidths(TDevice& Dev, TDevice& Layout, bool Printer, Integer Index,
                                    Integer DpiX, Integer& Natural) {
  // The line's width in the layout (as the wrap measured it, when it did), and its characters'
  // natural widths on the device.
  const String& line = FText[size_t(Index)].Text;
  const TFontStyles style = Dev.Style();
  const Integer cs600 = R(FCharSpacing * LayoutFactor);
  const Integer csDev = R(FCharSpacing * FScaleX);
  const std::vector<Integer>& measured = FText[size_t(Index)].LayoutWidths;
  Integer e;
  if (measured.size() == line.size()) {
    // Starts below zero by one spacing, since n characters have n - 1 gaps between them.
    e = -cs600;
    for (Integer w : measured) e += w;
  } else {
    // Hyphenated lines and lines that were not wrapped have no stored widths and are measured
    // here.
    Layout.SetStyle(style);
    e = MeasureLineWidths(FTempArray, line, Layout, Index, cs600, false) - cs600;
  }
  Natural = MeasureLineWidths(FDeviceWidths, line, Dev, Index, csDev, false) - csDev;
  // Measuring leaves Dev in the line's last style, but FontRuns has to start from its first.
  Dev.SetStyle(style);
  if (!FWysiwyg) return Natural;
  // 1250 layout units become 625 dots on a 300 dpi printer and 200 pixels on a screen, both at
  // scale 1.
  return Printer ? R(Extended(e) * FPrintScale / (600.0L / DpiX)) : R(Extended(e) / LayoutFactor * FScaleX);
}

// Cuts the line where a tag state changes the font and records the font in force for each run. The
// changes are made on Dev itself and remain there for the next line.
std::vector<TfrxDrawText::TFontRun> TfrxDrawText::FontRuns(TDevice& Dev, bool Printer, Integer Index,
                                                           Integer DpiX) {
  const Integer n = Integer(FText[size_t(Index)].Text.size());
  std::vector<TFontRun> runs;
  TfrxHTMLTags* tags = Index < FHTMLTags->Count() ? FHTMLTags->Items(Index) : nullptr;
  const Integer states = tags ? tags->Count() : 0;
  auto lowerOf = [&](const TfrxHTMLTag* t) {
    return t ? R(Extended(t->AddY) * t->Size * FScaleY) : 0;
  };
  auto heightOf = [&](Integer Size) {
    return Printer ? -R(Extended(Size) * DpiX * FPrintScale / 72)
                   : -R(Extended(Size) * FScaleY * 96 / 72);
  };
  // Taken from the first state even if it is marked Default, as DrawText may have applied its font
  // already.
  Integer lower = lowerOf(states > 0 ? tags->Items(0) : nullptr);
  Integer runStart = 0;
  // The extra step at n closes the last run.
  for (Integer j = 0; j <= n; ++j) {
    TfrxHTMLTag* state = j < n && j < states ? tags->Items(j) : nullptr;
    const bool change = state && !state->Default;
    if (j < n && !change) continue;
    if (j > runStart) runs.push_back(TFontRun{runStart, j, Dev.Font, Dev.Color, lower});
    if (change) {
      Dev.Font.lfHeight = heightOf(state->Size);
      Dev.SetStyle(state->Style);
      Dev.Color = state->Color;
      state->Default = true;
      lower = lowerOf(state);
    }
    runStart = j;
  }
  return runs;
}

// Returns the pieces from left to right. Runs are drawn by separate calls, so GDI cannot order
// them among each other; when a line has several runs and right-to-left text, they are cut by
// direction and sorted here. A single run is left to GDI.
std::vector<TfrxDrawText::TRunPiece> TfrxDrawText::PiecesInLineOrder(
    const String& Line, const std::vector<TFontRun>& Runs, bool& Visual) const {
  const Integer n = Integer(Line.size());
  std::vector<TRunPiece> pieces;
  Visual = false;
  if (Runs.size() > 1) {
    std::vector<SCRIPT_ITEM> items(size_t(n) + 1);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    state.uBidiLevel = FRTLReading ? 1 : 0;
    Integer count = 0;
    if (ScriptItemize(Line.data(), n, n + 1, &control, &state, items.data(), &count) == S_OK) {
      for (Integer k = 0; k < count; ++k) Visual |= items[size_t(k)].a.s.uBidiLevel != 0;
      if (Visual) {
        for (size_t r = 0; r < Runs.size(); ++r)
          for (Integer k = 0; k < count; ++k) {
            const Integer a = std::max(Runs[r].Start, items[size_t(k)].iCharPos);
            // An item ends where the next begins. ScriptItemize adds a closing item at the end of
            // the text, so this holds for the last one too.
            const Integer b = std::min(Runs[r].End, items[size_t(k) + 1].iCharPos);
            if (a >= b) continue;
            const Byte level = Byte(items[size_t(k)].a.s.uBidiLevel);
            // Neighbouring items of one run and level are joined and drawn in one call.
            if (!pieces.empty() && pieces.back().Run == r && pieces.back().Level == level &&
                pieces.back().End == a)
              pieces.back().End = b;
            else
              pieces.push_back(TRunPiece{r, a, b, level});
          }
        std::vector<Byte> levels;
        for (const TRunPiece& p : pieces) levels.push_back(p.Level);
        std::vector<Integer> order(pieces.size());
        ScriptLayout(Integer(pieces.size()), levels.data(), order.data(), nullptr);
        std::vector<TRunPiece> sorted;
        // The order array names, for each place from the left, the piece that stands there.
        for (Integer o : order) sorted.push_back(pieces[size_t(o)]);
        return sorted;
      }
    }
  }
  for (size_t r = 0; r < Runs.size(); ++r)
    pieces.push_back(TRunPiece{r, Runs[r].Start, Runs[r].End, Byte(FRTLReading ? 1 : 0)});
  return pieces;
}

// Draws the pieces one after another, moving along the text by the widths of each piece's
// characters. Dev gets its font and colour back after each piece, so what FontRuns left there
// reaches the next line.
void TfrxDrawText::DrawPieces(TDevice& Dev, const String& Line, const std::vector<TFontRun>& Runs,
                              const std::vector<TRunPiece>& Pieces, bool Visual, Integer X,
                              Integer Y) {
  const Extended angle = FRotation * std::numbers::pi_v<Extended> / 180;
  const Extended cs = std::cos(angle), sn = std::sin(angle);
  const std::vector<Integer>& dx = FDeviceWidths;
  const TRect* clip = &FScaledRect;
  for (const TRunPiece& p : Pieces) {
    const TFontRun& run = Runs[p.Run];
    const LOGFONT saved = Dev.Font;
    const TColor savedColor = Dev.Color;
    Dev.Font = run.Font;
    Dev.Color = run.Color;
    HDC dc = Dev.Use();
    UINT options = UINT(FOptions);
    // Pieces in visual order need their own reading direction instead of that of the whole text.
    if (Visual) options = (options & ~ETO_RTLREADING) | ((p.Level & 1) ? ETO_RTLREADING : 0);
    const Integer* advances = FLineAdvances ? dx.data() + p.Start : nullptr;
    // A subscript's offset is turned with the text. The clip rectangle takes effect when FOptions
    // holds ETO_CLIPPED.
    ExtTextOut(dc, X + R(run.Lower * sn), Y + R(run.Lower * cs), options, clip,
               Line.data() + p.Start, UINT(p.End - p.Start), advances);
    if (FRecording)
      FRecording->Outputs.push_back(TDrawing::TOutput{
          run.Font, run.Color, X + R(run.Lower * sn) - FScaledRect.Left,
          Y + R(run.Lower * cs) - FScaledRect.Top, options,
          String(Line.data() + p.Start, size_t(p.End - p.Start)),
          advances ? std::vector<Integer>(dx.begin() + p.Start, dx.begin() + p.End) : std::vector<Integer>()});
    Dev.Font = saved;
    Dev.Color = savedColor;
    Int64 width = 0;
    for (Integer k = p.Start; k < p.End; ++k) width += dx[size_t(k)];
    if (FRotation == 0) {
      X += Integer(width);
    } else {
      X += R(Extended(width) * cs);
      // Y grows downwards, so text at a positive angle climbs by subtracting.
      Y -= R(Extended(width) * sn);
    }
  }
}

// The lock also shows that the setup was done, so a second call changes nothing.
void InitDrawTextUnit() {
  if (DrawTextLock) return;
  DrawTextLock = new TCriticalSection();
  SharedDrawText = new TfrxDrawText();
}

// Both pointers become null again, which allows a later InitDrawTextUnit.
void DoneDrawTextUnit() {
  FreeAndNil(SharedDrawText);
  FreeAndNil(DrawTextLock);
}
