/*
 * Gathers independent helpers for rectangle overlap, text and number conversion, scanning of
 * brackets and page lists, error reporting and picture output. They keep no state between calls,
 * but number conversions start from the global FormatSettings. DrawGraphicInRect is the entry to
 * the scaled drawing: it decides whether a picture needs an intermediate bitmap, then hands it to
 * the masked, the device-context or the printer-bits routine, or straight to the canvas.
 * ParsePageRange leans on PageNumber in the same way for each number it meets.
 */
#include "report/model/document/ReportUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/base/StringTable.h"

// ---------------------------------------------------------------------------------------------
// TfrxRectArea

TESSOR_IMPLEMENT_CLASS(TfrxRectArea, TObject)

namespace {
// Slack in report pixels for rounding noise: against a right edge of 100, an area starting at
// 99.99995 still counts as touching, because 99.99995 < 99.9999 is false.
constexpr Extended Tolerance = 1e-4L;
}

// X1 and Y1 are computed from X and Y, which works because the class declares X and Y first and
// members are initialised in declaration order.
TfrxRectArea::TfrxRectArea(const TfrxReportComponent* c)
    : X(c->AbsLeft()), Y(c->AbsTop()), X1(X + c->Width()), Y1(Y + c->Height()) {}

// Right and Bottom are edge positions, not a width and a height.
TfrxRect FrxRectFromBounds(Extended Left, Extended Top, Extended Right, Extended Bottom) {
  return TfrxRect{Left, Top, Right, Bottom};
}

bool TfrxRectArea::InterceptsX(const TfrxRectArea& a) const {
  return a.X < X1 - Tolerance && a.X1 > X + Tolerance;
}

bool TfrxRectArea::InterceptsY(const TfrxRectArea& a) const {
  return a.Y < Y1 - Tolerance && a.Y1 > Y + Tolerance;
}

// The stretch runs from the larger left edge to the smaller right edge: 0 to 100 against 60 to 150
// gives 60 to 100.
std::unique_ptr<TfrxRectArea> TfrxRectArea::InterceptX(const TfrxRectArea& a) const {
  if (!InterceptsX(a)) return nullptr;
  return std::make_unique<TfrxRectArea>(Max(X, a.X), 0, Min(X1, a.X1), 0);
}

std::unique_ptr<TfrxRectArea> TfrxRectArea::InterceptY(const TfrxRectArea& a) const {
  if (!InterceptsY(a)) return nullptr;
  return std::make_unique<TfrxRectArea>(0, Max(Y, a.Y), 0, Min(Y1, a.Y1));
}

// ---------------------------------------------------------------------------------------------
// Streams and text

Cardinal CRC32OfStream(TStream* Stream) {
  Int64 saved = Stream->Position();
  Stream->SetPosition(0);
  uLong crc = crc32(0, nullptr, 0);
  Byte buf[65536];
  for (;;) {
    Int64 n = Stream->Read(buf, sizeof buf);
    if (n <= 0) break;
    // Feeding the running value back in makes the checksum of the 64 KB blocks equal to that of
    // the whole stream in one piece. The cast cannot lose anything, as n never exceeds the buffer
    // size.
    crc = crc32(crc, buf, uInt(n));
  }
  Stream->SetPosition(saved);
  return Cardinal(crc);
}

// Empty texts between separators are kept: "a;;b;" split at ";" gives "a", "" and "b". After the
// last separator start equals the text's length, so nothing more is added, and an empty text gives
// an empty list.
void SplitTextAtChar(const String& Text, TStrings* List, Char Separator) {
  List->Clear();
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == Separator) {
      List->Add(Text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < Text.size()) List->Add(Text.substr(start));
}

String StreamToHexString(TCustomMemoryStream* Stream) {
  static const char Digits[] = "0123456789ABCDEF";
  // Reads the memory block directly, so the stream's position neither matters nor moves.
  const Byte* p = static_cast<const Byte*>(Stream->Memory());
  String r;
  r.reserve(size_t(Stream->Size()) * 2);
  for (Int64 i = 0; i < Stream->Size(); ++i) {
    r += Char(Digits[p[i] >> 4]);
    r += Char(Digits[p[i] & 15]);
  }
  return r;
}

