// The main window's smallest size: there, its panels and the boxes on them still sit side by
// side without covering each other, and the item grid still shows rows between its header and
// its totals.
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Gdi.h"
#include "platform/ui/standard/MemoControl.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

class MinimumSizeTest : public WindowTestBase {};

// The pairs of visible controls on Parent that cover each other, and those that leave it.
std::vector<std::string> Clashes(TWinControl* Parent) {
  std::vector<std::string> out;
  const Integer n = Parent->ControlCount();
  for (Integer i = 0; i < n; ++i) {
    TControl* a = Parent->Controls(i);
    if (!a->Visible()) continue;
    const TRect ra = a->BoundsRect();
    if (ra.Left < 0 || ra.Right > Parent->ClientWidth()) out.push_back(ToUtf8(a->Name()) + " leaves its panel");
    for (Integer j = i + 1; j < n; ++j) {
      TControl* b = Parent->Controls(j);
      if (!b->Visible()) continue;
      TRect rb = b->BoundsRect(), both;
      if (IntersectRect(&both, &ra, &rb)) out.push_back(ToUtf8(a->Name()) + " covers " + ToUtf8(b->Name()));
    }
  }
  return out;
}

TEST_F(MinimumSizeTest, NothingOverlapsAtTheSmallestSize) {
  TessorStartupArgument.clear();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  ShowAndActivate(w.get());
  const Integer frameW = w->Width() - w->ClientWidth(), frameH = w->Height() - w->ClientHeight();
  ASSERT_GT(w->Constraints()->MinWidth(), 0);
  ASSERT_GT(w->Constraints()->MinHeight(), 0);
  w->SetClientWidth(w->Constraints()->MinWidth() - frameW);
  w->SetClientHeight(w->Constraints()->MinHeight() - frameH);
  Pump();
  for (const char16_t* panel : {u"pnlHead", u"pnlSummary"}) {
    auto* p = dynamic_cast<TWinControl*>(w->FindComponent(panel));
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(ToUtf8(panel));
    EXPECT_EQ(Clashes(p), std::vector<std::string>());
  }
  // The grid keeps room for its header, two item rows and the totals row.
  EXPECT_GE(w->Gride1->ClientHeight(), 4 * w->Gride1->DefaultRowHeight());
  // The minimum is where the totals box and the remarks nearly meet: any narrower and they
  // would cover each other.
  auto* sum = dynamic_cast<TControl*>(w->FindComponent(u"grpSamAll"));
  ASSERT_NE(sum, nullptr);
  EXPECT_LE(w->memNote->Left() - sum->BoundsRect().Right, 8);
}

}  // namespace
