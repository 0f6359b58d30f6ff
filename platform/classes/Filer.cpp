// The binary component stream at the level of single values.
#include "platform/classes/Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/classes/FilerInternal.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/CodePages.h"

TESSOR_IMPLEMENT_CLASS(TFiler, TObject)
TESSOR_IMPLEMENT_CLASS(TReader, TFiler)
TESSOR_IMPLEMENT_CLASS(TWriter, TFiler)

namespace {

// Read-ahead of a reader: a block size given as nothing uses the usual one, and a huge one is
// capped so a reader stays small.
constexpr Integer DefaultBufSize = 4096;
constexpr Integer MaxBufSize = 1 << 20;

using FilerInternal::MaxNesting;
using FilerInternal::SameIdent;

bool IsAscii(StringView s) {
  for (Char c : s)
    if (c >= 0x80) return false;
  return true;
}

// 80-bit extended precision, little-endian: 64-bit mantissa with explicit integer bit, 15-bit
// exponent biased by 16383, sign. Converted by arithmetic so it works whatever long double is.
void EncodeExtended(Extended v, Byte out[10]) {
  uint64_t mant = 0;
  uint32_t exp = 0;
  bool neg = std::signbit(v);
  if (std::isnan(v)) {
    exp = 0x7FFF;
    mant = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    exp = 0x7FFF;
    mant = 0x8000000000000000ull;
  } else if (v != 0) {
    int e = 0;
    Extended m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
    Int64 biased = Int64(e) - 1 + 16383;
    Extended scaled = std::ldexp(m, 64);  // below 2^64
    if (biased <= 0) {
      scaled = std::ldexp(scaled, int(biased - 1));
      biased = 0;
    }
    if (biased >= 0x7FFF) {
      exp = 0x7FFF;
      mant = 0x8000000000000000ull;
    } else {
      exp = uint32_t(biased);
      mant = uint64_t(scaled);
    }
  }
  for (int i = 0; i < 8; ++i) out[i] = Byte(mant >> (8 * i));
  uint32_t se = exp | (neg ? 0x8000u : 0u);
  out[8] = Byte(se);
  out[9] = Byte(se >> 8);
}

Extended DecodeExtended(const Byte in[10]) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= uint64_t(in[i]) << (8 * i);
  uint32_t se = uint32_t(in[8]) | (uint32_t(in[9]) << 8);
  bool neg = (se & 0x8000) != 0;
  int exp = int(se & 0x7FFF);
  Extended v;
  if (exp == 0x7FFF) {
    v = (mant << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                         : std::numeric_limits<Extended>::quiet_NaN();
  } else if (exp == 0) {
    v = std::ldexp(Extended(mant), 1 - 16383 - 63);
  } else {
    v = std::ldexp(Extended(mant), exp - 16383 - 63);
  }
  return neg ? -v : v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFiler

TFiler::TFiler(TStream* Stream, Integer) : FStream(Stream) {
  if (!Stream) throw EFilerError(u"No stream given to the filer");
}

void TFiler::SetRoot(TComponent* Value) {
  FRoot = Value;
  FLookupRoot = Value;
}

// ---------------------------------------------------------------------------------------------
// TReader: values

TReader::TReader(TStream* Stream, Integer BufSize)
    : TFiler(Stream, BufSize),
      FBufSize(BufSize <= 0 ? DefaultBufSize : std::min(BufSize, MaxBufSize)) {
  FBuffer = std::make_unique_for_overwrite<Byte[]>(size_t(FBufSize));
}

void TReader::InvalidValue() { throw EReadError(u"Invalid property value"); }

// Only with the buffer used up: afterwards it is empty at the stream's position.
void TReader::EmptyBuffer() {
  if (FPositionKnown) {
    FBufStart += FBufEnd;
  } else {
    FBufStart = FStream->Position();
    FPositionKnown = true;
  }
  FBufPos = FBufEnd = 0;
}

bool TReader::FillBuffer() {
  EmptyBuffer();
  const Int64 n = FStream->Read(FBuffer.get(), FBufSize);
  FBufEnd = Integer(std::clamp<Int64>(n, 0, FBufSize));
  return FBufEnd > 0;
}

Int64 TReader::ReadAvailable(void* Buffer, Int64 Count) {
  Byte* out = static_cast<Byte*>(Buffer);
  Int64 done = 0;
  while (done < Count) {
    if (FBufPos == FBufEnd) {
      if (Count - done >= FBufSize) {
        // A large block goes straight to its place.
        EmptyBuffer();
        const Int64 n = FStream->Read(out + done, Count - done);
        if (n <= 0) break;
        FBufStart += n;
        done += n;
        continue;
      }
      if (!FillBuffer()) break;
    }
    const Int64 n = std::min<Int64>(Count - done, FBufEnd - FBufPos);
    std::memcpy(out + done, FBuffer.get() + FBufPos, size_t(n));
    FBufPos += Integer(n);
    done += n;
  }
  return done;
}

void TReader::ReadBytes(void* Buffer, Int64 Count) {
  if (Count < 0 || ReadAvailable(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

Byte TReader::PeekByte() {
  if (FBufPos == FBufEnd && !FillBuffer()) throw EReadError(u"Stream read error");
  return FBuffer[size_t(FBufPos)];
}

Byte TReader::ReadByte() {
  Byte b = PeekByte();
  ++FBufPos;
  return b;
}

Int64 TReader::Position() {
  return FPositionKnown ? FBufStart + FBufPos : FStream->Position();
}

void TReader::SeekTo(Int64 Pos) {
  if (FPositionKnown && Pos >= FBufStart && Pos <= FBufStart + FBufEnd) {
    FBufPos = Integer(Pos - FBufStart);
    return;
  }
  FBufStart = FStream->Seek(Pos, soBeginning);
  FBufPos = FBufEnd = 0;
  FPositionKnown = true;
}

void TReader::SkipBytes(Int64 Count) {
  CheckAvailable(Count);
  if (Count <= FBufEnd - FBufPos) FBufPos += Integer(Count);
  else SeekTo(Position() + Count);
}

// Lengths are checked against what the stream holds before anything is allocated for them.
void TReader::CheckAvailable(Int64 Count) {
  if (Count < 0) throw EReadError(u"Stream read error");
  if (Count <= FBufEnd - FBufPos) return;
  if (FStreamSize < 0) FStreamSize = FStream->Size();
  if (Count > FStreamSize - Position()) throw EReadError(u"Stream read error");
}

void TReader::FlushBuffer() {
  if (FPositionKnown && FBufPos != FBufEnd) FStream->Seek(FBufStart + FBufPos, soBeginning);
  FBufPos = FBufEnd = 0;
  FPositionKnown = false;
  FStreamSize = -1;
}

TValueType TReader::ReadValue() {
  Byte b = ReadByte();
  if (b > vaLast) throw EReadError(u"Invalid stream format");
  return TValueType(b);
}

TValueType TReader::NextValue() {
  Byte b = PeekByte();
  if (b > vaLast) {
    ++FBufPos;  // consumed, as ReadValue would
    throw EReadError(u"Invalid stream format");
  }
  return TValueType(b);
}

// Peeks at the raw byte: before a component entry it may be a prefix, not a value type.
bool TReader::EndOfList() { return PeekByte() == vaNull; }

bool TReader::EndOfStream() { return FBufPos == FBufEnd && !FillBuffer(); }

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) InvalidValue();
}

Int64 TReader::ReadIntegerBody(TValueType Type) {
  switch (Type) {
    case vaInt8: return int8_t(ReadByte());
    case vaInt16: {
      Byte b[2];
      ReadBytes(b, 2);
      return int16_t(uint16_t(b[0] | (b[1] << 8)));
    }
    case vaInt32: {
      Byte b[4];
      ReadBytes(b, 4);
      return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                     (uint32_t(b[3]) << 24));
    }
    case vaInt64: {
      Byte b[8];
      ReadBytes(b, 8);
      uint64_t u = 0;
      for (int i = 0; i < 8; ++i) u |= uint64_t(b[i]) << (8 * i);
      return Int64(u);
    }
    default: InvalidValue();
  }
}

Integer TReader::ReadInteger() {
  TValueType t = ReadValue();
  if (t != vaInt8 && t != vaInt16 && t != vaInt32 && t != vaInt64) InvalidValue();
  Int64 v = ReadIntegerBody(t);
  if (v < INT32_MIN || v > INT32_MAX) InvalidValue();
  return Integer(v);
}

Int64 TReader::ReadInt64() {
  TValueType t = ReadValue();
  if (t != vaInt8 && t != vaInt16 && t != vaInt32 && t != vaInt64) InvalidValue();
  return ReadIntegerBody(t);
}

bool TReader::ReadBoolean() {
  TValueType t = ReadValue();
  if (t == vaTrue) return true;
  if (t == vaFalse) return false;
  InvalidValue();
}

Char TReader::ReadChar() {
  String s = ReadString();
  if (s.size() != 1) InvalidValue();
  return s[0];
}

Char TReader::ReadWideChar() { return ReadChar(); }

Extended TReader::ReadExtendedBody() {
  Byte b[10];
  ReadBytes(b, 10);
  return DecodeExtended(b);
}

Extended TReader::ReadFloat() {
  TValueType t = ReadValue();
  switch (t) {
    case vaExtended: return ReadExtendedBody();
    case vaDouble:
    case vaDate: {
      double d;
      ReadBytes(&d, 8);
      return d;
    }
    case vaSingle: {
      float f;
      ReadBytes(&f, 4);
      return f;
    }
    case vaCurrency: {
      Int64 raw;
      ReadBytes(&raw, 8);
      return Extended(raw) / 10000;
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: return Extended(ReadIntegerBody(t));
    default: InvalidValue();
  }
}

Single TReader::ReadSingle() {
  if (NextValue() == vaSingle) {
    ReadValue();
    float f;
    ReadBytes(&f, 4);
    return f;
  }
  return Single(ReadFloat());
}

Double TReader::ReadDouble() { return Double(ReadFloat()); }

Currency TReader::ReadCurrency() {
  if (NextValue() == vaCurrency) {
    ReadValue();
    Int64 raw;
    ReadBytes(&raw, 8);
    return Currency::FromRaw(raw);
  }
  Extended v = ReadFloat() * 10000;
  if (!(std::fabs(v) < 9.2e18L)) InvalidValue();
  return Currency::FromRaw(Int64(std::llround(v)));
}

TDateTime TReader::ReadDate() {
  if (NextValue() == vaDate) {
    ReadValue();
    double d;
    ReadBytes(&d, 8);
    return d;
  }
  return TDateTime(ReadFloat());
}

String TReader::ReadStringBody(TValueType Type) {
  Int64 len;
  if (Type == vaString) {
    len = ReadByte();
  } else {
    len = ReadIntegerBody(vaInt32);
    if (len < 0) throw EReadError(u"Invalid stream format");
  }
  if (Type == vaWString) {
    CheckAvailable(len * 2);
    std::vector<Byte> raw(size_t(len) * 2);
    if (len) ReadBytes(raw.data(), len * 2);
    String s(size_t(len), Char(0));
    for (size_t i = 0; i < size_t(len); ++i) s[i] = Char(raw[2 * i] | (raw[2 * i + 1] << 8));
    return s;
  }
  CheckAvailable(len);
  std::string bytes(size_t(len), '\0');
  if (len) ReadBytes(bytes.data(), len);
  if (Type == vaUTF8String) return UTF8Decode(bytes);
  return FromAnsi(bytes);
}

String TReader::ReadString() {
  TValueType t = ReadValue();
  if (t != vaString && t != vaLString && t != vaWString && t != vaUTF8String) InvalidValue();
  return ReadStringBody(t);
}

String TReader::ReadWideString() { return ReadString(); }

String TReader::ReadStr() {
  Byte len = ReadByte();
  std::string bytes(len, '\0');
  if (len) ReadBytes(bytes.data(), len);
  return UTF8Decode(bytes);
}

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: InvalidValue();
  }
}

TBytes TReader::ReadBinary() {
  if (ReadValue() != vaBinary) InvalidValue();
  Int64 len = ReadIntegerBody(vaInt32);
  CheckAvailable(len);
  TBytes data(static_cast<size_t>(len));
  if (len) ReadBytes(data.data(), len);
  return data;
}

std::vector<String> TReader::ReadSetNames() {
  if (ReadValue() != vaSet) InvalidValue();
  std::vector<String> names;
  for (;;) {
    String n = ReadStr();
    if (n.empty()) break;
    names.push_back(std::move(n));
  }
  return names;
}

Variant TReader::ReadVariant() {
  TValueType t = NextValue();
  switch (t) {
    case vaNil: ReadValue(); return Variant();
    case vaNull: ReadValue(); return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
    case vaDouble: return Variant(double(ReadFloat()));
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadDate());
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(ReadString());
    default: InvalidValue();
  }
}

