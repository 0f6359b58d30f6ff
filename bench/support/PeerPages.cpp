/*
 * Walks prepared pages and rewrites their memos, lines and pictures as plain records in points for
 * the Qt PDF peer. PeerPagesOf runs one converter over the whole document. For each page the
 * converter stores the margins as an offset, visits the direct children of the page's bands and
 * appends the finished list to the document. Fonts and pictures are registered with the peer when
 * first met and referred to by index afterwards, and the converter's two maps carry those indexes
 * from page to page.
 */
#include "bench/support/PeerPages.h"

#include <map>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportPages.h"

using namespace FrxAlign;

namespace {

// Layout pixels are 96 to the inch and points 72, so the factor is 72 / 96 = 0.75.
constexpr double PointsPerPixel = 0.75;

// A COLORREF keeps red in its lowest byte, while the result has it in the third: 0x8F5F1F comes
// out as 0x1F5F8F.
uint32_t Rgb(TColor C) {
  const COLORREF c = ColorToRGB(C);
  return (uint32_t(c & 0xFF) << 16) | (uint32_t(c) & 0xFF00) | ((uint32_t(c) >> 16) & 0xFF);
}

class TConverter {
 public:
  explicit TConverter(TQtPdfPeer& Peer) : FPeer(Peer) {}

  void Page(TfrxReportPage* Page, TPeerDocument& Doc) {
    // Component positions do not include the margins, so Place adds these offsets, in pixels,
    // before scaling to points. They must be set before the page's first Object call.
    FOffsetX = Page->LeftMargin() * fr01cm;
    FOffsetY = Page->TopMargin() * fr01cm;
    std::vector<TPdfPeerObject> objects;
    for (Integer i = 0; i < Page->Objects()->Count(); ++i) {
      TfrxComponent* band = Page->Objects()->Items(i);
      for (Integer k = 0; k < band->Objects()->Count(); ++k) Object(band->Objects()->Items(k), objects, Doc);
    }
    Doc.Pages.push_back(std::move(objects));
  }

 private:
  void Place(TfrxComponent* C, TPdfPeerObject& O) const {
    O.X = double((C->AbsLeft() + FOffsetX) * PointsPerPixel);
    O.Y = double((C->AbsTop() + FOffsetY) * PointsPerPixel);
    O.W = double(C->Width() * PointsPerPixel);
    O.H = double(C->Height() * PointsPerPixel);
  }

  // A component that is neither memo, line nor picture, or a picture without pixels, returns
  // before the push. Doc.Objects therefore equals the number of records stored.
  void Object(TfrxComponent* C, std::vector<TPdfPeerObject>& Out, TPeerDocument& Doc) {
    TPdfPeerObject o;
    Place(C, o);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(C)) {
      Memo(memo, o);
      if (!o.Text.empty()) ++Doc.Texts;
    } else if (auto* line = dynamic_cast<TfrxCustomLineView*>(C)) {
      o.Kind = TPdfPeerObject::Line;
      o.FrameColor = Rgb(line->Frame()->Color());
      o.FrameWidth = double(line->Frame()->Width() * PointsPerPixel);
    } else if (auto* pic = dynamic_cast<TfrxPictureView*>(C)) {
      o.Kind = TPdfPeerObject::Picture;
      o.PictureIndex = Picture(pic);
      if (o.PictureIndex < 0) return;
    } else {
      return;
    }
    Out.push_back(std::move(o));
    ++Doc.Objects;
  }

