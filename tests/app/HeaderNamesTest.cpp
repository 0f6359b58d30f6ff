// The drop-down editors' headers, the grid's and the report's in one unit: names they share
// (the clipboard events, the button alignments' values) stay apart.
#include <gtest/gtest.h>

#include <type_traits>

#include "dropdown/edit/BandAppearances.h"
#include "dropdown/kinds/CalculatorDropDown.h"
#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "report/model/document/Views.h"

namespace {

TEST(HeaderNames, SharedNamesStayApart) {
  static_assert(!std::is_same_v<TClipboardEvent, DropDownEvents::TClipboardEvent>);
  static_assert(std::is_same_v<decltype(TAdvCustomDropDown::OnClipboardCopy), DropDownEvents::TClipboardEvent>);
  static_assert(std::is_same_v<decltype(TRavUvuzovOvaz::OnClipboardCopy), TClipboardEvent>);
  EXPECT_EQ(Integer(baRight), 2);  // the report's view alignment
  EXPECT_EQ(Integer(BandButtons::baRight), 1);
  // Both alignments keep their streamed value names.
  EXPECT_EQ(GetEnumName(TypeInfoOf<TButtonAlignment>(), Integer(BandButtons::baLeft)), u"baLeft");
  EXPECT_EQ(GetEnumName(TypeInfoOf<TfrxAlign>(), Integer(baLeft)), u"baLeft");
}

}  // namespace
