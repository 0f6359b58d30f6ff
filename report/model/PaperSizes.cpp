#include "report/model/PaperSizes.h"

#include <iterator>

namespace {

const TPaperInfo Papers[] = {
    {1, 2159, 2794},  // letter
    {2, 2159, 2794},  // lettersmall
    {3, 2794, 4318},  // tabloid
    {4, 4318, 2794},  // ledger
    {5, 2159, 3556},  // legal
    {6, 1397, 2159},  // statement
    {7, 1842, 2667},  // executive
    {8, 2970, 4200},  // a3
    {9, 2100, 2970},  // a4
    {10, 2100, 2970},  // a4small
    {11, 1480, 2100},  // a5
    {12, 2500, 3540},  // b4
    {13, 1820, 2570},  // b5
    {14, 2159, 3302},  // folio
    {15, 2150, 2750},  // quarto
    {16, 2540, 3556},  // 10x14
    {17, 2794, 4318},  // 11x17
    {18, 2159, 2794},  // note
    {19, 984, 2254},  // env_9
    {20, 1048, 2413},  // env_10
    {21, 1143, 2635},  // env_11
    {22, 1207, 2794},  // env_12
    {23, 1270, 2921},  // env_14
    {24, 4318, 5588},  // csheet
    {25, 5588, 8636},  // dsheet
    {26, 8636, 11176},  // esheet
    {27, 1100, 2200},  // env_dl
    {28, 1620, 2290},  // env_c5
    {29, 3240, 4580},  // env_c3
    {30, 2290, 3240},  // env_c4
    {31, 1140, 1620},  // env_c6
    {32, 1140, 2290},  // env_c65
    {33, 2500, 3530},  // env_b4
    {34, 1760, 2500},  // env_b5
    {35, 1760, 1250},  // env_b6
    {36, 1100, 2300},  // env_italy
    {37, 984, 1905},  // env_monarch
    {38, 920, 1651},  // env_personal
    {39, 3778, 2794},  // fanfold_us
    {40, 2159, 3048},  // fanfold_std_german
    {41, 2159, 3302},  // fanfold_lgl_german
    {42, 2500, 3530},  // iso_b4
    {43, 1000, 1480},  // japanese_postcard
    {44, 2286, 2794},  // 9x11
    {45, 2540, 2794},  // 10x11
    {46, 3810, 2794},  // 15x11
    {47, 2200, 2200},  // env_invite
    {50, 2355, 3048},  // letter_extra
    {51, 2355, 3810},  // legal_extra
    {52, 2969, 4572},  // tabloid_extra
    {53, 2354, 3223},  // a4_extra
    {54, 2101, 2794},  // letter_transverse
    {55, 2100, 2970},  // a4_transverse
    {56, 2355, 3048},  // letter_extra_transverse
    {57, 2270, 3560},  // a_plus
    {58, 3050, 4870},  // b_plus
    {59, 2159, 3223},  // letter_plus
    {60, 2100, 3300},  // a4_plus
    {61, 1480, 2100},  // a5_transverse
    {62, 1820, 2570},  // b5_transverse
    {63, 3220, 4450},  // a3_extra
    {64, 1740, 2350},  // a5_extra
    {65, 2010, 2760},  // b5_extra
    {66, 4200, 5940},  // a2
    {67, 2970, 4200},  // a3_transverse
    {68, 3220, 4450},  // a3_extra_transverse
};

std::function<TfrxPrinterDefaults()>& DefaultsSource() {
  static std::function<TfrxPrinterDefaults()> source;
  return source;
}

}  // namespace

const TPaperInfo* PaperTable(Integer& Count) {
  Count = Integer(std::size(Papers));
  return Papers;
}

bool PaperDimensionsById(Integer Id, Extended& Width, Extended& Height) {
  for (const TPaperInfo& p : Papers)
    if (p.Typ == Id) {
      Width = p.X / 10.0L;
      Height = p.Y / 10.0L;
      return true;
    }
  return false;
}

void SetPrinterDefaultsSource(std::function<TfrxPrinterDefaults()> Source) {
  DefaultsSource() = std::move(Source);
}

TfrxPrinterDefaults CurrentPrinterDefaults() {
  const auto& source = DefaultsSource();
  return source ? source() : TfrxPrinterDefaults();
}