  void Memo(TfrxCustomMemoView* M, TPdfPeerObject& O) {
    O.Kind = TPdfPeerObject::Box;
    O.Filled = M->Color() != clNone;
    if (O.Filled) O.FillColor = Rgb(M->Color());
    // Trailing line breaks could be laid out as empty lines and shift text aligned to the middle
    // or bottom. A text of nothing but breaks ends up empty and is not counted in Doc.Texts.
    String text = M->Text();
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    O.Text = text;
    O.GapX = double(M->GapX() * PointsPerPixel);
    O.GapY = double(M->GapY() * PointsPerPixel);
    O.Bold = M->Font()->Style().Contains(fsBold);
    O.Font = Font(M->Font()->Name(), O.Bold);
    O.PointSize = M->Font()->Size();
    O.TextColor = Rgb(M->Font()->Color());
    switch (M->HAlign()) {
      case haLeft: O.HAlign = TPdfPeerObject::Left; break;
      case haRight: O.HAlign = TPdfPeerObject::Right; break;
      case haCenter: O.HAlign = TPdfPeerObject::Center; break;
      default: O.HAlign = TPdfPeerObject::Justify; break;
    }
    O.VAlign = M->VAlign() == vaTop ? TPdfPeerObject::Top
               : M->VAlign() == vaBottom ? TPdfPeerObject::Bottom
                                         : TPdfPeerObject::Middle;
    O.RightToLeft = M->RTLReading();
    O.WordWrap = M->WordWrap();
    const TfrxFrameTypes sides = M->Frame()->Typ();
    O.FrameLeft = sides.Contains(ftLeft);
    O.FrameRight = sides.Contains(ftRight);
    O.FrameTop = sides.Contains(ftTop);
    O.FrameBottom = sides.Contains(ftBottom);
    O.FrameColor = Rgb(M->Frame()->Color());
    O.FrameWidth = double(M->Frame()->Width() * PointsPerPixel);
  }

  // The face's file (the one the text engine picks for the name), handed to the peer once.
  int Font(const String& Face, bool Bold) {
    // Bold and regular can come from different files, so each has its own key, such as "Tahoma|b"
    // and "Tahoma|r".
    const String key = Face + (Bold ? u"|b" : u"|r");
    auto it = FFonts.find(key);
    if (it != FFonts.end()) return it->second;
    TFontDesc desc;
    desc.FaceName = Face;
    desc.Weight = Bold ? FW_BOLD : FW_NORMAL;
    const TTextFont* f = SelectTextFont(desc);
    int index = f ? FPeer.AddFont(UTF8Encode(f->FileName())) : -1;
    // When no font is found or the peer returns a negative index, index 0 stands in. That fallback
    // is cached too, so the search is not repeated for the same face.
    if (index < 0) index = 0;
    FFonts[key] = index;
    return index;
  }

  // The picture's pixels on white, handed to the peer once per distinct picture (the pages
  // repeat the header's logo, which Qt then embeds once, as the export does).
  int Picture(TfrxPictureView* P) {
    TGraphic* g = P->Picture()->Graphic();
    if (!g || g->Width() <= 0 || g->Height() <= 0) return -1;
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(g->Width(), g->Height());
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(0, 0, g->Width(), g->Height()));
    bmp.Canvas()->Draw(0, 0, g);
    std::string pixels;
    for (Integer y = 0; y < bmp.Height(); ++y)
      pixels.append(static_cast<const char*>(bmp.ScanLine(y)), size_t(bmp.Width()) * 4);
    // The fourth byte of each pixel is alpha. It is made opaque before the lookup, so that
    // whatever the drawing left there cannot make equal pictures look different.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = char(0xFF);
    auto it = FPictures.find(pixels);
    if (it != FPictures.end()) return it->second;
    // The peer has to get the pointer before the string is moved into the map as its key.
    const int index =
        FPeer.AddPicture(reinterpret_cast<const uint32_t*>(pixels.data()), int(bmp.Width()), int(bmp.Height()));
    FPictures.emplace(std::move(pixels), index);
    return index;
  }

  // The cached indexes belong to this peer, so a converter must not be reused for another one, and
  // the peer must outlive it.
  TQtPdfPeer& FPeer;
  Extended FOffsetX = 0, FOffsetY = 0;
  std::map<String, int> FFonts;
  std::map<std::string, int> FPictures;
};

}  // namespace

TPeerDocument PeerPagesOf(TfrxPreviewPages* Pages, TQtPdfPeer& Peer) {
  TPeerDocument doc;
  TConverter conv(Peer);
  for (Integer i = 0; i < Pages->Count(); ++i) {
    TfrxReportPage* page = Pages->GetPage(i);
    if (i == 0) {
      // Paper sizes are in millimetres: a width of 210 gives 210 * 72 / 25.4 = 595.3 points. Later
      // pages of another size leave the document's size as it is.
      doc.PageWidth = double(page->PaperWidth() * 72 / 25.4);
      doc.PageHeight = double(page->PaperHeight() * 72 / 25.4);
    }
    conv.Page(page, doc);
  }
  return doc;
}
