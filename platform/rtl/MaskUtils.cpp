// Edit masks.
#include "platform/rtl/MaskUtils.h"

#include <vector>

#include "platform/rtl/Strings.h"

namespace {

enum class TCase { Keep, Upper, Lower };

// One position of a mask: a placeholder (to take a value character) or a literal.
struct TPosition {
  bool Placeholder = false;
  Char Literal = 0;
  TCase Case = TCase::Keep;
};

bool IsPlaceholder(Char c) {
  switch (c) {
    case u'0': case u'9': case u'#': case u'L': case u'l':
    case u'A': case u'a': case u'C': case u'c': return true;
    default: return false;
  }
}

struct TMask {
  std::vector<TPosition> Positions;
  bool SaveLiterals = true;
  bool Reverse = false;
};

TMask ParseMask(const String& EditMask, const TFormatSettings& fs) {
  // Split into fields on ';' that no '\' escapes.
  std::vector<String> fields(1);
  for (size_t i = 0; i < EditMask.size(); ++i) {
    Char c = EditMask[i];
    if (c == u'\\' && i + 1 < EditMask.size()) {
      fields.back() += c;
      fields.back() += EditMask[++i];
    } else if (c == u';' && fields.size() < 3) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  TMask m;
  if (fields.size() > 1) m.SaveLiterals = !(fields[1].size() == 1 && fields[1][0] == u'0');
  const String& text = fields[0];
  TCase current = TCase::Keep;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    TPosition p;
    if (c == u'!') {
      m.Reverse = true;
      continue;
    }
    if (c == u'>') {
      if (i + 1 < text.size() && text[i + 1] == u'<') {
        current = TCase::Keep;
        ++i;
      } else {
        current = TCase::Upper;
      }
      continue;
    }
    if (c == u'<') {
      current = TCase::Lower;
      continue;
    }
    if (c == u'\\') {
      if (++i >= text.size()) break;
      p.Literal = text[i];
    } else if (IsPlaceholder(c)) {
      p.Placeholder = true;
      p.Case = current;
    } else if (c == u':') {
      p.Literal = fs.TimeSeparator;
    } else if (c == u'/') {
      p.Literal = fs.DateSeparator;
    } else if (c == u'_') {
      p.Literal = u' ';
    } else {
      p.Literal = c;
    }
    m.Positions.push_back(p);
  }
  return m;
}

Char Cased(Char c, TCase k) {
  if (k == TCase::Upper) return AnsiUpperCase(String(1, c))[0];
  if (k == TCase::Lower) return AnsiLowerCase(String(1, c))[0];
  return c;
}

}  // namespace

String FormatMaskText(const String& EditMask, const String& Value,
                      const TFormatSettings& Settings) {
  TMask m = ParseMask(EditMask, Settings);
  if (m.Positions.empty()) return Value;
  const size_t n = m.Positions.size();
  String out(n, u' ');
  // Walk the mask and the value together, from the left or (with '!') from the right.
  const int step = m.Reverse ? -1 : 1;
  long at = m.Reverse ? long(Value.size()) - 1 : 0;
  auto more = [&] { return at >= 0 && at < long(Value.size()); };
  for (size_t k = 0; k < n; ++k) {
    const size_t i = m.Reverse ? n - 1 - k : k;
    const TPosition& p = m.Positions[i];
    if (!p.Placeholder) {
      out[i] = p.Literal;
      // A saved literal in the value lines up with the mask's.
      if (m.SaveLiterals && more() && Value[size_t(at)] == p.Literal) at += step;
      continue;
    }
    if (!more()) continue;  // stays blank
    Char c = Value[size_t(at)];
    if (m.SaveLiterals) {
      // The value's literal belongs to a later position: leave this one blank until then.
      bool literalAhead = false;
      for (size_t r = k + 1; r < n; ++r) {
        const TPosition& q = m.Positions[m.Reverse ? n - 1 - r : r];
        if (!q.Placeholder && q.Literal == c) {
          literalAhead = true;
          break;
        }
      }
      if (literalAhead) continue;
    }
    out[i] = Cased(c, p.Case);
    at += step;
  }
  return out;
}
