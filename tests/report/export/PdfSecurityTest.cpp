/*
 * Checks the PDF encryption from the bottom up: the MD5 and RC4 primitives against known results,
 * then password padding, permission values, string encoding and the derived entries. Finally it
 * builds a small encrypted document by hand and lets qpdf, pdftotext and pdfinfo open it, which
 * tests the parts together against independent readers. Passwords and flags are set first,
 * PrepareSecurity then derives the key from them and the file identifier, and only after that may
 * strings and streams be encrypted. Each encryption call names the number of the object it writes
 * into, because the key differs from object to object.
 */
#include "report/export/PdfSecurity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/rtl/CodePages.h"
#include "tests/support/TestSupport.h"

namespace {

// Two lower-case digits per byte, high half first. Reading through unsigned char matters: a byte
// of 0x80 or more in a signed char would turn into a negative index.
std::string Hex(const void* Data, size_t Size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const auto* p = static_cast<const unsigned char*>(Data);
  for (size_t i = 0; i < Size; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}
// Takes the length from the string, so binary data with zero bytes in it is converted whole.
std::string Hex(const std::string& S) { return Hex(S.data(), S.size()); }

// Key and text are passed with explicit lengths, so both may contain zero bytes. Each call uses a
// new cipher and so begins with a fresh key schedule.
std::string RC4Hex(const std::string& Key, const std::string& Text) {
  TfrxRC4 rc4;
  rc4.Start(reinterpret_cast<const Byte*>(Key.data()), Integer(Key.size()));
  std::string out(Text.size(), '\0');
  rc4.Crypt(reinterpret_cast<const Byte*>(Text.data()), reinterpret_cast<Byte*>(out.data()),
            Integer(Text.size()));
  return Hex(out);
}

// Reverses EscapePDFString.
std::string Unescape(const std::string& S) {
  std::string out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '\\') {
      out += S[i];
      continue;
    }
    // The character after the backslash is consumed together with it, so an escaped backslash is
    // not taken for the start of another escape. Only n and r stand for something else; brackets
    // and backslashes stand for themselves. The input must come from EscapePDFString: octal
    // escapes are not understood.
    const char c = S[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace

TEST(frxMD5, RFC1321TestSuite) {
  const struct {
    const char* Text;
    const char* Digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890"
       "123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MD5Hex(c.Text), c.Digest) << c.Text;
    // Fed in uneven pieces, across block boundaries, the digest is the same.
    TfrxMD5 md5;
    const std::string text = c.Text;
    // The pieces are 1, 3, 7, 15, 31 and 63 bytes long, the last cut to what is left. The 80-byte
    // text goes in as 1, 3, 7, 15, 31 and 23 bytes, and the last piece, starting at 57, crosses
    // the 64-byte block boundary. For the empty text the loop does not run and Finalize works on
    // no input.
    for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1)
      md5.Update(text.data() + at, std::min(step, text.size() - at));
    md5.Finalize();
    EXPECT_EQ(Hex(md5.Digest().data(), 16), c.Digest) << c.Text;
  }
  // A million 'a's: many blocks, and a bit count beyond 32 bits' worth of bytes in sums.
  const std::string million(1000000, 'a');
  EXPECT_EQ(MD5Hex(million), "7707d6ae4e027c70eea2a935c2296f21");
  // Lengths around the padding boundary (55, 56, 63, 64 bytes) against a digest built bytewise.
  for (size_t n : {55u, 56u, 63u, 64u, 65u}) {
    const std::string s(n, 'x');
    TfrxMD5 md5;
    for (char c : s) md5.Update(&c, 1);
    md5.Finalize();
    EXPECT_EQ(Hex(md5.Digest().data(), 16), MD5Hex(s)) << n;
  }
}

TEST(frxRC4, PublishedVectors) {
  EXPECT_EQ(RC4Hex("Key", "Plaintext"), "bbf316e8d940af0ad3");
  EXPECT_EQ(RC4Hex("Wiki", "pedia"), "1021bf0420");
  EXPECT_EQ(RC4Hex("Secret", "Attack at dawn"), "4543cb48deea40ac797757fb1333");
  // Keystreams at offset 0 of RFC 6229: a 40-bit and a 128-bit key.
  EXPECT_EQ(RC4Hex(std::string("\x01\x02\x03\x04\x05"), std::string(16, '\0')),
            "b2396305f03dc027ccc3524a0a1118a8");
  std::string key128;
  for (int i = 1; i <= 16; ++i) key128 += char(i);
  // Encrypting zero bytes gives the bare keystream, since RC4 only XORs it onto the text.
  EXPECT_EQ(RC4Hex(key128, std::string(16, '\0')), "9ac7cc9a609d1ef7b2932899cde41b97");
}

TEST(frxRC4, CryptsInPlaceAndRestartsOnEveryCall) {
  TfrxRC4 rc4;
  rc4.Start(reinterpret_cast<const Byte*>("Key"), 3);
  std::string data = "Plaintext";
  auto* p = reinterpret_cast<Byte*>(data.data());
  // Source and destination are the same buffer, which works because each byte is read before its
  // place is overwritten. The buffer goes from text to cipher, back to text and, after the refused
  // key, to the same cipher again.
  rc4.Crypt(p, p, Integer(data.size()));
  EXPECT_EQ(Hex(data), "bbf316e8d940af0ad3");
  rc4.Crypt(p, p, Integer(data.size()));  // same keystream again: back to the text
  EXPECT_EQ(data, "Plaintext");
  // A key length outside 1..256 keeps the state it had.
  rc4.Start(reinterpret_cast<const Byte*>("x"), 0);
  rc4.Crypt(p, p, Integer(data.size()));
  EXPECT_EQ(Hex(data), "bbf316e8d940af0ad3");
}

TEST(frxPDFSecurity, PermissionValueFollowsTheFlags) {
  const struct {
    TfrxPDFEncBits Flags;
    Integer P;
  } cases[] = {
      {0, -64},
      {PDFEncAll, -4},
      {PDFEncBit(ePrint), -60},
      {PDFEncBit(eModify), -56},
      {PDFEncBit(eCopy), -48},
      {PDFEncBit(eAnnot), -32},
      {PDFEncBit(ePrint) | PDFEncBit(eCopy), -44},
  };
  for (const auto& c : cases) {
    TfrxPDFSecurity s;
    s.SetProtectionFlags(c.Flags);
    EXPECT_EQ(s.EncBits(), c.P) << c.Flags;
  }
  EXPECT_EQ(TfrxPDFSecurity().EncBits(), -4);  // all four by default
}

TEST(frxPDFSecurity, PadsPasswordsToThirtyTwoBytes) {
  const std::string padding = TfrxPDFSecurity::PadPassword("");
  EXPECT_EQ(Hex(padding), "28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a");
  // Three bytes of password leave room for the first 29 bytes of the padding; the 40 bytes on the
  // next line are cut to 32 and get none.
  EXPECT_EQ(TfrxPDFSecurity::PadPassword("abc"), "abc" + padding.substr(0, 29));
  EXPECT_EQ(TfrxPDFSecurity::PadPassword(std::string(40, 'z')), std::string(32, 'z'));
  // Persian passwords keep their characters (as UTF-8), ASCII ones stay as they are.
  EXPECT_EQ(TfrxPDFSecurity::PasswordBytes(u"secret"), "secret");
  // The limit of 32 counts bytes, not characters: a Persian letter takes two in UTF-8, so this
  // password of four characters is already seven bytes long.
  EXPECT_EQ(TfrxPDFSecurity::PasswordBytes(u"رمز1"), UTF8Encode(u"رمز1"));
}

TEST(frxPDFSecurity, EscapesAndTextStrings) {
  // The lengths are given because of the zero byte inside, and both include the literal's closing
  // zero: 14 bytes go in, five of them gain a backslash, 19 come out. Zero bytes pass unescaped.
  EXPECT_EQ(EscapePDFString(std::string("a(b)c\\d\ne\rf\0g", 14)),
            std::string("a\\(b\\)c\\\\d\\ne\\rf\0g", 19));
  // The byte order mark FEFF comes first, then each UTF-16 unit with its high byte leading: 0061
  // for the Latin letter, 0628 for the Persian one.
  EXPECT_EQ(PDFHexUnicodeText(u"aب"), "FEFF00610628");
  EXPECT_EQ(PDFUnicodeBytes(u"aب"), std::string("\xFE\xFF\x00\x61\x06\x28", 6));
  EXPECT_EQ(MD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");  // lower case

  TfrxPDFSecurity plain;
  plain.PrepareSecurity(MD5Hex("id"));
  EXPECT_FALSE(plain.Protection());
  // Without protection the text comes out as a hex string and the object number has no effect;
  // with it, the next test expects a bracketed literal.
  EXPECT_EQ(plain.EncodeTextString(u"عنوان", 7), "<FEFF06390646064806270646>");
}

TEST(frxPDFSecurity, ProtectedTextStringDecryptsToUtf16) {
  TfrxPDFSecurity s;
  s.SetUserPassword(u"user");
  s.PrepareSecurity(MD5Hex("id"));
  ASSERT_TRUE(s.Protection());
  const std::string lit = s.EncodeTextString(u"فاکتور", 12);
  // Stops here on a short result, since front, back and the substring below need both brackets to
  // be there.
  ASSERT_GE(lit.size(), 2u);
  EXPECT_EQ(lit.front(), '(');
  EXPECT_EQ(lit.back(), ')');
  // RC4 is its own inverse, so encrypting again under the same object number decrypts. The
  // brackets and escapes have to come off first, because escaping was applied to the encrypted
  // bytes.
  const std::string plainBytes = s.EncryptBytes(Unescape(lit.substr(1, lit.size() - 2)), 12);
  EXPECT_EQ(plainBytes, PDFUnicodeBytes(u"فاکتور"));
  // Another object has another key.
  EXPECT_NE(s.EncryptBytes("same", 12), s.EncryptBytes("same", 13));
}

TEST(frxPDFSecurity, OwnerPasswordDefaultsToTheUserPassword) {
  TfrxPDFSecurity a, b;
  a.SetUserPassword(u"u1");
  b.SetUserPassword(u"u1");
  b.SetOwnerPassword(u"u1");
  // Both get the same identifier because it is part of the key derivation; different ones would
  // give different keys even with equal passwords.
  a.PrepareSecurity(MD5Hex("id"));
  b.PrepareSecurity(MD5Hex("id"));
  EXPECT_EQ(a.OPass(), b.OPass());
  EXPECT_EQ(a.EncKey(), b.EncKey());
  EXPECT_EQ(a.OPass().size(), 32u);
  EXPECT_EQ(a.UPass().size(), 32u);
  // Only the first 16 bytes of the user entry carry the check value; the rest merely fills the
  // entry up to 32 and is zero here.
  EXPECT_EQ(a.UPass().substr(16), std::string(16, '\0'));
  EXPECT_EQ(a.EncKey().size(), 16u);
}

TEST(frxPDFSecurity, RejectsAMalformedFileIdentifier) {
  TfrxPDFSecurity s;
  s.SetUserPassword(u"x");
  // The identifier has to be 32 hex digits. This one is too short, the next has the right length
  // but no valid digits, and each must raise the error instead of producing a key.
  EXPECT_THROW(s.PrepareSecurity("abc"), EConvertError);
  EXPECT_THROW(s.PrepareSecurity(std::string(32, 'g')), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Files that outside readers open with the password.

namespace {

struct TRun {
  // Starts as a failure, so a status that was never filled in cannot pass for the exit code 0.
  int Status = -1;
  std::string Output;
};

// The tool's output and error output, with its exit status.
TRun RunWithStatus(const std::string& Command) {
  TRun r;
  r.Output = TestSupport::RunCommand(Command, &r.Status);
  return r;
}

std::string Quote(const std::string& S) {
  std::string out = "'";
  // Inside single quotes the shell leaves everything alone but the quote itself, which is written
  // by closing, adding an escaped quote and reopening: a'b becomes 'a'\''b'.
  for (char c : S) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A one-page document showing Text in Helvetica, its content stream and title encrypted by S.
std::string OnePagePdf(TfrxPDFSecurity& S, const std::string& Text, StringView Title) {
  const std::string id = MD5Hex("fixed identifier");
  // The key has to exist before anything is encrypted, and the same identifier must go into the
  // trailer's ID, from which a reader derives the key again.
  S.PrepareSecurity(id);
  std::string pdf = "%PDF-1.5\r\n";
  std::vector<size_t> offsets;
  // Objects are numbered by the order of these calls, and the position is noted before the body is
  // added, for the cross-reference table. The references in the bodies and the numbers 4 and 6
  // used for encryption are written out by hand, so inserting or moving an object means changing
  // them too.
  auto object = [&](const std::string& Body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\r\n" + Body + "\r\nendobj\r\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>");
  // Text goes into the string literal as it is, so callers must pass none with unbalanced brackets
  // or backslashes.
  const std::string content = "BT /F1 24 Tf 72 720 Td (" + Text + ") Tj ET\r\n";
  TMemoryStream src, dst;
  src.WriteBuffer(content.data(), Int64(content.size()));
  // Writing left the position at the end; it goes back to the start so that the whole content is
  // encrypted. The same is done with the result before it is read.
  src.SetPosition(0);
  S.EncryptStream(&src, &dst, 4);
  std::string encrypted(size_t(dst.Size()), '\0');
  dst.SetPosition(0);
  dst.ReadBuffer(encrypted.data(), Int64(encrypted.size()));
  // RC4 is a stream cipher and neither pads nor adds a prefix, so the length must not change.
  EXPECT_EQ(encrypted.size(), content.size());
  object("<< /Length " + std::to_string(encrypted.size()) + " >>\r\nstream\r\n" + encrypted +
         "endstream");
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  object("<<\r\n/Title " + S.EncodeTextString(Title, 6) + "\r\n>>");
  const size_t xref = pdf.size();
  // The count is one higher than the number of objects, because entry 0, the head of the free
  // list, is listed as well.
  pdf += "xref\r\n0 " + std::to_string(offsets.size() + 1) + "\r\n0000000000 65535 f\r\n";
  for (size_t o : offsets) {
    // A table entry must be exactly 20 bytes including its line end, as readers find entries by
    // multiplication. With the closing zero 21 bytes are used.
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", o);
    pdf += line;
  }
  pdf += "trailer\r\n<<\r\n/Size " + std::to_string(offsets.size() + 1) +
         "\r\n/Root 1 0 R\r\n/Info 6 0 R\r\n/ID [<" + id + "><" + id + ">]\r\n";
  // The encryption entries go inside the trailer dictionary, which is still open here and closed
  // by the next line.
  if (S.Protection()) pdf += S.EncryptionDictionary();
  pdf += ">>\r\nstartxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n";
  return pdf;
}

void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  // Binary mode keeps line ends and encrypted bytes unchanged; any translation would shift the
  // offsets in the table. The temporary stream closes at the end of the statement, so the file is
  // complete before a tool reads it.
  std::ofstream(Path, std::ios::binary) << Bytes;
}

}  // namespace

TEST(frxPDFSecurity, OutsideReadersOpenTheFileWithThePassword) {
  REQUIRE_TOOLS("qpdf", "pdftotext", "pdfinfo");
  TestSupport::TempDir dir;
  const struct {
    String User, Owner;
  } cases[] = {
      {u"user-pw", u"owner-pw"},
      {u"only-user", u""},
      {u"کاربر", u"مالک"},  // Persian passwords, as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.User));
    TfrxPDFSecurity s;
    s.SetUserPassword(c.User);
    s.SetOwnerPassword(c.Owner);
    const auto in = dir / "protected.pdf";
    const auto out = dir / "plain.pdf";
    WriteBytes(in, OnePagePdf(s, "Invoice 1405", u"فاکتور فروش"));
    const std::string user = UTF8Encode(c.User);
    // Mirrors the rule that a missing owner password falls back to the user's; the loop below then
    // tries the same password twice.
    const std::string owner = UTF8Encode(c.Owner.empty() ? c.User : c.Owner);

    TRun check = RunWithStatus("qpdf --password=" + Quote(user) + " --check " + Quote(in.string()));
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_NE(check.Output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.Output;

    // Without the password nothing opens; with either password it decrypts.
    EXPECT_NE(RunWithStatus("qpdf --decrypt " + Quote(in.string()) + " " + Quote(out.string())).Status,
              0);
    EXPECT_NE(RunWithStatus("qpdf --password=wrong --decrypt " + Quote(in.string()) + " " +
                      Quote(out.string())).Status, 0);
    for (const std::string& pw : {user, owner}) {
      // The streams are written out uncompressed so that the page's text can be searched for in
      // the raw file. Finding it shows that the content was encrypted under the key of object 4.
      TRun dec = RunWithStatus("qpdf --password=" + Quote(pw) + " --decrypt --stream-data=uncompress " +
                        Quote(in.string()) + " " + Quote(out.string()));
      EXPECT_EQ(dec.Status, 0) << dec.Output;
      EXPECT_NE(TestSupport::ReadFile(out).find("(Invoice 1405) Tj"), std::string::npos);
    }

    TRun text = RunWithStatus("pdftotext -upw " + Quote(user) + " " + Quote(in.string()) + " -");
    EXPECT_EQ(text.Status, 0) << text.Output;
    EXPECT_NE(text.Output.find("Invoice 1405"), std::string::npos) << text.Output;
    TRun info = RunWithStatus("pdfinfo -upw " + Quote(user) + " " + Quote(in.string()));
    // The title is a string in object 6, so this checks the string path, apart from the stream
    // checked above.
    EXPECT_NE(info.Output.find(UTF8Encode(u"فاکتور فروش")), std::string::npos) << info.Output;
  }
}

TEST(frxPDFSecurity, OwnerPasswordAloneOpensWithoutPasswordAndKeepsPermissions) {
  REQUIRE_TOOLS("qpdf");
  TestSupport::TempDir dir;
  TfrxPDFSecurity s;
  s.SetOwnerPassword(u"owner-only");
  s.SetProtectionFlags(PDFEncBit(ePrint));
  const auto in = dir / "restricted.pdf";
  WriteBytes(in, OnePagePdf(s, "Restricted", u"t"));
  // No password is given: with only an owner password set, anyone can open the file, and the
  // restrictions are all that remains.
  TRun enc = RunWithStatus("qpdf --show-encryption " + Quote(in.string()));
  EXPECT_EQ(enc.Status, 0) << enc.Output;
  // -64 with the print bit 4 added. The higher bits stay set, among them the one for
  // high-resolution printing, so qpdf reports that as allowed while copying and modifying are not.
  EXPECT_NE(enc.Output.find("P = -60"), std::string::npos) << enc.Output;
  EXPECT_NE(enc.Output.find("print high resolution: allowed"), std::string::npos) << enc.Output;
  EXPECT_NE(enc.Output.find("extract for any purpose: not allowed"), std::string::npos)
      << enc.Output;
  EXPECT_NE(enc.Output.find("modify anything: not allowed"), std::string::npos) << enc.Output;
}
