/*
 * Turns a plain sheet description into libxlsxwriter calls and saves the workbook to a file.
 * Formats are created first, because cells refer to them by index; then come row and column sizes,
 * merges, cells and page setup. The library gathers all this in memory objects owned by the
 * workbook, and the closing call writes the file and frees them.
 */
#include "bench/peers/XlsxWriterPeer.h"

#include <xlsxwriter.h>

bool XlsxWriterWrite(const TXlsxPeerSheet& Sheet, const std::string& File, std::string& Error) {
  lxw_workbook* Book = workbook_new(File.c_str());
  if (!Book) {
    Error = "workbook_new failed";
    return false;
  }
  lxw_worksheet* Ws = workbook_add_worksheet(Book, nullptr);
  std::vector<lxw_format*> Formats;
  // H and V are indexed by the HAlign and VAlign codes, so their order must match the numbers
  // listed for those fields.
  static const uint8_t H[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT, LXW_ALIGN_JUSTIFY};
  static const uint8_t V[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                              LXW_ALIGN_VERTICAL_JUSTIFY};
  for (const TXlsxPeerFormat& F : Sheet.Formats) {
    lxw_format* X = workbook_add_format(Book);
    if (!F.Font.empty()) format_set_font_name(X, F.Font.c_str());
    format_set_font_size(X, F.Size);
    if (F.Bold) format_set_bold(X);
    if (F.Italic) format_set_italic(X);
    if (F.Underline) format_set_underline(X, LXW_UNDERLINE_SINGLE);
    format_set_font_color(X, F.FontRgb);
    if (F.Fill) {
      // In a solid pattern the visible colour is the foreground one, so the fill goes there and
      // not into the background.
      format_set_pattern(X, LXW_PATTERN_SOLID);
      format_set_fg_color(X, F.FillRgb);
    }
    // Horizontal and vertical alignment go through the same call, which tells them apart by value.
    // Code 0 is skipped and leaves the library's default.
    if (F.HAlign) format_set_align(X, H[F.HAlign]);
    if (F.VAlign) format_set_align(X, V[F.VAlign]);
    if (F.Rotation) format_set_rotation(X, int16_t(F.Rotation));
    // Borders is a set of bits: 5 is 1 + 4, so it draws the left and top sides.
    if (F.Borders & 1) format_set_left(X, LXW_BORDER_THIN);
    if (F.Borders & 2) format_set_right(X, LXW_BORDER_THIN);
    if (F.Borders & 4) format_set_top(X, LXW_BORDER_THIN);
    if (F.Borders & 8) format_set_bottom(X, LXW_BORDER_THIN);
    if (!F.NumberFormat.empty()) format_set_num_format(X, F.NumberFormat.c_str());
    if (F.Wrap) format_set_text_wrap(X);
    // Pushed in the order of Sheet.Formats, so a cell's Format finds the same entry here.
    Formats.push_back(X);
  }
  for (const auto& [Row, Height] : Sheet.RowHeights) worksheet_set_row(Ws, lxw_row_t(Row), Height, nullptr);
  for (const auto& [Col, Width] : Sheet.ColumnWidths)
    worksheet_set_column(Ws, lxw_col_t(Col), lxw_col_t(Col), Width, nullptr);
  // Merged with empty text before the cells are written, so that the cell loop can then supply the
  // top-left cell's content and format.
  for (const auto& M : Sheet.Merges)
    worksheet_merge_range(Ws, lxw_row_t(M[0]), lxw_col_t(M[1]), lxw_row_t(M[2]), lxw_col_t(M[3]), "", nullptr);
  for (const TXlsxPeerCell& C : Sheet.Cells) {
    // An index outside the list, such as -1, means no format.
    lxw_format* F = C.Format >= 0 && size_t(C.Format) < Formats.size() ? Formats[size_t(C.Format)] : nullptr;
    // A number wins over text. A cell with neither is written as blank so that its format still
    // shows; the library ignores a blank without one.
    if (C.IsNumber)
      worksheet_write_number(Ws, lxw_row_t(C.Row), lxw_col_t(C.Col), C.Number, F);
    else if (!C.Text.empty())
      worksheet_write_string(Ws, lxw_row_t(C.Row), lxw_col_t(C.Col), C.Text.c_str(), F);
    else
      worksheet_write_blank(Ws, lxw_row_t(C.Row), lxw_col_t(C.Col), F);
  }
  std::vector<lxw_row_t> Breaks(Sheet.Breaks.begin(), Sheet.Breaks.end());
  // The library reads the breaks up to a zero, so 20 and 40 are passed as 20, 40, 0. A size of 1
  // means there is just the end mark, and the call is skipped.
  Breaks.push_back(0);
  if (Breaks.size() > 1) worksheet_set_h_pagebreaks(Ws, Breaks.data());
  worksheet_set_margins(Ws, Sheet.Margins[0], Sheet.Margins[1], Sheet.Margins[2], Sheet.Margins[3]);
  if (Sheet.Landscape) worksheet_set_landscape(Ws);
  if (!Sheet.GridLines) worksheet_gridlines(Ws, LXW_HIDE_ALL_GRIDLINES);
  // The file is built and written here, so problems such as a path that cannot be written show up
  // in this result. Book, Ws and the formats must not be used afterwards.
  const lxw_error Rc = workbook_close(Book);
  if (Rc != LXW_NO_ERROR) {
    Error = lxw_strerror(Rc);
    return false;
  }
  return true;
}
