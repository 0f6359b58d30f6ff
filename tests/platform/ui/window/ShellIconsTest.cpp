#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/ShellIcons.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Pixels of icon Index of List that are not fully transparent.
Integer Opaque(HIMAGELIST List, Integer Index) {
  Integer w = 0, h = 0;
  ImageList_GetIconSize(List, &w, &h);
  TBitmap bmp(w, h);
  bmp.Canvas()->Brush()->SetColor(clFuchsia);
  bmp.Canvas()->FillRect(TRect(0, 0, w, h));
  ImageList_Draw(List, Index, bmp.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
  Integer n = 0;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) n += bmp.Canvas()->Pixels(x, y) != clFuchsia;
  return n;
}

}  // namespace

TEST(ShellIcons, SystemListsAndIconsByTypeFolderOrFile) {
  SHFILEINFO info;
  auto small = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"", 0, &info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  auto large = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"", 0, &info, SHGFI_SYSICONINDEX));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  Integer w = 0, h = 0;
  ImageList_GetIconSize(small, &w, &h);
  EXPECT_EQ(TSize(w, h), TSize(16, 16));
  ImageList_GetIconSize(large, &w, &h);
  EXPECT_EQ(TSize(w, h), TSize(32, 32));
  EXPECT_EQ(SHGetFileInfo(u"x.txt", 0, &info, 0), 0u);  // only the icon index is answered

  auto index = [&](const String& Path, DWORD Attributes, UINT Flags) {
    SHFILEINFO i;
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SHGetFileInfo(Path, Attributes, &i, SHGFI_SYSICONINDEX | Flags)),
              Flags & SHGFI_SMALLICON ? small : large);
    return i.iIcon;
  };
  const UINT byType = SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON;
  // One icon per type: two names of a type share it, another type or a folder has its own.
  const Integer pdf = index(u"report.pdf", 0, byType);
  EXPECT_EQ(index(u"C:/nowhere/other.PDF", 0, byType), pdf);
  const Integer folder = index(u"any", FILE_ATTRIBUTE_DIRECTORY, byType);
  EXPECT_NE(folder, pdf);
  EXPECT_NE(index(u"notes.txt", 0, byType), pdf);
  // On disk: a folder that exists takes the folder icon.
  TestSupport::TempDir dir;
  EXPECT_EQ(index(FromUtf8(dir.path().string()), 0, SHGFI_SMALLICON), folder);
  EXPECT_GT(Opaque(small, folder), 20);
  EXPECT_GT(Opaque(large, index(u"report.pdf", 0, SHGFI_USEFILEATTRIBUTES)), 50);
}
