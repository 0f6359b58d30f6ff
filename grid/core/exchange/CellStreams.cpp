// The binary cell stream.
#include "grid/core/exchange/CellStreams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "grid/core/cells/CellGraphics.h"
#include "grid/core/cells/FilePicture.h"
#include "grid/core/cells/UndoRedo.h"
#include "grid/core/exchange/FileProgress.h"
#include "grid/core/exchange/GridRowLoader.h"
#include "grid/core/exchange/GridTextFiles.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// The control of that name on the form that owns the grid (or among the grid's own), else none.
TControl* FormControlNamed(TRavUvuzovOvaz* Grid, const String& Name) {
  if (!Grid || Name.empty()) return nullptr;
  for (TComponent* owner : {Grid->Owner(), static_cast<TComponent*>(Grid)}) {
    if (!owner) continue;
    if (auto* c = dynamic_cast<TControl*>(owner->FindComponent(Name)); c && c != Grid) return c;
  }
  return nullptr;
}

template <class E>
String EnumName(E Value) {
  return GetEnumName(TypeInfoFor(static_cast<E*>(nullptr)), Integer(Value));
}

// The stream's bytes are gathered in memory and handed to the stream in large blocks: one
// stream call per value costs more than the values themselves. The bytes are those the
// component-stream writer gives for the same calls.
class TCellStreamWriter {
 public:
  explicit TCellStreamWriter(TStream* Stream)
      : FStream(Stream),
        FBuf(std::make_unique_for_overwrite<char[]>(BlockBytes + 1024)),
        FCapacity(BlockBytes + 1024) {}
  void Flush() {
    if (!FSize) return;
    FStream->WriteBuffer(FBuf.get(), Int64(FSize));
    FSize = 0;
  }
  // Between records: hands over a full block.
  void Checkpoint() {
    if (FSize >= BlockBytes) Flush();
  }

  void WriteByte(Byte B) { *Room(1) = char(B); }
  void WriteRaw(const void* P, size_t N) {
    if (N) std::memcpy(Room(N), P, N);
  }
  void WriteValue(TValueType V) { WriteByte(Byte(V)); }
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteSignature() { WriteRaw(FilerSignature, 4); }
  // A name the program spells (ASCII, well under 256 bytes).
  void WriteStr(std::string_view Name) {
    char* p = Room(1 + Name.size());
    *p = char(Byte(Name.size()));
    std::memcpy(p + 1, Name.data(), Name.size());
  }
  void WriteStr(const String& Name) {
    const std::string b = UTF8Encode(Name);
    if (b.size() > 255) throw EWriteError(u"Name too long for the stream: " + Name);
    WriteStr(std::string_view(b));
  }
  void WriteInteger(Int64 Value) {
    // EncodeStreamInteger writes at most 9 bytes; the room not used is given back.
    char* p = Room(9);
    FSize -= 9 - EncodeStreamInteger(Value, reinterpret_cast<Byte*>(p));
  }
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  void WriteDouble(Double Value) {
    WriteValue(vaDouble);
    WriteRaw(&Value, 8);
  }
  // ASCII text as 8-bit strings, anything else as UTF-16LE.
  void WriteString(StringView Value) {
    const size_t n = Value.size();
    if (n <= 255) {
      // Narrowed while checked, in one pass that stops at the first unit past ASCII: most cell
      // texts are short, and a plain loop beats vector code over a few units.
      char* p = Room(2 + n);
      p[0] = char(vaString);
      p[1] = char(n);
      size_t i = 0;
      for (; i < n; ++i) {
        const Char c = Value[i];
        if (c >= 0x80) break;
        p[2 + i] = char(c);
      }
      if (i == n) return;
      FSize -= 2 + n;
    } else {
      Char any = 0;
      for (Char c : Value) any |= c;
      if (any < 0x80) {
        if (n > size_t(INT32_MAX)) throw EWriteError(u"String too long for the stream");
        char* p = Room(5 + n);
        p[0] = char(vaLString);
        PutLength(p + 1, n);
        for (size_t i = 0; i < n; ++i) p[5 + i] = char(Value[i]);
        return;
      }
    }
    if (n > size_t(INT32_MAX / 2)) throw EWriteError(u"String too long for the stream");
    char* p = Room(5 + 2 * n);
    p[0] = char(vaWString);
    PutLength(p + 1, n);
    if constexpr (std::endian::native == std::endian::little) {
      if (n) std::memcpy(p + 5, Value.data(), 2 * n);
    } else {
      for (size_t i = 0; i < n; ++i) {
        p[5 + 2 * i] = char(Byte(Value[i]));
        p[6 + 2 * i] = char(Byte(Value[i] >> 8));
      }
    }
  }
  // False, True, nil and Null become their value types.
  void WriteIdent(const String& Ident) {
    const TValueType type = StreamIdentType(Ident);
    WriteValue(type);
    if (type == vaIdent) WriteStr(Ident);
  }
  void WriteBinary(const void* Data, Int64 Count) {
    if (Count < 0 || Count > INT32_MAX) throw EWriteError(u"Binary data too long for the stream");
    WriteValue(vaBinary);
    PutLength(Room(4), size_t(Count));
    WriteRaw(Data, size_t(Count));
  }
  void WriteSetNames(const std::vector<String>& Names) {
    WriteValue(vaSet);
    for (const String& n : Names)
      if (!n.empty()) WriteStr(n);
    WriteByte(0);
  }

 private:
  static constexpr size_t BlockBytes = size_t(1) << 18;

  // N bytes at the end of the buffer, to be written by the caller.
  char* Room(size_t N) {
    if (FCapacity - FSize < N) Grow(N);
    char* p = FBuf.get() + FSize;
    FSize += N;
    return p;
  }
  // A record larger than the block (a picture, a long text): the buffer grows to hold it.
  void Grow(size_t N) {
    if (N > SIZE_MAX / 2 - FSize) throw std::bad_alloc();
    const size_t cap = std::max(FSize + N, FCapacity * 2);
    auto grown = std::make_unique_for_overwrite<char[]>(cap);
    if (FSize) std::memcpy(grown.get(), FBuf.get(), FSize);
    FBuf = std::move(grown);
    FCapacity = cap;
  }
  // Four little-endian length bytes.
  static void PutLength(char* At, size_t N) {
    for (int i = 0; i < 4; ++i) At[i] = char(Byte(uint32_t(N) >> (8 * i)));
  }

  TStream* FStream;
  std::unique_ptr<char[]> FBuf;
  size_t FCapacity;
  size_t FSize = 0;
};

