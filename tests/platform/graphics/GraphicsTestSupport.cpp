/*
 * Sets up the application, units, pictures and memory DCs that graphics tests draw on and inspect.
 * EnsureGraphics starts the GUI application before the class and graphics units, and TMemDC calls
 * EnsureApp itself, so it needs no earlier setup. Results come back as pixels, stream bytes or
 * metafile records.
 */
#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <QGuiApplication>
#include <cstdio>

#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/internal/DcQt.h"
#include "tests/support/TestSupport.h"

namespace GraphicsTestSupport {

// QGuiApplication keeps references to argc and argv, so they are static and outlive this call. An
// application that already exists is kept.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

void EnsureGraphics() {
  EnsureApp();
  InitClassesUnit();
  InitGraphicsUnit();
}

String Fixture(const std::string& Name) {
  return FromUtf8(TestSupport::SourcePath("tests/platform/graphics/fixtures/" + Name).string());
}

std::string RunCommand(const std::string& Command) {
  std::string out;
  if (FILE* p = popen(Command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
    // The exit status is dropped and only stdout is read, so a caller that wants stderr adds 2>&1
    // to the command.
    pclose(p);
  }
  return out;
}

void Save(const QImage& Img, const std::string& Name) {
  Img.save(QString::fromStdString(TestSupport::OutputPath("graphics/" + Name).string()));
}

std::string Bytes(TGraphic& G) {
  TMemoryStream ms;
  G.SaveToStream(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), size_t(ms.Size()));
}

std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(C);
  b->Canvas()->FillRect(Rect(0, 0, W, H));
  return b;
}

std::vector<TEnhMetaRecord> RecordsOf(HENHMETAFILE Mf) {
  std::vector<TEnhMetaRecord> out;
  EnumEnhMetaFile(nullptr, Mf, [&](const TEnhMetaRecord& R) {
    out.push_back(R);
    return true;
  }, nullptr);
  return out;
}

TMemDC::TMemDC(Integer W, Integer H, Integer Bits) {
  EnsureApp();
  DC = CreateCompatibleDC(nullptr);
  Bitmap = Bits == 1 ? CreateBitmap(W, H, 1, 1, nullptr) : CreateCompatibleBitmap(nullptr, W, H);
  Old = SelectObject(DC, Bitmap);
  TRect r(0, 0, W, H);
  FillRect(DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TMemDC::~TMemDC() {
  // A bitmap must not be deleted while a DC has it selected, so the old object goes back first.
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(Bitmap);
}

QImage& TMemDC::Image() { return *BitmapImage(Bitmap); }

COLORREF TMemDC::At(int x, int y) {
  QRgb c = Image().pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

QRect TMemDC::Ink() {
  // Stays null when the whole image is white. Inked pixels (2,3) and (5,3) give a rectangle 4 wide
  // and 1 high.
  QRect r;
  for (int y = 0; y < Image().height(); ++y)
    for (int x = 0; x < Image().width(); ++x)
      if ((Image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace GraphicsTestSupport