void HexStringToStream(const String& Text, TStream* Stream) {
  auto digit = [&](Char c) -> Integer {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    throw EConvertError(u"'" + Text + u"' is not a valid hexadecimal text");
  };
  TBytes bytes(Text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = Byte(digit(Text[2 * i]) * 16 + digit(Text[2 * i + 1]));
  Stream->SetPosition(0);
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

Extended TextToFloat(const String& Text) {
  String s;
  s.reserve(Text.size());
  for (Char c : Text) {
    if (c == u' ') continue;
    // Both separators become the one StrToFloat expects, so the text reads alike under any locale.
    // Thousands separators are not supported: "1,234.5" would end up with two decimal separators.
    s += (c == u',' || c == u'.') ? FormatSettings.DecimalSeparator : c;
  }
  return StrToFloat(s);
}

String FloatToDisplayText(Extended Value) {
  // The test is exact, so 2.999 does not count as whole and comes out rounded, with two decimals,
  // as 3.00.
  if (Value == std::truncl(Value)) return FloatToStr(Value);
  return Format(u"%2.2f", {Value});
}

String FloatToFixedText(Integer Decimals, Char DecimalSeparator, Extended Value) {
  // A copy, so that the other separator does not leak into the global settings.
  TFormatSettings settings = FormatSettings;
  settings.DecimalSeparator = DecimalSeparator;
  return Format(u"%.*f", {Decimals < 0 ? 0 : Decimals, Value}, settings);
}

String RemoveFirst(const String& S, const String& What) {
  size_t p = S.find(What);
  if (p == String::npos) return S;
  return S.substr(0, p) + S.substr(p + What.size());
}

String ReplaceEveryChar(const String& Text, Char What, Char By) {
  String r = Text;
  for (Char& c : r)
    if (c == What) c = By;
  return r;
}

String SlashToBackslash(const String& Text) { return ReplaceEveryChar(Text, u'/', u'\\'); }

// ---------------------------------------------------------------------------------------------
// Files

String SystemTempFolder() { return IncludeTrailingPathDelimiter(GetTempPath()); }

String NewTempFileName() { return GetTempFileName(SystemTempFolder(), u"fr"); }

String TempFileNameIn(const String& Folder) {
  if (Folder.empty()) return NewTempFileName();
  return GetTempFileName(IncludeTrailingPathDelimiter(Folder), u"fr");
}

String ProgramFolder() { return ExtractFilePath(ExeFileName()); }

// ---------------------------------------------------------------------------------------------
// Bracketed expressions

String FindBracketExpression(const String& Text, const String& OpenBracket,
                             const String& CloseBracket, Integer& Start, Integer& End) {
  End = Start;
  const Integer len = Integer(Text.size());
  if (len == 0 || len < Start || Start < 1 || OpenBracket.empty() || CloseBracket.empty())
    return String();
  // Positions are 1-based like Start and End, hence the i - 1. A delimiter that would run past the
  // end of the text compares unequal.
  auto at = [&](Integer i, const String& Delim) {
    return Text.compare(size_t(i - 1), Delim.size(), Delim) == 0;
  };
  // Only an opening delimiter starts an expression.
  if (!at(Start, OpenBracket)) return String();
  Integer depth = 0;
  bool inSingle = false, inDouble = false;
  Integer stop = len;
  for (Integer i = Start; i <= len; ++i) {
    // Delimiters count only outside quotes, and a quote of one kind inside the other is plain
    // text. In ["]"] the first closing bracket is therefore skipped and the second one ends the
    // expression.
    if (!inSingle && !inDouble) {
      if (at(i, OpenBracket)) {
        if (depth == 0) Start = i;
        ++depth;
      } else if (at(i, CloseBracket)) {
        --depth;
      }
    }
    Char c = Text[size_t(i - 1)];
    if (c == u'"' && !inSingle) inDouble = !inDouble;
    else if (c == u'\'' && !inDouble) inSingle = !inSingle;
    // The check above guarantees an opening delimiter at Start, so depth is at least 1 after the
    // first step and returns to 0 only at the matching close. For "[a[b]]" it goes 1, 2, 1, 0,
    // stop becomes 6 and the result is "a[b]".
    if (depth == 0) {
      stop = i;
      break;
    }
  }
  const Integer from = Start + Integer(OpenBracket.size());
  String expr = stop > from ? Copy(Text, from, stop - from) : String();
  // stop is the first character of the closing delimiter, so a longer one needs its remaining
  // length added: in "<%a%>" stop is 4 and End becomes 5.
  End = stop != Start ? stop + Integer(CloseBracket.size()) - 1 : Start;
  return expr;
}

// ---------------------------------------------------------------------------------------------
// Page lists

namespace {

Integer PageNumber(const String& Digits, const String& Text) {
  Integer v = 0;
  // Ten digits are as many as the largest 32-bit integer has. The digit test also keeps out signs
  // and other notations before the conversion; the error quotes the whole page text, not just the
  // faulty number.
  bool ok = !Digits.empty() && Digits.size() <= 10;
  for (Char c : Digits) ok = ok && c >= u'0' && c <= u'9';
  if (!ok || !TryStrToInt(Digits, v)) throw EConvertError(u"Invalid page range \"" + Text + u"\"");
  return v;
}

// Without a known last page nothing bounds a range but this; no report comes near it.
constexpr Integer MaxUnboundedPages = 100000;

}  // namespace

void ParsePageRange(const String& Text, TStrings* List, Integer LastPage) {
  List->Clear();
  String s;
  for (Char c : Text)
    if (c != u' ') s += c;
  if (s.empty()) return;
  bool openEnded = false;
  // "5-" with LastPage 12 is completed to "5-12". The flag marks the number as supplied here: with
  // LastPage 4 the range would otherwise be read as a descending one and clamped to page 4.
  if (s.back() == u'-') {
    s += IntToStr(LastPage);
    openEnded = true;
  }
  // The added comma closes the last entry, so the loop needs no separate handling after it.
  s += u',';
  size_t numStart = 0;
  bool inRange = false;
  Integer first = 0;
  Int64 listed = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'-') {
      first = PageNumber(s.substr(numStart, i - numStart), Text);
      inRange = true;
      numStart = i + 1;
    } else if (s[i] == u',') {
      Integer last = PageNumber(s.substr(numStart, i - numStart), Text);
      numStart = i + 1;
      Integer lo = last, hi = last;
      if (inRange) {
        inRange = false;
        // "7-" runs up to the last page only; beyond the last page there are no pages.
        if (openEnded && i == s.size() - 1 && last < first) continue;
        lo = first;
      }
      // Page 0 does not exist: pages are counted from 1.
      if (lo < 1 && hi < 1) continue;
      // Only one end can still be 0 here, so "0-3" lists 1 to 3.
      lo = std::max(lo, 1);
      hi = std::max(hi, 1);
      // Pages beyond the last page do not exist, be they single or in a range.
      if (LastPage > 0) {
        if (lo > LastPage && hi > LastPage) continue;
        // Clamping both ends keeps the direction: with LastPage 12, "5-20" gives 5 up to 12 and
        // "20-5" gives 12 down to 5.
        lo = std::min(lo, LastPage);
        hi = std::min(hi, LastPage);
      }
      // Counted in 64 bits and checked before anything is added, so a huge range is refused
      // without first filling the list with it. "12-6" counts 12 - 6 + 1 = 7 pages.
      Int64 count = Int64(std::max(lo, hi)) - std::min(lo, hi) + 1;
      if (LastPage <= 0 && listed + count > MaxUnboundedPages)
        throw EConvertError(u"Page range \"" + Text + u"\" lists more than " +
                            IntToStr(MaxUnboundedPages) + u" pages");
      listed += count;
      Integer step = lo <= hi ? 1 : -1;
      // The end test follows the addition, so one loop serves both directions, a single page is
      // listed once, and p is not stepped beyond hi.
      for (Integer p = lo;; p += step) {
        List->Add(IntToStr(p));
        if (p == hi) break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Error boxes and colours

void ShowErrorMessageBox(const String& Msg) {
  MessageBox(Msg, ResourceTable()->Get(u"mbError"), MB_OK | MB_ICONERROR);
}

// Only simReThrow leaves by an exception. In the other modes control returns to the caller, which
// has to end its own work.
void ShowErrorBySilentMode(TfrxReport* Report, const String& Msg) {
  TfrxSilentMode mode = Report ? Report->EngineOptions()->NewSilentMode() : simMessageBoxes;
  switch (mode) {
    case simMessageBoxes: ShowErrorMessageBox(Msg); break;
    case simSilent: break;
    case simReThrow: throw Exception(Msg);
  }
}

String ColorToHTMLText(TColor Color) {
  static constexpr Char Digits[] = u"0123456789abcdef";
  // A COLORREF holds red in its lowest byte, the reverse of the HTML order, so the channels are
  // taken out one by one: 0x000000FF becomes "#ff0000".
  COLORREF rgb = ColorToRGB(Color);
  String s = u"#";
  for (Byte part : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
    s += Digits[part >> 4];
    s += Digits[part & 15];
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Pictures

void DrawGraphicInRect(TCanvas* Canvas, const TRect& DestRect, TGraphic* Graphic,
                       TColor TransparentColor, bool Transparent, bool HighQuality,
                       bool IsPrinting) {
  if (!Canvas || !Graphic || Graphic->Empty()) return;
  // The canvas keeps this white brush after the call.
  Canvas->Brush()->SetColor(clWhite);
  auto* bitmap = dynamic_cast<TBitmap*>(Graphic);
  bool metafile = dynamic_cast<TMetafile*>(Graphic) != nullptr;
  // Metafiles skip the intermediate bitmap and so stay scalable drawings instead of being reduced
  // to pixels. Other non-bitmaps need it for transparency, since the masking routine works on a
  // TBitmap.
  if (!metafile && (IsPrinting || (Transparent && !bitmap) || HighQuality)) {
    // Printers get 32-bit bits, the screen 24-bit ones; what the picture leaves uncovered
    // stays white.
    TBitmap dib;
    dib.SetPixelFormat(IsPrinting ? pf32bit : pf24bit);
    dib.SetSize(Graphic->Width(), Graphic->Height());
    dib.Canvas()->Brush()->SetColor(clWhite);
    dib.Canvas()->FillRect(TRect(0, 0, dib.Width(), dib.Height()));
    dib.Canvas()->Draw(0, 0, Graphic);
    // The white fill takes part in the masking: when TransparentColor is white, areas the picture
    // left uncovered become transparent too.
    if (Transparent)
      DrawMaskedBitmap(Canvas, DestRect, &dib, IsPrinting, TransparentColor);
    else if (IsPrinting)
      StretchBitmapBitsToDC(Canvas->Handle(), DestRect, &dib);
    else
      StretchBitmapToDC(Canvas->Handle(), DestRect, &dib);
  } else {
    // Written to the caller's own graphic, whether true or false, and not restored.
    Graphic->SetTransparent(Transparent);
    if (Transparent && bitmap)
      DrawMaskedBitmap(Canvas, DestRect, bitmap, false, TransparentColor);
    else
      Canvas->StretchDraw(DestRect, Graphic);
  }
}

void DrawMaskedBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap, bool UseDIBits,
                      TColor TransparentColor) {
  (void)UseDIBits;
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  // A copy keyed on the colour and drawn with its alpha: an exclusive-or and mask sequence
  // needs the device's pixels, which printers, PDF pages and recorded metafiles do not have.
  TBitmap keyed;
  // Working on a copy leaves the caller's transparent colour and flag untouched.
  keyed.Assign(Bitmap);
  if (TransparentColor != clNone) {
    keyed.SetTransparentColor(TransparentColor);
    keyed.SetTransparent(true);
  } else {
    // Assign may have brought the source's transparency along, so clNone has to switch it off
    // explicitly.
    keyed.SetTransparent(false);
  }
  Canvas->StretchDraw(R, &keyed);
}

void DrawBitmapTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  TImageList list(Bitmap->Width(), Bitmap->Height());
  // The list's images have the bitmap's size, so the bitmap forms exactly one image, the one drawn
  // below as index 0.
  list.AddMasked(Bitmap, Bitmap->TransparentColor());
  list.Draw(Canvas, X, Y, 0);
}

void StretchBitmapToDC(HDC DC, const TRect& R, TBitmap* Bitmap) {
  if (!DC || !Bitmap || Bitmap->Empty()) return;
  HDC source = Bitmap->Canvas()->Handle();
  // HALFTONE averages source pixels, which keeps thin lines from dropping out when a picture is
  // shrunk. The mode belongs to the caller's DC, so the old one is put back.
  Integer oldMode = SetStretchBltMode(DC, HALFTONE);
  StretchBlt(DC, R.Left, R.Top, R.Width(), R.Height(), source, 0, 0, Bitmap->Width(),
             Bitmap->Height(), SRCCOPY);
  SetStretchBltMode(DC, oldMode);
}

void StretchBitmapBitsToDC(HDC DC, const TRect& R, TBitmap* Bitmap) {
  if (!DC || !Bitmap || Bitmap->Empty()) return;
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  BITMAPINFO info;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biBitCount = 32;
  // Widened to size_t before multiplying, so that a large picture does not overflow Integer.
  std::vector<Byte> bits(size_t(DibRowBytes(w, 32)) * size_t(h));
  // GetDIBits returns the number of rows it copied; on 0 the picture is left out without an error.
  if (GetDIBits(DC, Bitmap->Handle(), 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS) == 0) return;
  Integer oldMode = SetStretchBltMode(DC, HALFTONE);
  StretchDIBits(DC, R.Left, R.Top, R.Width(), R.Height(), 0, 0, w, h, bits.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(DC, oldMode);
}
