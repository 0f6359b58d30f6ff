// A report document holding a hostile picture (a PNG of bit depth 0 with a colour key, an RLE
// bitmap or a JPEG that declare far more pixels than their data holds) loads without that
// picture and with an error that says why, never a crash or a huge allocation.
#include <gtest/gtest.h>

#include <regex>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

namespace {

std::string PictureFixture(const std::string& Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/" + Name));
}

std::string Hex(const std::string& Bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string Le32(size_t V) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((V >> (8 * i)) & 0xFF);
  return s;
}

// The stored form of a picture property: the "Data" binary value holding the class name and
// the graphic's own data.
std::string PropData(const std::string& Class, const std::string& Data) {
  const std::string payload = char(Class.size()) + Class + Data;
  return Hex(std::string("\x04") + "Data" + "\x0A" + Le32(payload.size()) + payload);
}

// A report document of one page with a picture view, its picture replaced by Prop.
std::string DocumentWith(const std::string& Prop) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new TfrxPictureView(page);
  view->SetName(u"Picture1");
  view->SetBounds(10, 10, 50, 50);
  TBitmap b(3, 3);
  view->Picture()->Assign(&b);
  TMemoryStream ms;
  report.SaveToStream(&ms);
  const std::string xml = ModelFixtures::BytesOf(ms);
  const std::regex data("Picture\\.PropData=\"[0-9A-F]*\"");
  EXPECT_TRUE(std::regex_search(xml, data));
  return std::regex_replace(xml, data, "Picture.PropData=\"" + Prop + "\"");
}

}  // namespace

TEST(BadPicture, HostilePicturesInADocumentGiveALoadError) {
  EnsureModelUnits();
  std::string depth0 = PictureFixture("trns.png");
  depth0[24] = 0;  // bit depth 0 with a colour key
  const std::string jpeg = PictureFixture("sparse.jpg");
  const struct {
    const char* Name;
    std::string Prop;
  } cases[] = {
      {"png of depth 0", PropData("TPngImage", depth0)},
      {"sparse rle bitmap", PropData("TBitmap", Le32(PictureFixture("rle-sparse.bmp").size()) +
                                                    PictureFixture("rle-sparse.bmp"))},
      {"sparse jpeg", PropData("TJPEGImage", Le32(jpeg.size()) + jpeg)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string xml = DocumentWith(c.Prop);
    TfrxReport read(nullptr);
    auto s = ModelFixtures::StreamOf(xml);
    read.LoadFromStream(s.get());
    ASSERT_GT(read.Errors()->Count(), 0);
    EXPECT_NE(read.Errors()->Text().find(u"معتبر نیست"), String::npos) << UTF8Encode(read.Errors()->Text());
    if (auto* view = dynamic_cast<TfrxPictureView*>(read.FindObject(u"Picture1"))) {
      TGraphic* g = view->Picture()->Graphic();
      EXPECT_TRUE(!g || g->Empty() || Int64(g->Width()) * g->Height() <= 9);
    }
  }
}
