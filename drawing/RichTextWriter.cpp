#include "drawing/RichTextWriter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Formatting.h"

namespace {

class TRichTextWriter {
 public:
  String Run(const TRichTextDocument& Doc) {
    String body;
    for (const TRichParagraph& p : Doc.Paragraphs) {
      body += u"\\pard";
      if (p.Align >= 0 && p.Align <= 3) body += std::array<const char16_t*, 4>{u"\\ql", u"\\qr", u"\\qc", u"\\qj"}[size_t(p.Align)];
      if (p.Direction == 1) body += u"\\ltrpar";
      if (p.Direction == 2) body += u"\\rtlpar";
      for (const TRichTextRun& r : p.Runs) {
        body += Looks(r);
        body += Escaped(r.Text);
      }
      // The looks at the paragraph's end give an empty paragraph its height.
      body += Looks(p.End);
      body += u"\\par";
    }
    String head = u"{\\rtf1\\ansi\\ansicpg1252\\uc1";
    if (!Fonts.empty()) {
      head += u"{\\fonttbl";
      for (size_t i = 0; i < Fonts.size(); ++i) head += u"{\\f" + IntToStr(Integer(i)) + u"\\fnil " + Fonts[i] + u";}";
      head += u"}";
    }
    if (!Colors.empty()) {
      head += u"{\\colortbl ;";
      for (TColor c : Colors) {
        const COLORREF v = ColorToRGB(c);
        head += u"\\red" + IntToStr(GetRValue(v)) + u"\\green" + IntToStr(GetGValue(v)) + u"\\blue" +
                IntToStr(GetBValue(v)) + u";";
      }
      head += u"}";
    }
    // No line breaks of its own: a cell holding the text stays one line in every store.
    return head + body + u"}";
  }

 private:
  std::vector<String> Fonts;
  std::vector<TColor> Colors;

  template <typename T>
  static Integer IndexOf(std::vector<T>& List, const T& V) {
    auto it = std::find(List.begin(), List.end(), V);
    if (it != List.end()) return Integer(it - List.begin());
    List.push_back(V);
    return Integer(List.size()) - 1;
  }

  String Looks(const TRichTextRun& R) {
    String s = u"\\plain";
    // A font name with RTF's own delimiters cannot stand in the table; such a run keeps the
    // default face.
    if (!R.FontName.empty() && R.FontName.find_first_of(u";{}\\") == String::npos)
      s += u"\\f" + IntToStr(IndexOf(Fonts, R.FontName));
    if (R.Size > 0) s += u"\\fs" + IntToStr(R.Size * 2);
    if (R.Styles.Contains(fsBold)) s += u"\\b";
    if (R.Styles.Contains(fsItalic)) s += u"\\i";
    if (R.Styles.Contains(fsUnderline)) s += u"\\ul";
    if (R.Styles.Contains(fsStrikeOut)) s += u"\\strike";
    if (R.Color != clNone) s += u"\\cf" + IntToStr(IndexOf(Colors, R.Color) + 1);
    if (R.Offset > 0) s += u"\\up" + IntToStr(R.Offset);
    if (R.Offset < 0) s += u"\\dn" + IntToStr(-R.Offset);
    return s + u" ";
  }

  static String Escaped(const String& T) {
    String s;
    for (Char c : T) {
      if (c == u'\\' || c == u'{' || c == u'}') {
        s += u'\\';
        s += c;
      } else if (c == Char(0x2028) || c == u'\n') {
        s += u"\\line ";
      } else if (c == u'\r') {
        // CR LF is one line break; a lone CR is dropped as the reader drops it.
      } else if (c >= 0x80 || c < 0x20) {
        if (c == u'\t') {
          s += c;
          continue;
        }
        s += u"\\u" + IntToStr(Integer(static_cast<int16_t>(c))) + u"?";
      } else {
        s += c;
      }
    }
    return s;
  }
};

}  // namespace

String WriteRichText(const TRichTextDocument& Doc) { return TRichTextWriter().Run(Doc); }
