// The clipboard: each format round trip, what the desktop's clipboard holds for other programs,
// the open/empty/set rules, and handles that are not what they claim.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

std::vector<Byte> Bytes(const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); }
std::string Str(const std::vector<Byte>& B) { return std::string(B.begin(), B.end()); }
String FromQ(const QString& S) { return String(reinterpret_cast<const Char*>(S.utf16()), size_t(S.size())); }

TEST(Clipboard, RegisteredFormats) {
  const UINT fill = RegisterClipboardFormat(u"GDI+ Fill");
  EXPECT_GE(fill, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"gdi+ fill"), fill);
  EXPECT_NE(RegisterClipboardFormat(u"TRavUvuzovOvaz Cells"), fill);
  EXPECT_EQ(GetClipboardFormatName(fill), u"GDI+ Fill");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT), u"");
  EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
}

TEST(Clipboard, TextRoundTripsInEveryTextFormat) {
  const String persian = u"فاکتور شماره ۱۲ - Invoice";
  Clipboard()->SetAsText(persian);
  EXPECT_EQ(Clipboard()->AsText(), persian);
  EXPECT_EQ(FromQ(QGuiApplication::clipboard()->text()), persian);  // what other programs read
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // CF_TEXT is the ANSI code page, NUL-terminated.
  std::vector<Byte> ansi = Clipboard()->AsBytes(CF_TEXT);
  ASSERT_FALSE(ansi.empty());
  EXPECT_EQ(ansi.back(), 0);
  ansi.pop_back();
  // (The code page has no Persian digits: they become their ASCII ones.)
  EXPECT_EQ(CodePageToUnicode(Str(ansi), 1256), u"فاکتور شماره 12 - Invoice");
  // And back: ANSI bytes in, Unicode out.
  AnsiString bytes = UnicodeToCodePage(u"سلام", 1256);
  Clipboard()->SetAsBytes(CF_TEXT, std::vector<Byte>(bytes.begin(), bytes.end() + 1));
  EXPECT_EQ(Clipboard()->AsText(), u"سلام");
  // Text another program put there.
  QGuiApplication::clipboard()->setText(QStringLiteral("از بیرون"));
  EXPECT_EQ(Clipboard()->AsText(), u"از بیرون");
}

TEST(Clipboard, HtmlTravelsAsUtf8WithItsHeader) {
  const UINT html = RegisterClipboardFormat(u"HTML Format");
  const std::string doc = "<html><body><!--StartFragment--><b>جمع</b><!--EndFragment--></body></html>";
  char header[200];
  const char* format = "Version:1.0\r\nStartHTML:%08d\r\nEndHTML:%08d\r\nStartFragment:%08d\r\nEndFragment:%08d\r\n";
  const int headerLength = std::snprintf(header, sizeof header, format, 0, 0, 0, 0);
  std::snprintf(header, sizeof header, format, headerLength, headerLength + int(doc.size()), headerLength + 32,
                headerLength + int(doc.find("<!--EndFragment")));
  const std::string description = header + doc;
  Clipboard()->SetAsBytes(Word(html), Bytes(description));
  // Our own reading gets the bytes back (with the terminating NUL).
  std::vector<Byte> back = Clipboard()->AsBytes(Word(html));
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), 0);
  back.pop_back();
  EXPECT_EQ(Str(back), description);
  // Other programs get the document.
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(m->hasHtml());
  EXPECT_EQ(m->html().toStdString(), doc);

  // HTML from another program reads back with a header whose offsets find it.
  auto* foreign = new QMimeData;
  foreign->setHtml(QString::fromStdString(doc));
  QGuiApplication::clipboard()->setMimeData(foreign);
  ASSERT_TRUE(Clipboard()->HasFormat(Word(html)));
  std::string got = Str(Clipboard()->AsBytes(Word(html)));
  got.pop_back();
  auto number = [&](const char* name) { return std::stoi(got.substr(got.find(name) + std::strlen(name), 10)); };
  EXPECT_EQ(got.substr(size_t(number("StartHTML:")), size_t(number("EndHTML:") - number("StartHTML:"))), doc);
  EXPECT_EQ(got.substr(size_t(number("StartFragment:")), size_t(number("EndFragment:") - number("StartFragment:"))),
            "<b>جمع</b>");
}

TEST(Clipboard, RtfAndPrivateFormatsKeepTheirBytes) {
  const UINT rtf = RegisterClipboardFormat(u"Rich Text Format");
  const UINT cells = RegisterClipboardFormat(u"TRavUvuzovOvaz Cells");
  const std::string rtfText = "{\\rtf1\\ansi {\\f0 \\u1601?} }";
  std::vector<Byte> binary = {'T', 'P', 'F', '0', 0, 1, 0, 255, 0, 0};
  Clipboard()->Open();
  Clipboard()->SetAsBytes(Word(rtf), Bytes(rtfText));
  Clipboard()->SetAsBytes(Word(cells), binary);
  Clipboard()->SetAsText(u"ردیف");
  Clipboard()->Close();
  // All three landed together: the first addition emptied, the others added.
  EXPECT_EQ(Clipboard()->AsText(), u"ردیف");
  std::vector<Byte> r = Clipboard()->AsBytes(Word(rtf));
  ASSERT_FALSE(r.empty());
  r.pop_back();
  EXPECT_EQ(Str(r), rtfText);
  EXPECT_EQ(Clipboard()->AsBytes(Word(cells)), binary);  // exactly, zero bytes included
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")).toStdString(), rtfText);
  std::vector<UINT> formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  EXPECT_EQ(Integer(formats.size()), CountClipboardFormats());
  EXPECT_NE(std::find(formats.begin(), formats.end(), cells), formats.end());
  EXPECT_NE(std::find(formats.begin(), formats.end(), rtf), formats.end());
  // A later addition on its own replaces everything.
  Clipboard()->SetAsText(u"تنها");
  EXPECT_FALSE(Clipboard()->HasFormat(Word(cells)));
  EXPECT_TRUE(Clipboard()->AsBytes(Word(cells)).empty());
}