// 80-bit extended precision, little-endian (a foreign stream may store a fraction so).
Extended CellStreamExtended(const Byte In[10]) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= uint64_t(In[i]) << (8 * i);
  const uint32_t se = uint32_t(In[8]) | (uint32_t(In[9]) << 8);
  const int exp = int(se & 0x7FFF);
  Extended v;
  if (exp == 0x7FFF)
    v = (mant << 1) == 0 ? std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::quiet_NaN();
  else
    v = std::ldexp(Extended(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
  return (se & 0x8000) ? -v : v;
}

// Reads the values of a cell stream from memory, or from a stream in blocks, every read
// checked against the bytes left: a truncated or malformed stream raises EReadError with the
// component-stream reader's messages, never reads past the end and allocates no more than the
// stream holds. Names and texts are views of the bytes, valid until the next read.
class TCellStreamReader {
 public:
  TCellStreamReader(const Byte* Data, size_t Size) : FPos(Data), FEnd(Data + Size) {}
  // From the stream's position on.
  explicit TCellStreamReader(TStream* Stream)
      : FStream(Stream), FBuf(std::make_unique_for_overwrite<Byte[]>(BlockBytes)), FCapacity(BlockBytes) {
    FPos = FEnd = FBuf.get();
  }

  bool EndOfStream() { return FPos == FEnd && !Refill(1); }
  Byte PeekByte() {
    if (FPos == FEnd && !Refill(1)) ReadError();
    return *FPos;
  }
  Byte ReadByte() {
    const Byte b = PeekByte();
    ++FPos;
    return b;
  }
  TValueType ReadValue() {
    const Byte b = ReadByte();
    if (b > vaLast) FormatError();
    return TValueType(b);
  }
  TValueType NextValue() {
    const Byte b = PeekByte();
    if (b > vaLast) {
      ++FPos;
      FormatError();
    }
    return TValueType(b);
  }
  bool EndOfList() { return PeekByte() == vaNull; }
  void ReadListBegin() {
    if (ReadValue() != vaList) InvalidValue();
  }
  void ReadListEnd() {
    if (ReadValue() != vaNull) InvalidValue();
  }
  void ReadSignature() {
    if (Left() < 4) Refill(4);
    if (Left() < 4 || std::memcmp(FPos, FilerSignature, 4) != 0) FormatError();
    FPos += 4;
  }
  // A short string's bytes.
  std::string_view ReadName() {
    const size_t n = ReadByte();
    return Take(Int64(n));
  }
  String ReadStr() { return UTF8Decode(ReadName()); }
  Integer ReadInteger() {
    const TValueType t = ReadValue();
    if (t != vaInt8 && t != vaInt16 && t != vaInt32 && t != vaInt64) InvalidValue();
    const Int64 v = ReadIntegerBody(t);
    if (v < INT32_MIN || v > INT32_MAX) InvalidValue();
    return Integer(v);
  }
  bool ReadBoolean() {
    const TValueType t = ReadValue();
    if (t == vaTrue) return true;
    if (t == vaFalse) return false;
    InvalidValue();
  }
  // Any string kind: 8-bit strings in the system code page, UTF-16, UTF-8.
  void ReadString(String& Out) {
    const std::string_view b = StringBytes(Out);
    if (FKind != vaWString) Decode8Bit(b, Out);
  }
  String ReadString() {
    String s;
    ReadString(s);
    return s;
  }
  // Checks and passes over a string value.
  void SkipString() { StringBytes(FSkipped, false); }
  String ReadIdent() {
    switch (ReadValue()) {
      case vaIdent: return ReadStr();
      case vaFalse: return u"False";
      case vaTrue: return u"True";
      case vaNil: return u"nil";
      case vaNull: return u"Null";
      default: InvalidValue();
    }
  }
  // Any float or integer value.
  Double ReadDouble() {
    const TValueType t = ReadValue();
    switch (t) {
      case vaExtended: {
        Byte b[10];
        std::memcpy(b, Take(10).data(), 10);
        return Double(CellStreamExtended(b));
      }
      case vaDouble:
      case vaDate: {
        double d;
        std::memcpy(&d, Take(8).data(), 8);
        return d;
      }
      case vaSingle: {
        float f;
        std::memcpy(&f, Take(4).data(), 4);
        return f;
      }
      case vaCurrency: {
        Int64 raw;
        std::memcpy(&raw, Take(8).data(), 8);
        return Double(Extended(raw) / 10000);
      }
      case vaInt8: case vaInt16: case vaInt32: case vaInt64: return Double(Extended(ReadIntegerBody(t)));
      default: InvalidValue();
    }
  }
  TBytes ReadBinary() {
    if (ReadValue() != vaBinary) InvalidValue();
    const std::string_view b = Take(ReadIntegerBody(vaInt32));
    return TBytes(b.begin(), b.end());
  }
  std::vector<String> ReadSetNames() {
    if (ReadValue() != vaSet) InvalidValue();
    std::vector<String> names;
    for (;;) {
      String n = ReadStr();
      if (n.empty()) break;
      names.push_back(std::move(n));
    }
    return names;
  }
  // A cell record laid out as this program writes it: Col and Row within the limits, the text
  // when there is one, HasProp. Taken in one go, the text left undecoded; false, with nothing
  // consumed, for any other layout (the general reading then takes it and finds any fault).
  struct TQuickCell {
    Integer Col = 0, Row = 0;
    bool HasProp = false;
    TValueType TextKind = vaNull;  // vaNull: no text
    std::string_view Text;
  };
  bool QuickCellRecord(Integer MaxCol, Integer MaxRow, TQuickCell& Cell) {
    // Enough at hand for a usual record; a longer one takes the general way.
    if (Left() < 4096 && FStream) Refill(4096);
    const Byte* p = FPos;
    auto left = [&] { return size_t(FEnd - p); };
    // Fixed bytes compared in place (their length is known here).
    auto match = [&]<size_t N>(const char (&Bytes)[N]) {
      if (left() < N - 1 || std::memcmp(p, Bytes, N - 1) != 0) return false;
      p += N - 1;
      return true;
    };
    if (!match("TPF0\x0b" "TGridCellIO" "\x00" "\x03" "Col") || !QuickInteger(p, 0, MaxCol, Cell.Col) ||
        !match("\x03" "Row") || !QuickInteger(p, 0, MaxRow, Cell.Row))
      return false;
    if (match("\x04" "Cell")) {
      if (left() < 1) return false;
      const Byte kind = *p++;
      size_t len;
      if (kind == vaString) {
        if (left() < 1) return false;
        len = *p++;
      } else if (kind == vaLString || kind == vaWString) {
        if (left() < 4) return false;
        const uint32_t n = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        if (n > uint32_t(INT32_MAX)) return false;
        p += 4;
        len = kind == vaWString ? size_t(n) * 2 : size_t(n);
      } else {
        return false;
      }
      if (left() < len) return false;
      Cell.TextKind = TValueType(kind);
      Cell.Text = std::string_view(reinterpret_cast<const char*>(p), len);
      p += len;
    }
    if (!match("\x07" "HasProp") || left() < 3 || (p[0] != vaTrue && p[0] != vaFalse) || p[1] != vaNull ||
        p[2] != vaNull)
      return false;
    Cell.HasProp = p[0] == vaTrue;
    FPos = p + 3;
    return true;
  }
  // The text of a string value taken as bytes (QuickCellRecord).
  void DecodeString(TValueType Kind, std::string_view Bytes, String& Out) {
    if (Kind == vaWString) {
      Out.resize(Bytes.size() / 2);
      for (size_t i = 0; i < Out.size(); ++i) Out[i] = Char(Byte(Bytes[2 * i]) | (Byte(Bytes[2 * i + 1]) << 8));
      return;
    }
    FKind = Kind;
    Decode8Bit(Bytes, Out);
  }

  void SkipValue() {
    const TValueType t = ReadValue();
    switch (t) {
      case vaNull: case vaFalse: case vaTrue: case vaNil: break;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64: ReadIntegerBody(t); break;
      case vaExtended: Take(10); break;
      case vaSingle: Take(4); break;
      case vaDouble: case vaCurrency: case vaDate: Take(8); break;
      case vaString: case vaLString: case vaWString: case vaUTF8String: StringBody(t, FSkipped, false); break;
      case vaIdent: ReadName(); break;
      case vaBinary: Take(ReadIntegerBody(vaInt32)); break;
      case vaSet:
        while (!ReadName().empty()) {
        }
        break;
      case vaList:
        Nest();
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        --FDepth;
        break;
      case vaCollection:
        Nest();
        while (!EndOfList()) {
          const TValueType n = NextValue();
          if (n == vaInt8 || n == vaInt16 || n == vaInt32) ReadInteger();
          ReadListBegin();
          while (!EndOfList()) {
            ReadName();
            SkipValue();
          }
          ReadListEnd();
        }
        ReadListEnd();
        --FDepth;
        break;
    }
  }

 private:
  // Nesting a stream may have; deeper data is taken as malformed rather than risking the stack.
  static constexpr Integer MaxNesting = 200;

  [[noreturn]] static void ReadError() { throw EReadError(u"Stream read error"); }
  [[noreturn]] static void FormatError() { throw EReadError(u"Invalid stream format"); }
  [[noreturn]] static void InvalidValue() { throw EReadError(u"Invalid property value"); }

  size_t Left() const { return size_t(FEnd - FPos); }
  std::string_view Take(Int64 N) {
    if (N < 0 || (size_t(N) > Left() && !Refill(size_t(N)))) ReadError();
    const std::string_view v(reinterpret_cast<const char*>(FPos), size_t(N));
    FPos += N;
    return v;
  }
  // An integer value of up to 32 bits within Lo..Hi at P, P moved past it; false otherwise.
  bool QuickInteger(const Byte*& P, Integer Lo, Integer Hi, Integer& Value) const {
    const size_t left = size_t(FEnd - P);
    if (left < 2) return false;
    Int64 v;
    switch (P[0]) {
      case vaInt8: v = int8_t(P[1]); P += 2; break;
      case vaInt16:
        if (left < 3) return false;
        v = int16_t(uint16_t(P[1] | (P[2] << 8)));
        P += 3;
        break;
      case vaInt32:
        if (left < 5) return false;
        v = int32_t(uint32_t(P[1]) | (uint32_t(P[2]) << 8) | (uint32_t(P[3]) << 16) | (uint32_t(P[4]) << 24));
        P += 5;
        break;
      default: return false;
    }
    if (v < Lo || v > Hi) return false;
    Value = Integer(v);
    return true;
  }
  // Keeps the unread bytes and reads more behind them until N are at hand; false when the
  // stream ends first (what was read stays at hand).
  bool Refill(size_t N) {
    if (!FStream) return false;
    const size_t keep = Left();
    if (N > FCapacity) {
      // Lengths are checked against what the stream holds before anything is allocated for them.
      if (Int64(N - keep) > FStream->Size() - FStream->Position()) return false;
      auto grown = std::make_unique_for_overwrite<Byte[]>(N);
      if (keep) std::memcpy(grown.get(), FPos, keep);
      FBuf = std::move(grown);
      FCapacity = N;
    } else if (keep && FPos != FBuf.get()) {
      std::memmove(FBuf.get(), FPos, keep);
    }
    Byte* end = FBuf.get() + keep;
    while (size_t(end - FBuf.get()) < N) {
      const Int64 room = Int64(FCapacity - size_t(end - FBuf.get()));
      const Int64 n = FStream->Read(end, room);
      if (n <= 0) break;
      end += std::min(n, room);
    }
    FPos = FBuf.get();
    FEnd = end;
    return Left() >= N;
  }
  void Nest() {
    if (++FDepth > MaxNesting) FormatError();
  }
  Int64 ReadIntegerBody(TValueType Type) {
    switch (Type) {
      case vaInt8: return int8_t(ReadByte());
      case vaInt16: {
        const auto* b = reinterpret_cast<const Byte*>(Take(2).data());
        return int16_t(uint16_t(b[0] | (b[1] << 8)));
      }
      case vaInt32: {
        const auto* b = reinterpret_cast<const Byte*>(Take(4).data());
        return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
      }
      case vaInt64: {
        const auto* b = reinterpret_cast<const Byte*>(Take(8).data());
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= uint64_t(b[i]) << (8 * i);
        return Int64(u);
      }
      default: InvalidValue();
    }
  }
  // A string value of any kind. A UTF-16 one is decoded into Out (when Decode) and gives an
  // empty view; the others give their bytes.
  std::string_view StringBytes(String& Out, bool Decode = true) {
    const TValueType t = ReadValue();
    if (t != vaString && t != vaLString && t != vaWString && t != vaUTF8String) InvalidValue();
    FKind = t;
    return StringBody(t, Out, Decode);
  }
  std::string_view StringBody(TValueType T, String& Out, bool Decode) {
    FKind = T;
    Int64 len;
    if (T == vaString) {
      len = ReadByte();
    } else {
      len = ReadIntegerBody(vaInt32);
      if (len < 0) FormatError();
    }
    if (T == vaWString) {
      const std::string_view b = Take(len * 2);
      if (Decode) {
        Out.resize(size_t(len));
        for (size_t i = 0; i < size_t(len); ++i) Out[i] = Char(Byte(b[2 * i]) | (Byte(b[2 * i + 1]) << 8));
      }
      return {};
    }
    return Take(len);
  }
  // The bytes of the last 8-bit or UTF-8 string: ASCII is the same in every kind.
  void Decode8Bit(std::string_view B, String& Out) {
    // ASCII widened in one pass that stops at the first byte past it (a plain loop: most texts
    // are a few units long).
    Out.resize(B.size());
    size_t i = 0;
    for (; i < B.size(); ++i) {
      const Byte c = Byte(B[i]);
      if (c >= 0x80) break;
      Out[i] = Char(c);
    }
    if (i < B.size()) Out = FKind == vaUTF8String ? UTF8Decode(B) : FromAnsi(B);
  }

  static constexpr size_t BlockBytes = size_t(1) << 20;

  const Byte* FPos;
  const Byte* FEnd;
  TStream* FStream = nullptr;  // read in blocks into FBuf; none: the bytes are all at hand
  std::unique_ptr<Byte[]> FBuf;
  size_t FCapacity = 0;
  Integer FDepth = 0;
  TValueType FKind = vaNull;
  String FSkipped;
};

// Where the passes over a stream read: a memory stream's own memory, or another stream from
// its position in blocks (each pass starts there again).
class TCellStreamSource {
 public:
  explicit TCellStreamSource(TStream* Stream) : FStream(Stream), FStart(Stream->Position()) {
    if (auto* m = dynamic_cast<TCustomMemoryStream*>(Stream)) {
      const Int64 size = m->Size();
      FData = static_cast<const Byte*>(m->Memory()) + std::min(FStart, size);
      FSize = size_t(std::max<Int64>(0, size - FStart));
      FInMemory = true;
    }
  }
  TCellStreamReader Pass() const {
    if (FInMemory) return TCellStreamReader(FData, FSize);
    FStream->SetPosition(FStart);
    return TCellStreamReader(FStream);
  }
  void Rewind() const { FStream->SetPosition(FStart); }
  // After a whole pass the stream stands behind its bytes (a stream read in blocks already does).
  void Consumed() const {
    if (FInMemory) FStream->SetPosition(FStart + Int64(FSize));
  }

 private:
  TStream* FStream;
  Int64 FStart;
  const Byte* FData = nullptr;
  size_t FSize = 0;
  bool FInMemory = false;
};

void BeginRecord(TCellStreamWriter& W, std::string_view ClassName) {
  W.WriteSignature();
  W.WriteStr(ClassName);
  W.WriteByte(0);  // no component name
}
void EndRecord(TCellStreamWriter& W) {
  W.WriteListEnd();  // properties
  W.WriteListEnd();  // children
}
void Prop(TCellStreamWriter& W, std::string_view Name) { W.WriteStr(Name); }
// A dotted property name, as two pieces.
void WriteDottedName(TCellStreamWriter& W, std::string_view Prefix, std::string_view Name) {
  W.WriteByte(Byte(Prefix.size() + Name.size()));
  W.WriteRaw(Prefix.data(), Prefix.size());
  W.WriteRaw(Name.data(), Name.size());
}

// Graphics whose payload is an object (bitmap, icon, list, picture) carry that object in a
// record of its own after the graphic record.
bool HasPayload(TCellType T) {
  switch (T) {
    case ctBitmap: case ctIcon: case ctRadio: case ctImages: case ctPicture: case ctFilePicture:
    case ctBitButton:
      return true;
    default:
      return false;
  }
}

// Limits of a payload: streams come from other programs too.
constexpr Int64 MaxPictureBytes = Int64(32) << 20;
constexpr Integer MaxListItems = 4096;
constexpr size_t MaxListItemLength = 4096;
constexpr size_t MaxFileNameLength = 4096;

// The picture classes a cell picture may travel as: the raster formats and icons this program
// decodes itself. Anything else (metafiles with their records, classes added by other units)
// stays behind, so a stream never hands its bytes to a decoder it names.
bool TravellingGraphic(const TGraphic* G) {
  if (!G) return false;
  const TClass c = G->ClassType();
  return c == TBitmap::StaticClass() || c == TJPEGImage::StaticClass() || c == TPngImage::StaticClass() ||
         c == TIcon::StaticClass();
}
bool TravellingClassName(const std::string& Name) {
  return Name == "TBitmap" || Name == "TJPEGImage" || Name == "TPngImage" || Name == "TIcon";
}

// The stored form of a graphic or a picture (its "Data" property), empty for an empty one.
TBytes StoredForm(TPersistent* P) {
  TMemoryStream m;
  {
    TWriter w(&m);
    w.WriteDefinedProperties(P);
  }
  if (m.Size() == 0) return {};
  m.SetPosition(0);
  TReader r(&m);
  r.ReadStr();
  return r.ReadBinary();
}

// Fills a graphic or picture from its stored form; a form that does not decode raises.
void LoadStoredForm(TPersistent* P, const TBytes& Data) {
  TMemoryStream m;
  {
    TWriter w(&m);
    w.WriteStr(u"Data");
    w.WriteBinary(Data.data(), Int64(Data.size()));
  }
  m.SetPosition(0);
  TReader r(&m);
  r.ReadProperty(P);
}

// The object a payload-carrying graphic can send: the one it owns, of a class that travels.
TObject* PayloadObject(TCellGraphic* G) {
  if (!G->CellCreated()) return nullptr;
  switch (G->CellType()) {
    case ctBitmap: case ctBitButton: {
      auto* b = dynamic_cast<TBitmap*>(G->CellBitmap());
      return b && b->ClassType() == TBitmap::StaticClass() ? b : nullptr;
    }
    case ctIcon: {
      auto* i = dynamic_cast<TIcon*>(G->CellIcon());
      return i && i->ClassType() == TIcon::StaticClass() ? i : nullptr;
    }
    case ctRadio: return dynamic_cast<TStrings*>(G->CellBitmap());
    case ctImages: return dynamic_cast<TIntList*>(G->CellBitmap());
    case ctPicture: {
      auto* p = dynamic_cast<TPicture*>(G->CellBitmap());
      return p && (!p->Graphic() || TravellingGraphic(p->Graphic())) ? p : nullptr;
    }
    case ctFilePicture: return dynamic_cast<TFilePicture*>(G->CellBitmap());
    default: return nullptr;
  }
}

String JoinSizes(Integer From, Integer To, const std::function<Integer(Integer)>& Size) {
  String s;
  for (Integer i = From; i <= To; ++i) {
    if (i > From) s += u',';
    s += IntToStr(Size(i));
  }
  return s;
}

[[noreturn]] void Corrupt(const String& Why) { throw EReadError(u"Invalid cell stream: " + Why); }

// A name read from the stream against one the program spells; short enough to be compared
// in place.
template <size_t N>
inline bool CellNameIs(std::string_view S, const char (&Name)[N]) {
  return S.size() == N - 1 && std::memcmp(S.data(), Name, N - 1) == 0;
}
template <size_t N>
inline bool CellNameStarts(std::string_view S, const char (&Prefix)[N]) {
  return S.size() >= N - 1 && std::memcmp(S.data(), Prefix, N - 1) == 0;
}

template <class E>
E ReadEnum(TCellStreamReader& R) {
  const Integer v = GetEnumValue(TypeInfoFor(static_cast<E*>(nullptr)), R.ReadIdent());
  if (v < 0) Corrupt(u"unknown value");
  return E(v);
}

Integer ReadRanged(TCellStreamReader& R, Integer Lo, Integer Hi) {
  const Integer v = R.ReadInteger();
  if (v < Lo || v > Hi) Corrupt(u"value out of range");
  return v;
}

// A list of sizes, exactly Count of them, each 0..MaxLoadedColWidth.
std::vector<Integer> ParseSizes(const String& Text, Integer Count) {
  std::vector<Integer> v;
  if (Count == 0) return v;
  size_t i = 0;
  for (;;) {
    const size_t j = std::min(Text.find(u',', i), Text.size());
    Integer n = 0;
    if (!TryStrToInt(Text.substr(i, j - i), n) || n < 0 || n > MaxLoadedColWidth) Corrupt(u"bad size");
    v.push_back(n);
    if (Integer(v.size()) > Count) Corrupt(u"too many sizes");
    if (j >= Text.size()) break;
    i = j + 1;
  }
  if (Integer(v.size()) != Count) Corrupt(u"too few sizes");
  return v;
}

struct THeader {
  Integer ColCount = 0, RowCount = 0, ID = 0;
  String ColWidths, RowHeights;
  bool FullGrid = false;
};

// Reads one record's opening; true when it is of the class named.
bool OpenRecord(TCellStreamReader& R, std::string_view Class) {
  R.ReadSignature();
  const bool same = R.ReadName() == Class;
  R.ReadName();
  return same;
}
void CloseRecord(TCellStreamReader& R) {
  R.ReadListEnd();
  R.ReadListEnd();
}

TBytes ReadPictureBytes(TCellStreamReader& R) {
  TBytes b = R.ReadBinary();
  if (Int64(b.size()) > MaxPictureBytes) Corrupt(u"picture too large");
  return b;
}

std::vector<String> ReadItems(TCellStreamReader& R) {
  std::vector<String> items;
  R.ReadListBegin();
  while (!R.EndOfList()) {
    if (Integer(items.size()) >= MaxListItems) Corrupt(u"list too long");
    items.push_back(R.ReadString());
    if (items.back().size() > MaxListItemLength) Corrupt(u"list item too long");
  }
  R.ReadListEnd();
  return items;
}

template <class T>
std::unique_ptr<T> Decoded(const TBytes& Data) {
  auto o = std::make_unique<T>();
  if (Data.empty()) return o;
  try {
    LoadStoredForm(o.get(), Data);
  } catch (const Exception&) {
    Corrupt(u"picture does not decode");
  }
  return o;
}

// The payload record after a graphic of type T. Every payload is decoded, also when only
// checking, so that a picture that does not decode refuses the whole stream; with G set the
// new object is attached to it (the cell owns it).
void ReadPayload(TCellStreamReader& R, TCellType T, TCellGraphic* G, TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  const bool bitmap = T == ctBitmap || T == ctBitButton, list = T == ctRadio || T == ctImages;
  const std::string_view want = bitmap ? "TGridBMPIO" : T == ctIcon ? "TGridIconIO" : list ? "TGridSLIO"
                                : T == ctPicture ? "TGridPicIO" : "TGridFilePicIO";
  const bool right = OpenRecord(R, want);
  const std::string_view dataName = bitmap ? "Bitmap.Data" : T == ctIcon ? "Icon.Data" : "Picture.Data";
  TBytes data;
  std::vector<String> items;
  String fileName;
  if (!right) Corrupt(u"payload record expected");
  while (!R.EndOfList()) {
    const std::string_view n = R.ReadName();
    if (!list && T != ctFilePicture && n == dataName) data = ReadPictureBytes(R);
    else if (list && CellNameIs(n, "Strings.Strings")) items = ReadItems(R);
    else if (T == ctFilePicture && CellNameIs(n, "Picture.Filename")) {
      fileName = R.ReadString();
      if (fileName.size() > MaxFileNameLength || fileName.find(Char(0)) != String::npos) Corrupt(u"bad file name");
    } else R.SkipValue();
  }
  CloseRecord(R);

  if (bitmap) {
    auto b = Decoded<TBitmap>(data);
    if (G) G->SetObjects(b.release(), nullptr, true);
  } else if (T == ctIcon) {
    auto i = Decoded<TIcon>(data);
    if (G) G->SetObjects(nullptr, i.release(), true);
  } else if (T == ctPicture) {
    // A short string names the class; only the program's own raster classes are decoded.
    if (!data.empty()) {
      const size_t len = data[0];
      if (len == 0 || len >= data.size() ||
          !TravellingClassName(std::string(reinterpret_cast<const char*>(data.data()) + 1, len)))
        Corrupt(u"picture class not accepted");
    }
    auto p = Decoded<TPicture>(data);
    if (G) G->SetObjects(p.release(), nullptr, true);
  } else if (T == ctRadio) {
    if (!G) return;
    auto l = std::make_unique<TStringList>();
    for (const String& s : items) l->Add(s);
    G->SetObjects(l.release(), nullptr, true);
  } else if (T == ctImages) {
    String joined;
    for (const String& s : items) {
      Integer v = 0;
      if (!TryStrToInt(s, v)) Corrupt(u"bad image index");
      if (!joined.empty()) joined += u',';
      joined += IntToStr(v);
    }
    if (!G) return;
    auto l = std::make_unique<TIntList>(ACol, ARow);
    l->SetStrValue(joined);
    l->OnChange = [Grid](TObject*, Integer c, Integer r) { Grid->RepaintCell(c, r); };
    G->SetObjects(l.release(), nullptr, true);
  } else if (T == ctFilePicture) {
    if (!G) return;
    auto f = std::make_unique<TFilePicture>();
    f->SetFilename(fileName);
    G->SetObjects(f.release(), nullptr, true);
  }
}

// One pass over the stream. With Grid null it only checks; the checked stream is then read
// again with the grid, which cannot fail since the same bytes were accepted.
// Block: the cells go in at P whatever the header says (a paste or a drop never replaces the
// grid); Accept, when set, says which cells may change.
THeader ReadCells(TRavUvuzovOvaz* Grid, TRavUvuzovOvaz* Target, TPoint P, TCellStreamReader&& r, bool Block = false,
                  const TCellAccept& Accept = nullptr) {
  THeader h;
  if (!OpenRecord(r, "TGridPropIO")) Corrupt(u"no header");
  while (!r.EndOfList()) {
    const std::string_view n = r.ReadName();
    if (CellNameIs(n, "ColCount")) h.ColCount = ReadRanged(r, 0, MaxLoadedColCount);
    else if (CellNameIs(n, "RowCount")) h.RowCount = ReadRanged(r, 0, MaxLoadedRowCount);
    else if (CellNameIs(n, "ColWidths")) h.ColWidths = r.ReadString();
    else if (CellNameIs(n, "RowHeights")) h.RowHeights = r.ReadString();
    else if (CellNameIs(n, "FullGrid")) h.FullGrid = r.ReadBoolean();
    else if (CellNameIs(n, "ID")) h.ID = Integer(r.ReadInteger());
    else r.SkipValue();
  }
  CloseRecord(r);
  const std::vector<Integer> widths = ParseSizes(h.ColWidths, h.ColCount);
  const std::vector<Integer> heights = ParseSizes(h.RowHeights, h.RowCount);
  if (h.FullGrid && (h.ColCount == 0 || h.RowCount == 0)) Corrupt(u"empty grid");
  const bool whole = h.FullGrid && !Block;
  if (Grid && whole) {
    Grid->Clear();
    Grid->SetRowCount(h.RowCount);
    // A whole grid's columns are real ones: the columns hidden here stay hidden among them.
    const Integer hidden = Grid->NumHiddenColumns();
    Grid->SetColCount(h.ColCount > hidden ? h.ColCount - hidden : h.ColCount);
    for (Integer c = 0; c < h.ColCount; ++c)
      if (hidden == 0) Grid->SetColWidths(c, widths[size_t(c)]);
      else if (c < Grid->AllColCount()) Grid->SetAllColWidths(c, widths[size_t(c)]);
    for (Integer rr = 0; rr < h.RowCount; ++rr) Grid->SetRowHeights(rr, heights[size_t(rr)]);
  }
  // The grid the cells land in (its size after a whole-grid header).
  const Integer cols = whole || !Target ? h.ColCount : Target->ColCount();
  const Integer rows = whole || !Target ? h.RowCount : Target->RowCount();
  const Int64 maxCells = Int64(std::max(1, h.ColCount)) * std::max(1, h.RowCount);

  bool first = true;
  TPoint origin(0, 0);
  String text;
  Int64 count = 0;
  std::optional<TGridRowLoader> loader;
  if (Grid) loader.emplace(Grid, TGridRowLoader::THook::SetCellEx);
  TFileProgress progress{Grid};
  Integer lastRow = -1;
  while (!r.EndOfStream()) {
    Integer col = 0, row = 0;
    text.clear();
    bool hasProp = false;
    TCellStreamReader::TQuickCell quick;
    if (r.QuickCellRecord(MaxLoadedColCount - 1, MaxLoadedRowCount - 1, quick)) {
      if (++count > maxCells) Corrupt(u"more cells than the header holds");
      col = quick.Col;
      row = quick.Row;
      hasProp = quick.HasProp;
    } else {
      if (!OpenRecord(r, "TGridCellIO")) Corrupt(u"cell record expected");
      if (++count > maxCells) Corrupt(u"more cells than the header holds");
      while (!r.EndOfList()) {
        const std::string_view n = r.ReadName();
        // Any cell a grid that passes the header's limits can hold (a saved grid reads back whole).
        if (CellNameIs(n, "Col")) col = ReadRanged(r, 0, MaxLoadedColCount - 1);
        else if (CellNameIs(n, "Row")) row = ReadRanged(r, 0, MaxLoadedRowCount - 1);
        else if (CellNameIs(n, "Cell")) {
          // Only the loading pass needs the text; checking passes over it.
          if (Grid) r.ReadString(text);
          else r.SkipString();
        }
        else if (CellNameIs(n, "HasProp")) hasProp = r.ReadBoolean();
        else r.SkipValue();
      }
      CloseRecord(r);
    }
    if (first && !whole) origin = TPoint(col, row);
    first = false;
    const Integer tc = col + P.X - origin.X, tr = row + P.Y - origin.Y;
    // Positions are shown columns; the cells are stored by real column (a hidden column stays
    // out of the block).
    const bool inside = tc >= 0 && tc < cols && tr >= 0 && tr < rows && (!Accept || !Grid || Accept(tc, tr));
    const Integer rc = Grid && inside && !whole ? Grid->RealColIndex(tc) : tc;
    if (Grid && tr != lastRow) {
      lastRow = tr;
      if (Grid->OnFileProgress) {
        if (loader) loader->Flush();
        progress.Report(double(tr) / std::max(1, rows) * 100.0);
      }
    }
    if (Grid && inside) {
      if (quick.TextKind != vaNull) r.DecodeString(quick.TextKind, quick.Text, text);
      // A pasted or dropped cell can be undone as a typed one can.
      if (Block && Grid->UndoRedo())
        Grid->UndoRedo()->RegisterChange(rc, Grid->DisplayToRealRow(tr), Grid->GridCells(rc, tr), text);
      loader->Load(rc, tr, text);
    }
    if (!hasProp) continue;
    // The properties land on cells whose texts are in.
    if (loader) loader->Flush();

    if (!OpenRecord(r, "TGridCellPropIO")) Corrupt(u"properties record expected");
    TCellProperties* p = Grid && inside ? Grid->CellProperties(rc, tr) : nullptr;
    bool hasGraphic = false;
    while (!r.EndOfList()) {
      const std::string_view n = r.ReadName();
      if (CellNameIs(n, "HasGraphic")) { hasGraphic = r.ReadBoolean(); continue; }
      if (!CellNameStarts(n, "CellProperties.")) { r.SkipValue(); continue; }
      const std::string_view f = n.substr(15);
      if (CellNameIs(f, "IsBaseCell")) { bool v = r.ReadBoolean(); if (p) p->SetIsBaseCell(v); }
      else if (CellNameIs(f, "CellSpanX")) { Integer v = ReadRanged(r, -1, 65535); if (p) p->SetCellSpanX(std::min(v, cols - 1 - tc)); }
      else if (CellNameIs(f, "CellSpanY")) { Integer v = ReadRanged(r, -1, 65535); if (p) p->SetCellSpanY(std::min(v, rows - 1 - tr)); }
      else if (CellNameIs(f, "Alignment")) { auto v = ReadEnum<TAlignment>(r); if (p) p->SetAlignment(v); }
      else if (CellNameIs(f, "BorderColor")) { Integer v = r.ReadInteger(); if (p) p->SetBorderColor(v); }
      else if (CellNameIs(f, "BorderWidth")) { Integer v = ReadRanged(r, 0, 100); if (p) p->SetBorderWidth(v); }
      else if (CellNameIs(f, "BrushColor")) { Integer v = r.ReadInteger(); if (p) p->SetBrushColor(v); }
      else if (CellNameIs(f, "BrushColorTo")) { Integer v = r.ReadInteger(); if (p) p->SetBrushColorTo(v); }
      else if (CellNameIs(f, "BrushStyle")) { auto v = ReadEnum<TBrushStyle>(r); if (p) p->SetBrushStyle(v); }
      else if (CellNameIs(f, "FontColor")) { Integer v = r.ReadInteger(); if (p) p->SetFontColor(v); }
      else if (CellNameIs(f, "FontName")) { String v = r.ReadString(); if (v.size() > 255) Corrupt(u"font name"); if (p) p->SetFontName(v); }
      else if (CellNameIs(f, "FontSize")) { Integer v = ReadRanged(r, -1000, 1000); if (p) p->SetFontSize(v); }
      else if (CellNameIs(f, "FontStyle")) {
        TFontStyles s;
        for (const String& e : r.ReadSetNames()) {
          const Integer v = GetEnumValue(TypeInfoFor(static_cast<TFontStyle*>(nullptr)), e);
          if (v < 0) Corrupt(u"unknown font style");
          s.Include(TFontStyle(v));
        }
        if (p) p->SetFontStyle(s);
      }
      else if (CellNameIs(f, "Editor")) { auto v = ReadEnum<TEditorType>(r); if (p) p->SetEditor(v); }
      else if (CellNameIs(f, "GradientDirection")) { auto v = ReadEnum<TCellGradientDirection>(r); if (p) p->SetGradientDirection(v); }
      else if (CellNameIs(f, "ReadOnly")) { bool v = r.ReadBoolean(); if (p) p->SetReadOnly(v); }
      else if (CellNameIs(f, "VAlignment")) { auto v = ReadEnum<TVAlignment>(r); if (p) p->SetVAlignment(v); }
      else if (CellNameIs(f, "WordWrap")) { bool v = r.ReadBoolean(); if (p) p->SetWordWrap(v); }
      else if (CellNameIs(f, "NodeLevel")) { Integer v = ReadRanged(r, 0, 65535); if (p) p->SetNodeLevel(v); }
      else if (CellNameIs(f, "Control")) {
        // A control named so on the grid's own form; a name it does not hold attaches nothing.
        const String name = r.ReadIdent();
        if (p) p->SetControl(FormControlNamed(Grid, name));
      }
      // Object values from another grid or process mean nothing here and are never attached.
      else r.SkipValue();
    }
    CloseRecord(r);
    if (!hasGraphic) continue;

    if (!OpenRecord(r, "TGridGraphicIO")) Corrupt(u"graphic record expected");
    TCellGraphic* g = Grid && inside ? Grid->CreateCellGraphic(rc, tr) : nullptr;
    TCellType type = ctNone;
    while (!r.EndOfList()) {
      const std::string_view n = r.ReadName();
      if (!CellNameStarts(n, "CellGraphic.")) { r.SkipValue(); continue; }
      const std::string_view f = n.substr(12);
      if (CellNameIs(f, "CellType")) {
        type = ReadEnum<TCellType>(r);
        if (g) g->SetCellType(type);
      }
      else if (CellNameIs(f, "CellVAlign")) { auto v = ReadEnum<TCellVAlign>(r); if (g) g->SetCellVAlign(v); }
      else if (CellNameIs(f, "CellHAlign")) { auto v = ReadEnum<TCellHAlign>(r); if (g) g->SetCellHAlign(v); }
      else if (CellNameIs(f, "CellIndex")) { Integer v = r.ReadInteger(); if (g) g->SetCellIndex(v); }
      else if (CellNameIs(f, "CellTransparent")) { bool v = r.ReadBoolean(); if (g) g->SetCellTransparent(v); }
      else if (CellNameIs(f, "CellBoolean")) { bool v = r.ReadBoolean(); if (g) g->SetCellBoolean(v); }
      else if (CellNameIs(f, "CellCheckBoxState")) { auto v = ReadEnum<TCheckBoxState>(r); if (g) g->SetCellCheckBoxState(v); }
      else if (CellNameIs(f, "CellAngle")) { Integer v = ReadRanged(r, -3600, 3600); if (g) g->SetCellAngle(v); }
      else if (CellNameIs(f, "CellValue")) { Double v = r.ReadDouble(); if (g) g->SetCellValue(v); }
      else if (CellNameIs(f, "CellErrFrom")) { Integer v = ReadRanged(r, 0, 1 << 24); if (g) g->SetCellErrFrom(v); }
      else if (CellNameIs(f, "CellErrLen")) { Integer v = ReadRanged(r, 0, 1 << 24); if (g) g->SetCellErrLen(v); }
      else r.SkipValue();  // CellText is cleared on reading; CellCreated follows the payload
    }
    CloseRecord(r);
    if (HasPayload(type)) ReadPayload(r, type, g, Grid, rc, tr);
  }
  if (loader) loader->Flush();
  return h;
}

void WriteStrings(TCellStreamWriter& W, std::string_view Name, TStrings* L) {
  Prop(W, Name);
  W.WriteListBegin();
  for (Integer i = 0; i < L->Count(); ++i) W.WriteString(L->Strings(i));
  W.WriteListEnd();
}

void WriteBinaryProp(TCellStreamWriter& W, std::string_view Name, const TBytes& Data) {
  if (Data.empty()) return;
  Prop(W, Name);
  W.WriteBinary(Data.data(), Int64(Data.size()));
}

// The payload record of a graphic that has one (PayloadObject is not null).
void WritePayload(TCellStreamWriter& W, TCellGraphic* G) {
  TObject* o = PayloadObject(G);
  switch (G->CellType()) {
    case ctBitmap: case ctBitButton:
      BeginRecord(W, "TGridBMPIO");
      WriteBinaryProp(W, "Bitmap.Data", StoredForm(static_cast<TBitmap*>(o)));
      break;
    case ctIcon:
      BeginRecord(W, "TGridIconIO");
      WriteBinaryProp(W, "Icon.Data", StoredForm(static_cast<TIcon*>(o)));
      break;
    case ctRadio:
      BeginRecord(W, "TGridSLIO");
      WriteStrings(W, "Strings.Strings", static_cast<TStrings*>(o));
      break;
    case ctImages: {
      BeginRecord(W, "TGridSLIO");
      TStringList l;
      l.SetCommaText(static_cast<TIntList*>(o)->StrValue());
      WriteStrings(W, "Strings.Strings", &l);
      break;
    }
    case ctPicture:
      BeginRecord(W, "TGridPicIO");
      WriteBinaryProp(W, "Picture.Data", StoredForm(static_cast<TPicture*>(o)));
      break;
    case ctFilePicture: {
      BeginRecord(W, "TGridFilePicIO");
      const String& name = static_cast<TFilePicture*>(o)->Filename();
      if (!name.empty()) { Prop(W, "Picture.Filename"); W.WriteString(name); }
      break;
    }
    default:
      return;
  }
  EndRecord(W);
}

}  // namespace