void TReader::SkipValue() {
  TValueType t = ReadValue();
  auto skip = [this](Int64 n) { SkipBytes(n); };
  switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: ReadIntegerBody(t); break;
    case vaExtended: skip(10); break;
    case vaSingle: skip(4); break;
    case vaDouble:
    case vaCurrency:
    case vaDate: skip(8); break;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: ReadStringBody(t); break;
    case vaIdent: ReadStr(); break;
    case vaBinary: skip(ReadIntegerBody(vaInt32)); break;
    case vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case vaList: {
      if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      --FDepth;
      break;
    }
    case vaCollection: {
      if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
      while (!EndOfList()) {
        TValueType n = NextValue();
        if (n == vaInt8 || n == vaInt16 || n == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) SkipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      --FDepth;
      break;
    }
  }
}

void TReader::SkipProperty() {
  ReadStr();
  SkipValue();
}

void TReader::ReadSignature() {
  char sig[4] = {};
  if (ReadAvailable(sig, 4) != 4 || std::memcmp(sig, FilerSignature, 4) != 0)
    throw EReadError(u"Invalid stream format");
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  Flags = 0;
  Byte b = PeekByte();
  if ((b & 0xF0) == 0xF0) {
    ++FBufPos;
    Flags = TFilerFlags(b & 0x0F);
    if (Flags & ffChildPos) AChildPos = ReadInteger();
  }
}

