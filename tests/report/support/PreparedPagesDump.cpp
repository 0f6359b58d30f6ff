/*
 * Writes the pages a report has prepared as indented XML text in UTF-8. The page loop hands each
 * top-level object to a recursive writer, which appends to one shared string and goes down through
 * the child objects with a deeper indent. Coordinates are rounded and text is escaped on the way,
 * so tiny numeric noise does not show and the markup stays well separated from the content.
 */
#include "tests/report/support/PreparedPagesDump.h"

#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/XmlSerializer.h"

namespace {

// Two decimals are enough to tell positions apart and keep the dumps readable.
String Num(Extended V) { return frxFloatToXMLText(std::nearbyint(V * 100) / 100); }

String Escape(const String& S) {
  String r;
  for (Char c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"': r += u"&quot;"; break;
      // The carriage return is dropped and the line feed alone becomes the mark, so a CR LF pair
      // gives one "|" and not two.
      case u'\r': break;
      case u'\n': r += u"|"; break;
      default: r += c;
    }
  }
  return r;
}

String TextOf(TfrxComponent* Obj) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  if (!memo) return String();
  // Trailing line ends are cut as whole CR LF pairs, so "A" followed by two of them dumps as A.
  // The size check keeps the subtraction from wrapping on text shorter than two characters.
  String text = memo->Text();
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

void DumpObject(String& Out, TfrxComponent* Obj, const String& Indent, TDumpOptions Options) {
  Out += Indent + u"<" + Obj->ClassName() + u" name=\"" + Obj->Name() + u"\" l=\"" + Num(Obj->Left()) +
         u"\" t=\"" + Num(Obj->Top()) + u"\" w=\"" + Num(Obj->Width()) + u"\" h=\"" + Num(Obj->Height()) +
         u"\"";
  if (Options.Colors)
    if (auto* view = dynamic_cast<TfrxView*>(Obj))
      if (view->Color() != clNone) Out += u" color=\"" + IntToHex(Integer(view->Color()), 6) + u"\"";
  if (Options.Pictures)
    if (auto* pic = dynamic_cast<TfrxPictureView*>(Obj))
      Out += u" picture=\"" + IntToStr(pic->ImageIndex()) + u"\"";
  const String text = TextOf(Obj);
  TListOf<TfrxComponent>* children = Obj->Objects();
  if (children->Count() == 0) {
    // A leaf closes on its own line: as an empty element without text, else with the escaped text
    // between its tags.
    Out += text.empty() ? String(u"/>\n") : u">" + Escape(text) + u"</" + Obj->ClassName() + u">\n";
    return;
  }
  Out += u">\n";
  // Children are written in list order, so a changed order shows as a difference.
  for (Integer i = 0; i < children->Count(); ++i) DumpObject(Out, children->Items(i), Indent + u"  ", Options);
  Out += Indent + u"</" + Obj->ClassName() + u">\n";
}

}  // namespace

std::string DumpPreparedPages(TfrxReport* Report, TDumpOptions Options) {
  TfrxCustomPreviewPages* pages = Report->PreviewPages();
  String out = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedpages>\n";
  for (Integer i = 0; i < pages->Count(); ++i) {
    out += u"  <page n=\"" + IntToStr(i + 1) + u"\">\n";
    // A null page still gets its numbered, empty element, so its absence shows in the dump.
    if (TfrxReportPage* page = pages->GetPage(i))
      for (Integer k = 0; k < page->Objects()->Count(); ++k)
        DumpObject(out, page->Objects()->Items(k), u"    ", Options);
    out += u"  </page>\n";
  }
  out += u"</preparedpages>\n";
  return UTF8Encode(out);
}