namespace {

// Hidden: how many hidden columns the block's end was moved on by: R then holds real columns
// (a whole grid written with its hidden columns); else R holds shown columns.
void WriteCells(TRavUvuzovOvaz* Grid, TRect R, TStream* Stream, Integer Hidden) {
  TCellStreamWriter w(Stream);
  const bool real = Hidden > 0;
  const Integer cols = R.Right - R.Left + 1, rows = R.Bottom - R.Top + 1, shownCols = cols - Hidden;
  const bool full = Grid->SaveFixedCells() ? shownCols == Grid->ColCount() && rows == Grid->RowCount()
                                           : shownCols == Grid->ColCount() - Grid->FixedCols() &&
                                                 rows == Grid->RowCount() - Grid->FixedRows();
  BeginRecord(w, "TGridPropIO");
  Prop(w, "ColCount"); w.WriteInteger(cols);
  Prop(w, "RowCount"); w.WriteInteger(rows);
  const String cw =
      JoinSizes(R.Left, R.Right, [&](Integer c) { return real ? Grid->AllColWidths(c) : Grid->ColWidths(c); });
  const String rh = JoinSizes(R.Top, R.Bottom, [&](Integer r) { return Grid->RowHeights(r); });
  if (!cw.empty()) { Prop(w, "ColWidths"); w.WriteString(cw); }
  if (!rh.empty()) { Prop(w, "RowHeights"); w.WriteString(rh); }
  Prop(w, "FullGrid"); w.WriteBoolean(full);
  Prop(w, "ID"); w.WriteInteger(Grid->HandleAllocated() ? Integer(reinterpret_cast<intptr_t>(Grid->Handle())) : 0);
  EndRecord(w);

  Grid->ExportNotification(0, R.Top);
  TFileProgress progress{Grid};
  for (Integer r = R.Top; r <= R.Bottom; ++r) {
    Grid->ExportNotification(5, r);
    for (Integer c = R.Left; c <= R.Right; ++c) {
      // A block of shown columns reads each from its real column.
      const Integer rc = real ? c : Grid->RealColIndex(c);
      const bool hasProp = Grid->HasCellProperties(rc, r);
      BeginRecord(w, "TGridCellIO");
      Prop(w, "Col"); w.WriteInteger(c);
      Prop(w, "Row"); w.WriteInteger(r);
      const String text = Grid->GetCellEx(rc, r);
      if (!text.empty()) { Prop(w, "Cell"); w.WriteString(text); }
      Prop(w, "HasProp"); w.WriteBoolean(hasProp);
      EndRecord(w);
      if (!hasProp) {
        w.Checkpoint();
        continue;
      }

      TCellProperties* p = Grid->CellProperties(rc, r);
      TCellGraphic* g = Grid->GetCellGraphic(rc, r);
      // A graphic whose object the application owns, or whose picture cannot travel, goes
      // without the graphic.
      const bool hasGraphic =
          g && g->CellType() != ctEmpty && (!HasPayload(g->CellType()) || PayloadObject(g) != nullptr);
      BeginRecord(w, "TGridCellPropIO");
      auto pp = [&](std::string_view Name) { WriteDottedName(w, "CellProperties.", Name); };
      pp("IsBaseCell"); w.WriteBoolean(p->IsBaseCell());
      pp("CellSpanX"); w.WriteInteger(p->CellSpanX());
      pp("CellSpanY"); w.WriteInteger(p->CellSpanY());
      pp("Alignment"); w.WriteIdent(EnumName(p->Alignment()));
      pp("BorderColor"); w.WriteInteger(p->BorderColor());
      pp("BorderWidth"); w.WriteInteger(p->BorderWidth());
      pp("BrushColor"); w.WriteInteger(p->BrushColor());
      pp("BrushColorTo"); w.WriteInteger(p->BrushColorTo());
      pp("BrushStyle"); w.WriteIdent(EnumName(p->BrushStyle()));
      pp("FontColor"); w.WriteInteger(p->FontColor());
      if (!p->FontName().empty()) { pp("FontName"); w.WriteString(p->FontName()); }
      pp("FontSize"); w.WriteInteger(p->FontSize());
      std::vector<String> styles;
      for (Integer s = 0; s <= Integer(fsStrikeOut); ++s)
        if (p->FontStyle().Contains(TFontStyle(s))) styles.push_back(EnumName(TFontStyle(s)));
      pp("FontStyle"); w.WriteSetNames(styles);
      pp("Editor"); w.WriteIdent(EnumName(p->Editor()));
      pp("GradientDirection"); w.WriteIdent(EnumName(p->GradientDirection()));
      pp("ReadOnly"); w.WriteBoolean(p->ReadOnly());
      pp("VAlignment"); w.WriteIdent(EnumName(p->VAlignment()));
      pp("WordWrap"); w.WriteBoolean(p->WordWrap());
      pp("NodeLevel"); w.WriteInteger(p->NodeLevel());
      // A control in the cell goes by its name: the reader finds it on its own form.
      if (p->Control() && !p->Control()->Name().empty()) { pp("Control"); w.WriteIdent(p->Control()->Name()); }
      Prop(w, "HasGraphic"); w.WriteBoolean(hasGraphic);
      EndRecord(w);
      if (!hasGraphic) {
        w.Checkpoint();
        continue;
      }

      BeginRecord(w, "TGridGraphicIO");
      auto gp = [&](std::string_view Name) { WriteDottedName(w, "CellGraphic.", Name); };
      gp("CellType"); w.WriteIdent(EnumName(g->CellType()));
      gp("CellVAlign"); w.WriteIdent(EnumName(g->CellVAlign()));
      gp("CellHAlign"); w.WriteIdent(EnumName(g->CellHAlign()));
      gp("CellIndex"); w.WriteInteger(g->CellIndex());
      gp("CellTransparent"); w.WriteBoolean(g->CellTransparent());
      gp("CellCreated"); w.WriteBoolean(g->CellCreated());
      gp("CellBoolean"); w.WriteBoolean(g->CellBoolean());
      gp("CellCheckBoxState"); w.WriteIdent(EnumName(g->CellCheckBoxState()));
      gp("CellAngle"); w.WriteInteger(g->CellAngle());
      if (g->CellValue() != 0) { gp("CellValue"); w.WriteDouble(g->CellValue()); }
      gp("CellErrFrom"); w.WriteInteger(g->CellErrFrom());
      gp("CellErrLen"); w.WriteInteger(g->CellErrLen());
      if (!g->CellText().empty()) { gp("CellText"); w.WriteString(g->CellText()); }
      EndRecord(w);
      if (HasPayload(g->CellType())) WritePayload(w, g);
      w.Checkpoint();
    }
    progress.Report(double(r - R.Top) / std::max(1, R.Bottom - R.Top) * 100.0);
  }
  w.Flush();
  Grid->ExportNotification(2, -1);
}

}  // namespace

