// Password protection of exported PDF files: the standard security handler, revision 3, with a
// 128-bit RC4 key (encryption dictionary version 2), and the MD5 digest that also makes the
// document's file identifier.
#pragma once

#include <array>

#include "platform/classes/Streams.h"
#include "platform/rtl/System.h"

// The RC4 stream cipher.
class TfrxRC4 {
 public:
  // Key scheduling; a length outside 1..256 leaves the state unchanged.
  void Start(const Byte* Key, Integer KeyLength);
  // Combines Length bytes of Source with the keystream into Target (they may be the same
  // buffer). Each call starts the keystream afresh from the scheduled state.
  void Crypt(const Byte* Source, Byte* Target, Integer Length) const;

 private:
  std::array<Byte, 256> FKey{};
};

// The MD5 digest of RFC 1321.
class TfrxMD5 {
 public:
  TfrxMD5() { Init(); }
  void Init();
  void Update(const void* Buffer, size_t Length);
  // Pads, appends the length and produces the digest; wipes the working state.
  void Finalize();
  // The digest after Finalize.
  const std::array<Byte, 16>& Digest() const { return m_Digest; }

 private:
  void Transform(const Byte* Block);

  std::array<uint32_t, 4> m_State{};
  uint64_t m_Count = 0;  // bits hashed so far
  std::array<Byte, 64> m_Buffer{};
  std::array<Byte, 16> m_Digest{};
};

std::array<Byte, 16> MD5OfBuffer(const void* Buffer, size_t Length);
// MD5 of S as 32 lower-case hex digits.
AnsiString MD5Hex(const AnsiString& S);

// Escapes bytes for a literal string: LF, CR, parentheses and backslash.
AnsiString EscapePDFString(const AnsiString& S);
// "FEFF" and four upper-case hex digits per UTF-16 code unit.
AnsiString PDFHexUnicodeText(StringView Text);
// FE FF, then each UTF-16 code unit high byte first.
AnsiString PDFUnicodeBytes(StringView Text);

enum TfrxPDFEncBit { ePrint = 0, eModify = 1, eCopy = 2, eAnnot = 3 };
// A set of TfrxPDFEncBit: bit b set when the permission b is granted.
using TfrxPDFEncBits = unsigned;
constexpr TfrxPDFEncBits PDFEncBit(TfrxPDFEncBit Bit) { return 1u << Bit; }
constexpr TfrxPDFEncBits PDFEncAll = 0xF;

// The security values of one document: computed once by PrepareSecurity, then used to encrypt
// every stream and string until the document is finished.
class TfrxPDFSecurity {
 public:
  // All four permissions granted, no passwords.
  TfrxPDFSecurity() { SetProtectionFlags(PDFEncAll); }

  // Passwords as the user typed them.
  const String& UserPassword() const { return FUserPassword; }
  void SetUserPassword(const String& V) { FUserPassword = V; }
  const String& OwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(const String& V) { FOwnerPassword = V; }

  TfrxPDFEncBits ProtectionFlags() const { return FProtectionFlags; }
  // Stores the set and derives the permission value P from it.
  void SetProtectionFlags(TfrxPDFEncBits Value);
  Integer EncBits() const { return FEncBits; }

  // The bytes a password enters the key with. ASCII is taken as it is; a password with any other
  // character is taken as its UTF-8 bytes, so Persian passwords survive (an 8-bit code page would
  // turn them into question marks, and readers try UTF-8 bytes for such passwords).
  static AnsiString PasswordBytes(const String& Password);
  // The password bytes cut to 32, or completed to 32 from the standard padding string.
  static AnsiString PadPassword(const AnsiString& Password);

  // Decides whether the document is protected (either password set) and, when it is, computes
  // O, the document key and U. FileID is the file identifier, 32 hex digits; anything else raises
  // EConvertError.
  void PrepareSecurity(const AnsiString& FileID);
  bool Protection() const { return FProtection; }

  // RC4 of Data with the key of object ObjNo (generation 0).
  AnsiString EncryptBytes(const AnsiString& Data, Integer ObjNo) const;
  // Writes the rest of Source, encrypted for ObjNo, to Target.
  void EncryptStream(TStream* Source, TStream* Target, Integer ObjNo) const;
  // The bytes of S encrypted for ObjNo and escaped for a literal string.
  AnsiString EncryptString(const AnsiString& S, Integer ObjNo) const;
  // A text string: protected, "(" + the encrypted UTF-16 bytes + ")"; else "<FEFF...>".
  AnsiString EncodeTextString(StringView Text, Integer ObjNo) const;
  // The trailer's "/Encrypt" entry, one CR LF ended line each.
  AnsiString EncryptionDictionary() const;

  const AnsiString& OPass() const { return FOPass; }
  const AnsiString& UPass() const { return FUPass; }
  const AnsiString& EncKey() const { return FEncKey; }

 private:
  std::array<Byte, 16> ObjectKey(Integer ObjNo) const;

  String FUserPassword;
  String FOwnerPassword;
  TfrxPDFEncBits FProtectionFlags = 0;
  Integer FEncBits = 0;
  bool FProtection = false;
  AnsiString FOPass;   // O, 32 bytes
  AnsiString FUPass;   // U, 32 bytes
  AnsiString FEncKey;  // the document key, 16 bytes
};
