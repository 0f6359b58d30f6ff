// A tab inside a multi-line cell travels through the grid's own text format (file, stream, a
// grid's cells assigned to another) and comes back a tab; files written before keep reading.
#include <functional>

#include "grid/core/exchange/GridTextFiles.h"
#include "platform/classes/Streams.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

String TabsFile(const char* Name) { return UTF8Decode(TestSupport::OutputPath(Name).string()); }

// Carries the source's cells into the destination one way.
using TCarry = std::function<void(TRavUvuzovOvaz* Src, TRavUvuzovOvaz* Dst)>;

struct TCarryCase {
  const char* Name;
  TCarry Carry;
};

}  // namespace

TEST(CellTabs, ATabInAMultiLineCellComesBackATab) {
  const TCarryCase ways[] = {
      {"unicode file",
       [](TRavUvuzovOvaz* s, TRavUvuzovOvaz* d) {
         SaveToFile(s, TabsFile("tabs-unicode.txt"), true);
         LoadFromFile(d, TabsFile("tabs-unicode.txt"));
       }},
      {"ansi file",
       [](TRavUvuzovOvaz* s, TRavUvuzovOvaz* d) {
         SaveToFile(s, TabsFile("tabs-ansi.txt"), false);
         LoadFromFile(d, TabsFile("tabs-ansi.txt"));
       }},
      {"stream",
       [](TRavUvuzovOvaz* s, TRavUvuzovOvaz* d) {
         TMemoryStream m;
         SaveToStream(s, &m);
         m.SetPosition(0);
         LoadFromStream(d, &m);
       }},
      {"assigned cells", [](TRavUvuzovOvaz* s, TRavUvuzovOvaz* d) { d->AssignCells(s); }},
  };
  const String texts[] = {
      u"نام\tمقدار\r\nقلم\tدو",  // tabs on both lines
      u"\tاول\r\n",              // a tab first, a break last
      u"الف\t\r\nب",             // a tab just before the break
      u"الف\r\n\tب",             // a tab just after it
  };
  for (const TCarryCase& w : ways) {
    for (const String& t : texts) {
      SCOPED_TRACE(std::string(w.Name) + ": " + U8(t));
      TGrid src(3, 2), dst(3, 2);
      for (TRavUvuzovOvaz* g : {src.G, dst.G}) {
        g->SetSaveFixedCells(true);
        g->SetMultilinecells(true);
      }
      src.G->SetCells(1, 1, t);
      w.Carry(src.G, dst.G);
      EXPECT_EQ(U8(dst.G->GridCells(1, 1)), U8(t));
    }
  }
}

// Files written before: every break is the pair 9 8, so they read as they did.
TEST(CellTabs, EarlierFilesReadAsBefore) {
  struct TCase {
    const char* Name;
    std::string Line;  // a cell line as an earlier writer put it
    String Loaded;
  } cases[] = {
      {"CR LF", "1,1,a\t\bb", u"a\r\nb"},
      {"two lines and a zero", "1,1,a\t\bb\x01\t\bc", String(u"a\r\nb") + Char(0) + u"\r\nc"},
      {"a tab without breaks", "1,1,a\tb", u"a\tb"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const String file = TabsFile("tabs-earlier.txt");
    TMemoryStream m;
    const std::string bytes = "3,2\r\n" + c.Line + "\r\n";
    m.WriteBuffer(bytes.data(), Int64(bytes.size()));
    m.SaveToFile(file);
    TGrid g(3, 2);
    g.G->SetSaveFixedCells(true);
    g.G->SetMultilinecells(true);
    LoadFromFile(g.G, file);
    EXPECT_EQ(g.G->GridCells(1, 1), c.Loaded);
  }
}