// ---------------------------------------------------------------------------------------------
// TWriter: values

TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter() = default;

void TWriter::WriteBytes(const void* Buffer, Int64 Count) { FStream->WriteBuffer(Buffer, Count); }

void TWriter::WriteByte(Byte B) { WriteBytes(&B, 1); }

void TWriter::WriteValue(TValueType Value) { WriteByte(Byte(Value)); }

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

size_t EncodeStreamInteger(Int64 Value, Byte* Out) {
  int n;
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    Out[0] = Byte(vaInt8);
    n = 1;
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    Out[0] = Byte(vaInt16);
    n = 2;
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    Out[0] = Byte(vaInt32);
    n = 4;
  } else {
    Out[0] = Byte(vaInt64);
    n = 8;
  }
  const uint64_t u = uint64_t(Value);
  for (int i = 0; i < n; ++i) Out[1 + i] = Byte(u >> (8 * i));
  return size_t(1 + n);
}

void TWriter::WriteInteger(Int64 Value) {
  Byte b[9];
  WriteBytes(b, Int64(EncodeStreamInteger(Value, b)));
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(Char Value) { WriteString(String(1, Value)); }

void TWriter::WriteWideChar(Char Value) { WriteWideString(String(1, Value)); }

void TWriter::WriteFloat(Extended Value) {
  Byte b[10];
  EncodeExtended(Value, b);
  WriteValue(vaExtended);
  WriteBytes(b, 10);
}

void TWriter::WriteSingle(Single Value) {
  WriteValue(vaSingle);
  WriteBytes(&Value, 4);
}

void TWriter::WriteDouble(Double Value) {
  WriteValue(vaDouble);
  WriteBytes(&Value, 8);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  WriteBytes(&Value.Value, 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  WriteBytes(&Value, 8);
}

namespace {
void PutInt32(Byte* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = Byte(v >> (8 * i));
}
}  // namespace

void TWriter::WriteString(const String& Value) {
  if (!IsAscii(Value)) {
    WriteWideString(Value);
    return;
  }
  std::string bytes(Value.begin(), Value.end());
  if (bytes.size() <= 255) {
    WriteValue(vaString);
    WriteByte(Byte(bytes.size()));
  } else {
    if (bytes.size() > size_t(INT32_MAX)) throw EWriteError(u"String too long for the stream");
    WriteValue(vaLString);
    Byte n[4];
    PutInt32(n, uint32_t(bytes.size()));
    WriteBytes(n, 4);
  }
  WriteBytes(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteWideString(const String& Value) {
  if (Value.size() > size_t(INT32_MAX / 2)) throw EWriteError(u"String too long for the stream");
  WriteValue(vaWString);
  std::vector<Byte> b(4 + Value.size() * 2);
  PutInt32(b.data(), uint32_t(Value.size()));
  for (size_t i = 0; i < Value.size(); ++i) {
    b[4 + 2 * i] = Byte(Value[i]);
    b[5 + 2 * i] = Byte(Value[i] >> 8);
  }
  WriteBytes(b.data(), Int64(b.size()));
}

void TWriter::WriteUTF8Str(const String& Value) {
  std::string bytes = UTF8Encode(Value);
  if (bytes.size() > size_t(INT32_MAX)) throw EWriteError(u"String too long for the stream");
  WriteValue(vaUTF8String);
  Byte n[4];
  PutInt32(n, uint32_t(bytes.size()));
  WriteBytes(n, 4);
  WriteBytes(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteStr(const String& Value) {
  std::string bytes = UTF8Encode(Value);
  if (bytes.size() > 255) throw EWriteError(u"Name too long for the stream: " + Value);
  WriteByte(Byte(bytes.size()));
  WriteBytes(bytes.data(), Int64(bytes.size()));
}

TValueType StreamIdentType(const String& Ident) {
  if (SameIdent(Ident, u"False")) return vaFalse;
  if (SameIdent(Ident, u"True")) return vaTrue;
  if (SameIdent(Ident, u"nil")) return vaNil;
  if (SameIdent(Ident, u"Null")) return vaNull;
  return vaIdent;
}

void TWriter::WriteIdent(const String& Ident) {
  const TValueType type = StreamIdentType(Ident);
  WriteValue(type);
  if (type == vaIdent) WriteStr(Ident);
}

void TWriter::WriteBinary(const void* Data, Int64 Count) {
  if (Count < 0 || Count > INT32_MAX) throw EWriteError(u"Binary data too long for the stream");
  WriteValue(vaBinary);
  Byte n[4];
  PutInt32(n, uint32_t(Count));
  WriteBytes(n, 4);
  WriteBytes(Data, Count);
}

void TWriter::WriteSetNames(const std::vector<String>& Names) {
  WriteValue(vaSet);
  for (const String& n : Names)
    if (!n.empty()) WriteStr(n);
  WriteStr(String());
}

void TWriter::WriteVariant(const Variant& Value) {
  if (VarType(Value) & (varArray | varByRef))
    throw EWriteError(u"Cannot write a variant of type " + VarTypeAsText(VarType(Value)));
  switch (VarType(Value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: WriteInteger(Value.AsInt64()); break;
    case varSingle: WriteSingle(Single(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    case varString:
    case varOleStr:
    case varUString: WriteString(Value.AsString()); break;
    default: throw EWriteError(u"Cannot write a variant of type " + VarTypeAsText(VarType(Value)));
  }
}

void TWriter::WriteSignature() { WriteBytes(FilerSignature, 4); }

void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  if (Flags == 0) return;
  WriteByte(Byte(0xF0 | (Flags & 0x0F)));
  if (Flags & ffChildPos) WriteInteger(AChildPos);
}
