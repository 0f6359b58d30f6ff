/*
 * Wraps paths in invisible Unicode isolates so that they keep their left-to-right order inside
 * right-to-left captions and lists, and takes the marks off again.
 */
#include "app/FileNameCaptions.h"

#include "platform/classes/Lists.h"
#include "platform/rtl/Files.h"

namespace {
constexpr Char LeftToRightIsolate = u'\u2066';
constexpr Char PopDirectionalIsolate = u'\u2069';
}  // namespace

String LeftToRightPath(const String& Path) {
  if (Path.empty()) return Path;
  return LeftToRightIsolate + Path + PopDirectionalIsolate;
}

String PathFromLeftToRight(const String& Text) {
  // The size test keeps front() and back() off an empty string; text lacking either mark comes
  // back unchanged.
  if (Text.size() >= 2 && Text.front() == LeftToRightIsolate && Text.back() == PopDirectionalIsolate)
    return Text.substr(1, Text.size() - 2);
  return Text;
}

String TessorWindowCaption(const String& FileName) {
  const String title = u"تسور";
  return FileName.empty() ? title : title + u" - " + LeftToRightPath(FileName);
}

String TessorRibbonCaption(const String& FileName) {
  const String title = u"نرم افزاری کوروین - تسور";
  const String name = ExtractFileName(FileName);
  return name.empty() ? title : title + u" - " + LeftToRightPath(name);
}

void ShowRecentFiles(TStrings* Shown, TStrings* Files) {
  // Shown and Files must be different lists, since Clear would empty the source before it is
  // copied.
  TStringsUpdateGuard update(Shown);
  Shown->Clear();
  for (Integer i = 0; i < Files->Count(); ++i) Shown->Add(LeftToRightPath(Files->Strings(i)));
}
