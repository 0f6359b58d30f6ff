// The HTML export's navigation page (a small form in the top frame that moves the main frame
// from page to page) and the frameset file that holds both frames.
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/export/HtmlExport.h"
#include "report/export/HtmlPageWriter.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

namespace {

// The text is converted before it is measured, so the length passed on counts bytes and not
// characters; a Persian letter, for example, takes two bytes in UTF-8. The bytes match the charset
// that the built-in pages declare in their heads.
void WriteUtf8(TStream* Stream, const String& Text) {
  const std::string bytes = ToUtf8(Text);
  Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

// Only Label is escaped. Name and Handler go into the markup as they are, so they must be literals
// without double quotes. Name must also match the button names that the page's UpdateNav function
// enables and disables.
String NavButton(const char16_t* Name, const char16_t* Handler, const String& Label) {
  return String(u"<td width=\"60\" align=\"center\"><input type=\"button\" name=\"") + Name +
         u"\" class=\"nav\" value=\"" + EscapeHTMLAttribute(Label) + u"\" onclick=\"" + Handler +
         u"\"></td>\r\n";
}

}  // namespace

// Cuts the first occurrence of ReportPath out of the report's file name and percent-encodes what
// is left. With ReportPath "/reports/" the file "/reports/sales.fr3" becomes "sales%2Efr3".
// Without a report the result is empty, and a name that does not contain the path is kept whole.
String TfrxHTMLExport::NavReportName() const {
  String name = Report() ? Report()->FileName() : String();
  if (!ReportPath.empty()) {
    const size_t at = name.find(ReportPath);
    if (at != String::npos) name.erase(at, ReportPath.size());
  }
  return URLEncodeText(name);
}

// Builds the whole page as one string. Its script keeps the page count, report name and file
// prefix in this frame, but the current page number lives in the parent as frCurPage, which
// WriteFrameset declares. The page therefore works only inside that frameset.
String TfrxHTMLExport::NavigatorText() {
  // When all files share one folder, page names carry the base name: for base name "sales", page 3
  // is "sales.3.html". Otherwise the prefix is empty and the page is "3.html".
  const String prefix = FPicsInSameFolder ? BaseName() + u"." : String();
  // The default request joins frRepName into a query string, which works because NavReportName has
  // already percent-encoded it. A RefreshLink replaces the whole request.
  const String refresh =
      RefreshLink.empty()
          ? String(u"parent.location = \"result?report=\" + frRepName + \"&multipage=\" + frMultipage;")
          : u"parent.location = " + JSStringText(RefreshLink) + u";";
  // Focus moves to the main frame first because some browsers print the frame that has the focus,
  // which would be this navigation bar.
  const String print = PrintLink.empty() ? String(u"parent.mainFrame.focus(); parent.mainFrame.print();")
                                         : u"parent.location = " + JSStringText(PrintLink) + u";";
  TfrxResources* res = ResourceTable();
  String s;
  s += u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
  s += u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
  s += String(HTMLGeneratorMeta) + u"\r\n";
  s += u"<title></title>\r\n";
  s += u"<style type=\"text/css\"><!--\r\n";
  const String Faces = CSSFontFamilyText(u"Tahoma");
  s += u"body { font-family: " + Faces + u"; font-size: 8px; font-weight: bold; font-style: normal; "
       u"text-align: center; vertical-align: middle; }\r\n";
  s += u"input {text-align: center}\r\n";
  s += u".nav { font : 9pt " + Faces + u"; color : #283e66; font-weight : bold; text-decoration : none;}\r\n";
  s += u"--></style>\r\n";
  s += u"<script language=\"javascript\" type=\"text/javascript\"><!--\r\n";
  // FCurrentPage serves as the page count here, so it must already hold the number of the last
  // page when this text is built.
  s += u"  var frPgCnt = " + IntToStr(FCurrentPage) + u";\r\n";
  s += u"  var frRepName = " + JSStringText(NavReportName()) + u";\r\n";
  s += String(u"  var frMultipage = ") + (FMultipage ? u"1" : u"0") + u";\r\n";
  s += u"  var frPrefix = " + JSStringText(prefix) + u";\r\n";
  // DoPage parses its argument because the edit box hands over text: a stored "2" would make the
  // Next button compute "21" instead of 3. Input that is not a number, is out of range or names
  // the current page only puts the current number back. The anchor form must match the PageN
  // anchors that the page writer emits.
  s += u"  function DoPage(PgN) {\r\n"
       u"    PgN = parseInt(PgN, 10);\r\n"
       u"    if ((PgN > 0) && (PgN <= frPgCnt) && (PgN != parent.frCurPage)) {\r\n"
       u"      if (frMultipage > 0) parent.mainFrame.location = frPrefix + PgN + \".html\";\r\n"
       u"      else parent.mainFrame.location = frPrefix + \"main.html#PageN\" + PgN;\r\n"
       u"      UpdateNav(PgN);\r\n"
       u"    } else document.PgForm.PgEdit.value = parent.frCurPage;\r\n"
       u"  }\r\n"
       u"  function UpdateNav(PgN) {\r\n"
       u"    parent.frCurPage = PgN;\r\n"
       u"    document.PgForm.PgEdit.value = PgN;\r\n"
       u"    document.PgForm.bFirst.disabled = (PgN == 1);\r\n"
       u"    document.PgForm.bPrev.disabled = (PgN == 1);\r\n"
       u"    document.PgForm.bNext.disabled = (PgN == frPgCnt);\r\n"
       u"    document.PgForm.bLast.disabled = (PgN == frPgCnt);\r\n"
       u"  }\r\n";
  s += u"  function RefreshRep() { " + refresh + u" }\r\n";
  s += u"  function PrintRep() { " + print + u" }\r\n";
  s += u"--></script></head>\r\n";
  s += u"<body bgcolor=\"#DDDDDD\" text=\"#000000\" leftmargin=\"0\" topmargin=\"4\" "
       u"onload=\"UpdateNav(parent.frCurPage)\">\r\n";
  // Returning false keeps the Enter key from submitting the form, which would reload this frame.
  s += u"<form name=\"PgForm\" onsubmit=\"DoPage(document.forms[0].PgEdit.value); return false;\" action=\"\">\r\n";
  s += u"<table cellspacing=\"0\" cellpadding=\"0\" border=\"0\" align=\"left\" width=\"100%\">\r\n";
  s += u"<tr valign=\"middle\">\r\n";
  s += NavButton(u"bFirst", u"DoPage(1); return false;", res->Get(u"HTMLNavFirst"));
  s += NavButton(u"bPrev", u"DoPage(Math.max(parent.frCurPage - 1, 1)); return false;", res->Get(u"HTMLNavPrev"));
  // The value here is plain text, not an expression; the UpdateNav call in the body's onload
  // replaces it with the real page number.
  s += u"<td width=\"100\" align=\"center\"><input type=\"text\" class=\"nav\" name=\"PgEdit\" "
       u"value=\"parent.frCurPage\" size=\"4\"></td>\r\n";
  s += NavButton(u"bNext", u"DoPage(parent.frCurPage + 1); return false;", res->Get(u"HTMLNavNext"));
  s += NavButton(u"bLast", u"DoPage(frPgCnt); return false;", res->Get(u"HTMLNavLast"));
  s += u"<td width=\"20\">&nbsp;</td>\r\n";
  // Refresh and Print appear only when Server is set; the functions they call are written in
  // either case.
  if (Server) {
    s += NavButton(u"bRefresh", u"RefreshRep(); return false;", res->Get(u"HTMLNavRefresh"));
    s += NavButton(u"bPrint", u"PrintRep(); return false;", res->Get(u"HTMLNavPrint"));
  }
  s += u"<td align=\"right\">" + EscapeHTMLText(res->Get(u"HTMLNavTotal")) +
       u": <script language=\"javascript\" type=\"text/javascript\"> document.write(frPgCnt);</script></td>\r\n";
  s += u"<td width=\"10\">&nbsp;</td>\r\n";
  s += u"</tr></table></form></body></html>";
  return s;
}

// Creates nav.html either from the built-in text or from a template handler. Since both receive
// FCurrentPage as the page count, it has to run after the pages have been numbered.
void TfrxHTMLExport::WriteNavigator() {
  TStream* s = NewOutputFile(OutputFolderPrefix() + u"nav.html");
  if (!UseTemplates) {
    WriteUtf8(s, NavigatorText() + u"\r\n");
    return;
  }
  String text;
  // Without a handler the text stays empty, and the file, already created above, gets no content.
  if (OnGetNavTemplate)
    OnGetNavTemplate(NavReportName(), FMultipage, FPicsInSameFolder, BaseName() + u".", FCurrentPage,
                     text);
  WriteUtf8(s, text);
}

// The frameset takes the export's own file name, so it is the file a reader opens; the navigator
// and the pages are reached through the folder prefix.
void TfrxHTMLExport::WriteFrameset() {
  TStream* s = NewOutputFile(FileName());
  // Encoding the prefix turns blanks and quotes into percent escapes, so it can stand inside the
  // src attributes below; slashes stay as they are.
  const String folder = URLPathText(FrameFolderPrefix());
  if (UseTemplates) {
    String text;
    if (OnGetMainTemplate) OnGetMainTemplate(DocumentTitle(), folder, FMultipage, text);
    WriteUtf8(s, text);
    return;
  }
  String t;
  t += u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
       u"\"http://www.w3.org/TR/html4/frameset.dtd\">\r\n";
  t += u"<html><head>\r\n";
  t += u"<title>" + EscapeHTMLAttribute(DocumentTitle()) + u"</title>\r\n";
  t += u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n";
  // The start value 1 must agree with the page first loaded into mainFrame, because the navigator
  // reads it on loading to set its edit box and buttons.
  t += u"<script language=\"javascript\" type=\"text/javascript\"> var frCurPage = 1;</script></head>\r\n";
  t += u"<frameset rows=\"32,*\" cols=\"*\">\r\n";
  t += u"<frame name=\"topFrame\" src=\"" + folder + u"nav.html\" noresize scrolling=\"no\">\r\n";
  t += u"<frame name=\"mainFrame\" src=\"" + folder + (FMultipage ? u"1.html" : u"main.html") + u"\">\r\n";
  t += u"</frameset>\r\n";
  t += u"</html>\r\n";
  WriteUtf8(s, t);
}