TEST(Clipboard, BitmapsRoundTripAsBitmapAndDib) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(20, 10);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect(0, 0, 10, 10));
  bmp.Canvas()->Brush()->SetColor(clBlue);
  bmp.Canvas()->FillRect(TRect(10, 0, 20, 10));
  Clipboard()->Assign(&bmp);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 10));
  TBitmap back;
  back.Assign(Clipboard());
  ASSERT_EQ(back.Width(), 20);
  ASSERT_EQ(back.Height(), 10);
  EXPECT_EQ(back.Canvas()->Pixels(3, 3), clRed);
  EXPECT_EQ(back.Canvas()->Pixels(15, 8), clBlue);
  // The DIB: a 40-byte header, 32 bits, bottom-up rows.
  std::vector<Byte> dib = Clipboard()->AsBytes(CF_DIB);
  ASSERT_GE(dib.size(), 40u + 20 * 10 * 4);
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 20);
  EXPECT_EQ(h.biHeight, 10);
  EXPECT_EQ(h.biBitCount, 32);
  // A DIB put there reads back as a bitmap (top-left pixel is the last row stored).
  dib[40 + 9 * 80 + 0] = 0x00;  // blue
  dib[40 + 9 * 80 + 1] = 0xFF;  // green
  dib[40 + 9 * 80 + 2] = 0x00;  // red
  Clipboard()->SetAsBytes(CF_DIB, dib);
  TBitmap fromDib;
  fromDib.Assign(Clipboard());
  EXPECT_EQ(fromDib.Canvas()->Pixels(0, 0), clLime);
  EXPECT_EQ(fromDib.Canvas()->Pixels(3, 3), clRed);
  // A DIB that claims more rows than it holds is refused, not read past its end.
  BITMAPINFOHEADER lying = h;
  lying.biHeight = 100000;
  std::vector<Byte> shortDib(sizeof lying + 16);
  std::memcpy(shortDib.data(), &lying, sizeof lying);
  EXPECT_THROW(Clipboard()->SetAsBytes(CF_DIB, shortDib), Exception);
}

TEST(Clipboard, MetafilesTravelWithAPictureForOthers) {
  TMetafile mf;
  mf.SetWidth(40);
  mf.SetHeight(30);
  {
    TMetafileCanvas canvas(&mf, nullptr);
    canvas.Brush()->SetColor(clGreen);
    canvas.FillRect(TRect(0, 0, 40, 30));
  }
  ASSERT_FALSE(mf.Empty());
  Clipboard()->Assign(&mf);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));  // the picture others see
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
  TMetafile back;
  back.Assign(Clipboard());
  ASSERT_FALSE(back.Empty());
  EXPECT_EQ(back.Width(), mf.Width());
  TBitmap drawn;
  drawn.Assign(&back);
  EXPECT_EQ(drawn.Canvas()->Pixels(20, 15), clGreen);
  // A picture holder takes the metafile too.
  TPicture picture;
  picture.Assign(Clipboard());
  EXPECT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
}

TEST(Clipboard, TheCallsKeepTheirRules) {
  // Not open: nothing goes in or out.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  // Open by one window: another cannot open it.
  HWND a = reinterpret_cast<HWND>(uintptr_t(0x10));
  HWND b = reinterpret_cast<HWND>(uintptr_t(0x20));
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  EXPECT_TRUE(EmptyClipboard());
  // Handed over, the block is the clipboard's: it is freed there.
  auto* p = static_cast<char16_t*>(GlobalLock(mem));
  p[0] = u'ی';
  p[1] = 0;
  GlobalUnlock(mem);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), mem);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  // A handle that is no block is refused.
  EXPECT_EQ(SetClipboardData(RegisterClipboardFormat(u"x"), reinterpret_cast<HANDLE>(uintptr_t(0x1234))), nullptr);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(uintptr_t(0x1234))), nullptr);
  HANDLE text = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(text)))[0], u'ی');
  GlobalUnlock(static_cast<HGLOBAL>(text));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  EXPECT_EQ(Clipboard()->AsText(), u"ی");
}

TEST(Clipboard, GlobalBlocksAreCheckedBeforeUse) {
  HGLOBAL mem = GlobalAlloc(GHND, 10);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalSize(mem), 10u);
  auto* p = static_cast<Byte*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[9], 0);
  EXPECT_EQ(GlobalReAlloc(mem, 20, GMEM_MOVEABLE), nullptr);  // locked
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GlobalReAlloc(mem, 20, GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), 20u);
  EXPECT_EQ(GlobalFree(mem), nullptr);
  // Freed or made up: null, 0, and no memory touched.
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalFree(mem), mem);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
  EXPECT_NE(GlobalLock(empty), nullptr);  // an empty block still has an address
  GlobalUnlock(empty);
  GlobalFree(empty);
}

}  // namespace
