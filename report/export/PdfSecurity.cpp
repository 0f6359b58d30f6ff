/*
 * Encrypts the strings and streams of a PDF with the standard security handler, using the RC4 and
 * MD5 implemented here. PrepareSecurity turns the passwords, the permission bits and the file
 * identifier into the document key and the /O and /U entries. Each string or stream is then
 * encrypted under its own key, derived from the document key and the object number. The passwords
 * and flags must therefore be set before PrepareSecurity, and PrepareSecurity must run before
 * anything is encrypted or the dictionary is written. Without a password, text strings are written
 * as plain hexadecimal.
 */
#include "report/export/PdfSecurity.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rtl/CodePages.h"

namespace {

// The padding string of the standard security handler.
constexpr Byte PasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

constexpr char HexLower[] = "0123456789abcdef";

// N must lie in 1..31, because a shift by 32 is undefined. The shifts in Transform run from 4 to
// 23.
uint32_t RotateLeft(uint32_t X, int N) { return (X << N) | (X >> (32 - N)); }

// Builds the word byte by byte, so the result does not depend on the byte order of the machine.
uint32_t LoadLE(const Byte* P) {
  return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

void StoreLE(uint32_t V, Byte* P) {
  for (int i = 0; i < 4; ++i) P[i] = Byte(V >> (8 * i));
}

const Byte* Bytes(const AnsiString& S) { return reinterpret_cast<const Byte*>(S.data()); }

std::array<Byte, 16> MD5Of(const AnsiString& S) { return MD5OfBuffer(S.data(), S.size()); }

// MD5 of the digest, fifty times over.
void Rehash50(std::array<Byte, 16>& Digest) {
  for (int i = 0; i < 50; ++i) Digest = MD5OfBuffer(Digest.data(), Digest.size());
}

// RC4 of Data with Key, then nineteen more times with the key's bytes each XORed with 1..19.
void Crypt20(const std::array<Byte, 16>& Key, Byte* Data, Integer Length) {
  TfrxRC4 rc4;
  for (int i = 0; i < 20; ++i) {
    std::array<Byte, 16> k = Key;
    // Pass 0 uses the key itself. Each pass starts from a fresh copy, so the XORs do not add up
    // from one pass to the next.
    for (Byte& b : k) b = Byte(b ^ i);
    rc4.Start(k.data(), Integer(k.size()));
    rc4.Crypt(Data, Data, Length);
  }
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TfrxRC4::Start(const Byte* Key, Integer KeyLength) {
  // A length of zero would divide by zero in i % KeyLength. On a length out of range the previous
  // key table stays in place.
  if (KeyLength < 1 || KeyLength > 256) return;
  for (int i = 0; i < 256; ++i) FKey[i] = Byte(i);
  Byte j = 0;
  for (int i = 0; i < 256; ++i) {
    j = Byte(j + FKey[i] + Key[i % KeyLength]);
    std::swap(FKey[i], FKey[j]);
  }
}

void TfrxRC4::Crypt(const Byte* Source, Byte* Target, Integer Length) const {
  // Works on a copy of the table, so every call starts the key stream from its beginning. Data
  // under one key must go through in a single call, and a second call on the result decrypts it.
  // Source and Target may be the same buffer.
  std::array<Byte, 256> s = FKey;
  Byte x = 0, y = 0;
  for (Integer n = 0; n < Length; ++n) {
    x = Byte(x + 1);
    y = Byte(y + s[x]);
    std::swap(s[x], s[y]);
    Target[n] = Byte(Source[n] ^ s[Byte(s[x] + s[y])]);
  }
}

// ---------------------------------------------------------------------------------------------

void TfrxMD5::Init() {
  m_State = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  m_Count = 0;
  m_Buffer.fill(0);
}

void TfrxMD5::Update(const void* Buffer, size_t Length) {
  const Byte* p = static_cast<const Byte*>(Buffer);
  // m_Count is in bits, so this is the number of bytes waiting in the buffer: after 70 bytes it is
  // 560 / 8 % 64 = 6.
  size_t used = size_t(m_Count / 8 % 64);
  m_Count += uint64_t(Length) * 8;
  if (used > 0) {
    const size_t take = std::min(Length, 64 - used);
    std::memcpy(m_Buffer.data() + used, p, take);
    used += take;
    p += take;
    Length -= take;
    // The block is still not full, so the bytes wait for the next call.
    if (used < 64) return;
    Transform(m_Buffer.data());
  }
  for (; Length >= 64; p += 64, Length -= 64) Transform(p);
  if (Length > 0) std::memcpy(m_Buffer.data(), p, Length);
}

void TfrxMD5::Finalize() {
  Byte length[8];
  // The length is saved before padding, because the Update calls below raise m_Count.
  for (int i = 0; i < 8; ++i) length[i] = Byte(m_Count >> (8 * i));
  const size_t used = size_t(m_Count / 8 % 64);
  // Padding must leave exactly 8 bytes of a block for the length: 3 bytes used take 53 more. From
  // 56 used on, the length no longer fits and a further block is filled, so 60 used take 60. The
  // largest case, 56 used, needs 64, the size of the array.
  const size_t pad = used < 56 ? 56 - used : 120 - used;
  Byte padding[64] = {0x80};
  Update(padding, pad);
  Update(length, 8);
  for (int i = 0; i < 4; ++i) StoreLE(m_State[i], m_Digest.data() + 4 * i);
  // The state is wiped but the digest stays readable. Init must be called before the object hashes
  // anything else.
  m_State.fill(0);
  m_Count = 0;
  m_Buffer.fill(0);
}

void TfrxMD5::Transform(const Byte* Block) {
  static constexpr uint32_t K[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
      0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
      0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
      0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
      0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
      0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
      0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
      0xeb86d391};
  static constexpr int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLE(Block + 4 * i);
  uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each group of 16 steps reads all 16 words of the block in a different order; here step 16
      // takes word 1 and step 17 word 6.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The old d is kept because it becomes the new a, after the old a has been used in the sum for
    // b.
    const uint32_t t = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + K[i] + m[g], R[i]);
    a = t;
  }
  // The result is added to the old state, which chains each block to those before it.
  m_State[0] += a;
  m_State[1] += b;
  m_State[2] += c;
  m_State[3] += d;
}

std::array<Byte, 16> MD5OfBuffer(const void* Buffer, size_t Length) {
  TfrxMD5 md5;
  md5.Update(Buffer, Length);
  md5.Finalize();
  return md5.Digest();
}

AnsiString MD5Hex(const AnsiString& S) {
  AnsiString out;
  for (Byte b : MD5Of(S)) {
    out += HexLower[b >> 4];
    out += HexLower[b & 15];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

AnsiString EscapePDFString(const AnsiString& S) {
  AnsiString out;
  out.reserve(S.size() + S.size() / 8);
  for (char c : S) {
    switch (c) {
      // Line ends are escaped because a reader turns a bare carriage return in a literal string
      // into a newline, which would corrupt encrypted bytes.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '(': case ')': case '\\': out += '\\'; out += c; break;
      default: out += c;
    }
  }
  return out;
}

AnsiString PDFHexUnicodeText(StringView Text) {
  static constexpr char HexUpper[] = "0123456789ABCDEF";
  // The leading FEFF marks the text as big-endian UTF-16, so "A" becomes FEFF0041.
  AnsiString out = "FEFF";
  for (char16_t u : Text)
    for (int shift = 12; shift >= 0; shift -= 4) out += HexUpper[(u >> shift) & 15];
  return out;
}

AnsiString PDFUnicodeBytes(StringView Text) {
  AnsiString out = "\xFE\xFF";
  for (char16_t u : Text) {
    out += char(u >> 8);
    out += char(u & 0xFF);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

void TfrxPDFSecurity::SetProtectionFlags(TfrxPDFEncBits Value) {
  FProtectionFlags = Value & PDFEncAll;
  // The flags move up two bits over a base of -64, whose higher bits are all set: flags of 5 give
  // -64 + 20 = -44.
  FEncBits = -64 + 4 * Integer(FProtectionFlags);
}

AnsiString TfrxPDFSecurity::PasswordBytes(const String& Password) {
  AnsiString out;
  for (char16_t c : Password) {
    // One character beyond ASCII switches the whole password to UTF-8. ASCII characters have the
    // same bytes either way.
    if (c >= 0x80) return UTF8Encode(Password);
    out += char(c);
  }
  return out;
}

AnsiString TfrxPDFSecurity::PadPassword(const AnsiString& Password) {
  // The result is always 32 bytes: a longer password is cut, 5 bytes are followed by the first 27
  // of the padding, and an empty password gives the padding alone.
  AnsiString out = Password.substr(0, 32);
  out.append(reinterpret_cast<const char*>(PasswordPadding), 32 - out.size());
  return out;
}

void TfrxPDFSecurity::PrepareSecurity(const AnsiString& FileID) {
  FProtection = !FUserPassword.empty() || !FOwnerPassword.empty();
  // Old results are cleared first, so a run without passwords leaves no key from an earlier one.
  FOPass.clear();
  FUPass.clear();
  FEncKey.clear();
  if (!FProtection) return;

  if (FileID.size() != 32) throw EConvertError(u"File identifier must be 32 hex digits");
  AnsiString id(16, '\0');
  for (size_t i = 0; i < 16; ++i) {
    const int hi = HexValue(FileID[2 * i]), lo = HexValue(FileID[2 * i + 1]);
    if (hi < 0 || lo < 0) throw EConvertError(u"File identifier must be 32 hex digits");
    id[i] = char(hi * 16 + lo);
  }

  const AnsiString user = PadPassword(PasswordBytes(FUserPassword));
  // Without an owner password the user password takes its place.
  const AnsiString owner =
      PadPassword(PasswordBytes(FOwnerPassword.empty() ? FUserPassword : FOwnerPassword));

  // O: the padded user password under a key from the owner password.
  std::array<Byte, 16> ownerKey = MD5Of(owner);
  Rehash50(ownerKey);
  FOPass = user;
  Crypt20(ownerKey, reinterpret_cast<Byte*>(FOPass.data()), 32);

  // The document key.
  TfrxMD5 md5;
  // A reader repeats this hash from the dictionary and the identifier, so the order of the four
  // parts is fixed. Changing the flags after this point would make /P disagree with the key.
  md5.Update(user.data(), 32);
  md5.Update(FOPass.data(), 32);
  Byte p[4];
  StoreLE(uint32_t(FEncBits), p);
  md5.Update(p, 4);
  md5.Update(id.data(), 16);
  md5.Finalize();
  std::array<Byte, 16> key = md5.Digest();
  Rehash50(key);
  FEncKey.assign(reinterpret_cast<const char*>(key.data()), 16);

  // U: the digest of the padding and the identifier under the document key, then 16 zeros.
  md5.Init();
  md5.Update(PasswordPadding, 32);
  md5.Update(id.data(), 16);
  md5.Finalize();
  std::array<Byte, 16> u = md5.Digest();
  Crypt20(key, u.data(), 16);
  FUPass.assign(reinterpret_cast<const char*>(u.data()), 16);
  FUPass.append(16, '\0');
}

// The hash covers the 16 key bytes, three bytes of object number, low byte first, and two zero
// bytes for the generation. Object 258 adds 02 01 00 00 00. FEncKey must already hold its 16
// bytes.
std::array<Byte, 16> TfrxPDFSecurity::ObjectKey(Integer ObjNo) const {
  Byte buf[21];
  std::memcpy(buf, FEncKey.data(), 16);
  buf[16] = Byte(ObjNo);
  buf[17] = Byte(ObjNo >> 8);
  buf[18] = Byte(ObjNo >> 16);
  buf[19] = 0;
  buf[20] = 0;
  return MD5OfBuffer(buf, sizeof buf);
}

AnsiString TfrxPDFSecurity::EncryptBytes(const AnsiString& Data, Integer ObjNo) const {
  const std::array<Byte, 16> key = ObjectKey(ObjNo);
  TfrxRC4 rc4;
  rc4.Start(key.data(), 16);
  AnsiString out(Data.size(), '\0');
  rc4.Crypt(Bytes(Data), reinterpret_cast<Byte*>(out.data()), Integer(Data.size()));
  return out;
}

void TfrxPDFSecurity::EncryptStream(TStream* Source, TStream* Target, Integer ObjNo) const {
  TBytes data = ReadAllBytes(Source);
  const std::array<Byte, 16> key = ObjectKey(ObjNo);
  TfrxRC4 rc4;
  rc4.Start(key.data(), 16);
  rc4.Crypt(data.data(), data.data(), Integer(data.size()));
  if (!data.empty()) Target->WriteBuffer(data.data(), Int64(data.size()));
}

AnsiString TfrxPDFSecurity::EncryptString(const AnsiString& S, Integer ObjNo) const {
  // Escaping has to follow encryption, since the encrypted bytes may themselves contain
  // parentheses or backslashes.
  return EscapePDFString(EncryptBytes(S, ObjNo));
}

// ObjNo must be the number of the object the string is written in, because a reader derives the
// key from that object.
AnsiString TfrxPDFSecurity::EncodeTextString(StringView Text, Integer ObjNo) const {
  if (FProtection) return "(" + EncryptString(PDFUnicodeBytes(Text), ObjNo) + ")";
  return "<" + PDFHexUnicodeText(Text) + ">";
}

AnsiString TfrxPDFSecurity::EncryptionDictionary() const {
  // The entries must match the code above: a 128-bit key is the 16 bytes of FEncKey. /O and /U are
  // escaped but not encrypted, as a reader needs them to work out the key.
  return "/Encrypt <<\r\n/Filter /Standard\r\n/V 2\r\n/R 3\r\n/Length 128\r\n/P " +
         std::to_string(FEncBits) + "\r\n/O (" + EscapePDFString(FOPass) + ")\r\n/U (" +
         EscapePDFString(FUPass) + ")\r\n>>\r\n";
}