void SaveRectToBinStream(TRavUvuzovOvaz* Grid, TRect R, TStream* Stream) { WriteCells(Grid, R, Stream, 0); }

void LoadAtPointFromBinStream(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream) {
  const TCellStreamSource source(Stream);
  ReadCells(nullptr, Grid, P, source.Pass());
  {
    const TGridBulkLoad bulk(Grid);
    ReadCells(Grid, Grid, P, source.Pass());
  }
  source.Consumed();
}

void PasteBinStreamAt(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream, const TCellAccept& Accept) {
  const TCellStreamSource source(Stream);
  ReadCells(nullptr, Grid, P, source.Pass(), true);
  {
    const TGridBulkLoad bulk(Grid);
    ReadCells(Grid, Grid, P, source.Pass(), true, Accept);
  }
  source.Consumed();
}

TBinStreamHeader CheckBinStream(TStream* Stream) {
  const TCellStreamSource source(Stream);
  const THeader h = ReadCells(nullptr, nullptr, TPoint(0, 0), source.Pass());
  source.Rewind();
  TBinStreamHeader r;
  r.ColCount = h.ColCount;
  r.RowCount = h.RowCount;
  r.ID = h.ID;
  r.FullGrid = h.FullGrid;
  return r;
}

void SaveToBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  // The whole grid goes by real column, its hidden columns with it (the file keeps every cell).
  const Integer h = Grid->NumHiddenColumns();
  WriteCells(Grid, TRect(SaveStartCol(Grid), SaveStartRow(Grid), SaveEndCol(Grid) + h, SaveEndRow(Grid)), Stream, h);
}

void LoadFromBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  LoadAtPointFromBinStream(Grid, TPoint(0, 0), Stream);
  // Node rows that came in make the grid a tree again: its node count and column 0's lines.
  if (Grid->CountNodeRows() > 0) Grid->RepaintCol(0);
}

void SaveToBinFile(TRavUvuzovOvaz* Grid, const String& FileName) {
  // The file is replaced whole, or left as it was when writing fails.
  TSafeFileStream out(FileName);
  SaveToBinStream(Grid, &out);
  out.Commit();
}

void LoadFromBinFile(TRavUvuzovOvaz* Grid, const String& FileName) {
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromBinStream(Grid, &in);
}
