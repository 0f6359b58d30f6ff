#include "platform/classes/Encoding.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace {

constexpr Cardinal CP_UTF16LE = 1200;
constexpr Cardinal CP_UTF16BE = 1201;

bool StartsWith(const Byte* Data, size_t Count, const TBytes& Prefix) {
  return !Prefix.empty() && Count >= Prefix.size() && std::memcmp(Data, Prefix.data(), Prefix.size()) == 0;
}

// An 8-bit (or double-byte) code page of CodePages.h.
class TMBCSEncoding : public TEncoding {
 public:
  TMBCSEncoding(Cardinal CodePage, bool SingleByte) : FCodePage(CodePage), FSingleByte(SingleByte) {}
  TBytes GetPreamble() const override { return {}; }
  Cardinal CodePage() const override { return FCodePage; }
  String EncodingName() const override { return u"Code page " + IntToStr(FCodePage); }
  bool IsSingleByte() const override { return FSingleByte; }

 protected:
  TBytes Encode(StringView S) const override {
    AnsiString a = UnicodeToCodePage(S, FCodePage);
    return TBytes(a.begin(), a.end());
  }
  String Decode(const Byte* Data, size_t Count) const override {
    return CodePageToUnicode(std::string_view(reinterpret_cast<const char*>(Data), Count), FCodePage);
  }

 private:
  Cardinal FCodePage;
  bool FSingleByte;
};

class TUTF8Encoding : public TEncoding {
 public:
  TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  Cardinal CodePage() const override { return CP_UTF8; }
  String EncodingName() const override { return u"Unicode (UTF-8)"; }

 protected:
  TBytes Encode(StringView S) const override {
    std::string u = ToUtf8(S);
    return TBytes(u.begin(), u.end());
  }
  String Decode(const Byte* Data, size_t Count) const override {
    return FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Count));
  }
};

class TUTF16Encoding : public TEncoding {
 public:
  explicit TUTF16Encoding(bool BigEndian) : FBigEndian(BigEndian) {}
  TBytes GetPreamble() const override {
    return FBigEndian ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
  }
  Cardinal CodePage() const override { return FBigEndian ? CP_UTF16BE : CP_UTF16LE; }
  String EncodingName() const override {
    return FBigEndian ? u"Unicode (Big-Endian)" : u"Unicode";
  }

 protected:
  TBytes Encode(StringView S) const override {
    TBytes out(S.size() * 2);
    for (size_t i = 0; i < S.size(); ++i) {
      Byte lo = Byte(S[i] & 0xFF), hi = Byte(S[i] >> 8);
      out[2 * i] = FBigEndian ? hi : lo;
      out[2 * i + 1] = FBigEndian ? lo : hi;
    }
    return out;
  }
  String Decode(const Byte* Data, size_t Count) const override {
    String out(Count / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
      Byte a = Data[2 * i], b = Data[2 * i + 1];
      out[i] = FBigEndian ? Char((a << 8) | b) : Char((b << 8) | a);
    }
    return out;
  }

 private:
  bool FBigEndian;
};

bool IsSingleByteCodePage(Cardinal CodePage) {
  switch (CodePage) {
    case 932: case 936: case 949: case 950: case 1361: return false;
    default: return true;
  }
}

}  // namespace

TBytes TEncoding::GetBytes(StringView S) const { return Encode(S); }

String TEncoding::GetString(const TBytes& Bytes) const { return Decode(Bytes.data(), Bytes.size()); }

String TEncoding::GetString(const TBytes& Bytes, Integer ByteIndex, Integer ByteCount) const {
  if (ByteIndex < 0 || ByteCount < 0 || size_t(ByteIndex) + size_t(ByteCount) > Bytes.size())
    throw EArgumentOutOfRangeException(u"Byte range out of bounds (" + IntToStr(ByteIndex) + u", " +
                                       IntToStr(ByteCount) + u")");
  return Decode(Bytes.data() + ByteIndex, size_t(ByteCount));
}

String TEncoding::GetString(std::string_view Bytes) const {
  return Decode(reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size());
}

TEncoding* TEncoding::Default() {
  static TMBCSEncoding e(GetACP(), IsSingleByteCodePage(GetACP()));
  return &e;
}

TEncoding* TEncoding::ANSI() { return Default(); }

TEncoding* TEncoding::ASCII() {
  static TMBCSEncoding e(CP_ASCII, true);
  return &e;
}

TEncoding* TEncoding::UTF8() {
  static TUTF8Encoding e;
  return &e;
}

TEncoding* TEncoding::Unicode() {
  static TUTF16Encoding e(false);
  return &e;
}

TEncoding* TEncoding::BigEndianUnicode() {
  static TUTF16Encoding e(true);
  return &e;
}

TEncoding* TEncoding::GetEncoding(Cardinal CodePage) {
  switch (CodePage) {
    case CP_ACP: case CP_THREAD_ACP: return Default();
    case CP_OEMCP: CodePage = GetOEMCP(); break;
    case CP_MACCP: CodePage = 10000; break;
    case CP_UTF8: return UTF8();
    case CP_UTF16LE: return Unicode();
    case CP_UTF16BE: return BigEndianUnicode();
    case CP_ASCII: return ASCII();
    default: break;
  }
  if (CodePage == GetACP()) return Default();
  static std::mutex lock;
  static std::map<Cardinal, std::unique_ptr<TEncoding>> cache;
  std::lock_guard<std::mutex> guard(lock);
  // The cache first: checking a code page may open a converter.
  if (auto found = cache.find(CodePage); found != cache.end()) return found->second.get();
  if (!IsValidCodePage(CodePage))
    throw EEncodingError(u"Unsupported code page (" + IntToStr(CodePage) + u")");
  auto& slot = cache[CodePage];
  slot = std::make_unique<TMBCSEncoding>(CodePage, IsSingleByteCodePage(CodePage));
  return slot.get();
}

Integer TEncoding::GetBufferEncoding(const TBytes& Buffer, TEncoding*& AEncoding,
                                     TEncoding* ADefaultEncoding) {
  return GetBufferEncoding(Buffer.data(), Buffer.size(), AEncoding, ADefaultEncoding);
}

Integer TEncoding::GetBufferEncoding(const Byte* Data, size_t Count, TEncoding*& AEncoding,
                                     TEncoding* ADefaultEncoding) {
  if (!AEncoding) {
    for (TEncoding* e : {UTF8(), Unicode(), BigEndianUnicode()}) {
      if (StartsWith(Data, Count, e->GetPreamble())) {
        AEncoding = e;
        return Integer(e->GetPreamble().size());
      }
    }
    AEncoding = ADefaultEncoding ? ADefaultEncoding : Default();
    return 0;
  }
  TBytes preamble = AEncoding->GetPreamble();
  return StartsWith(Data, Count, preamble) ? Integer(preamble.size()) : 0;
}

TBytes TEncoding::Convert(TEncoding* Source, TEncoding* Destination, const TBytes& Bytes) {
  if (!Source || !Destination) throw EArgumentException(u"Encoding not given");
  return Destination->GetBytes(Source->GetString(Bytes));
}
