// libxlsxwriter run beside the project's workbook writer: one worksheet described in plain
// values (cells, formats, merges, sizes, page setup) written as an .xlsx file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TXlsxPeerFormat {
  std::string Font;
  double Size = 11;
  bool Bold = false, Italic = false, Underline = false;
  uint32_t FontRgb = 0;
  bool Fill = false;
  uint32_t FillRgb = 0xFFFFFF;
  int HAlign = 0;  // 0 general, 1 left, 2 centre, 3 right, 4 justify
  int VAlign = 0;  // 0 bottom, 1 top, 2 centre, 3 justify
  int Rotation = 0;
  uint8_t Borders = 0;  // 1 left, 2 right, 4 top, 8 bottom
  std::string NumberFormat;
  bool Wrap = false;
};

struct TXlsxPeerCell {
  int Row = 0, Col = 0, Format = 0;
  bool IsNumber = false;
  double Number = 0;
  std::string Text;  // UTF-8
};

struct TXlsxPeerSheet {
  std::vector<TXlsxPeerFormat> Formats;
  std::vector<TXlsxPeerCell> Cells;  // row by row
  std::vector<std::vector<int>> Merges;  // first row, first column, last row, last column
  std::vector<std::pair<int, double>> RowHeights;  // points
  std::vector<std::pair<int, double>> ColumnWidths;  // characters
  std::vector<int> Breaks;  // rows that start a page
  double Margins[4] = {0.7, 0.7, 0.75, 0.75};  // left, right, top, bottom, inches
  bool Landscape = false;
  bool GridLines = true;
};

// Writes Sheet to File with libxlsxwriter; false with Error set when it fails.
bool XlsxWriterWrite(const TXlsxPeerSheet& Sheet, const std::string& File, std::string& Error);
