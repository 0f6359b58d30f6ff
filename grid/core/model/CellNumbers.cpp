// The grid's cell number value, its text in a number format, and its response to form scaling.
#include "drawing/GridNumbers.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/Grids.h"

double TRavUvuzovOvaz::CellToReal(Integer ACol, Integer ARow) {
  const String t = GetCellEx(ACol, ARow);
  if (t.empty()) return 0;
  String num;
  NumericTextToFloatText(t, num);
  double v = 0;
  Integer code = 0;
  Val(num, v, code);
  if (code != 0)
    throw EInvalidGridOperation(u"Error at position: " + IntToStr(code) + u" in Cell [" + IntToStr(ACol) + u", " +
                                IntToStr(ARow) + u"].");
  return v;
}

String TRavUvuzovOvaz::GetFormattedCell(Integer ACol, Integer ARow) {
  String s = Cells(ACol, ARow);
  if (!OnGetFloatFormat || TextNumberKind(s) == 2) return s;
  bool isFloat = true;
  String fmt = FloatFormat();
  OnGetFloatFormat(this, ACol, ARow, isFloat, fmt);
  if (!isFloat || fmt.empty()) return s;
  try {
    if (fmt.find(u'd') != String::npos) return Format(fmt, {Ints(ACol, ARow)});
    return Format(fmt, {static_cast<Extended>(Floats(ACol, ARow))});
  } catch (const Exception&) {
    return s;  // a format that does not fit shows the text as it is
  }
}

void TRavUvuzovOvaz::ChangeScale(Integer M, Integer D) {
  if (ComponentState().Contains(csDesigning) || M == D || D == 0) return;
  FixedFont()->SetSize(MulDiv(FixedFont()->Size(), M, D));
  ActiveCellFont()->SetSize(MulDiv(ActiveCellFont()->Size(), M, D));
}
