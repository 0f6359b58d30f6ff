/*
 * Converts an invoice between TTessorDocument and an array of fixed-size records, and words
 * failures for the user. Writing fills the records in memory, collecting the names of values that
 * were cut, and only then opens the output; reading loads all the records, decodes them into a
 * copy of the caller's document and hands that over at the end. After an exception,
 * TessorOpenProblem or TessorSaveProblem finds the cause by looking at the exception and the disk,
 * and the error text functions turn it into a message through ProblemReason.
 */
#include "app/InvoiceFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "app/PersianText.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/DialogTexts.h"

namespace {

// Returns the number of bytes Text has in the code page (before any cut).
template <size_t N>
size_t SetField(TShortStringField<N>& F, const String& Text) {
  AnsiString bytes = AnsiOf(Text);
  const size_t whole = bytes.size();
  // The cut counts bytes; in code page 1256 a character is one byte, so none is split.
  if (bytes.size() > N) bytes.resize(N);
  F.Length = static_cast<Byte>(bytes.size());
  std::memset(F.Chars, 0, N);
  std::memcpy(F.Chars, bytes.data(), bytes.size());
  return whole;
}

// Sets a field that holds one value and notes its name when the value did not fit.
template <size_t N>
void SetNamedField(TShortStringField<N>& F, const String& Text, const String& Name,
                   std::vector<String>& Cut) {
  if (SetField(F, Text) > N) Cut.push_back(Name);
}

// Sets a field that holds two values joined by ","; a second value that does not fit whole
// counts as cut, since what is left of it would be read as the whole value, and so does a first
// value holding a ",".
template <size_t N>
void SetPairField(TShortStringField<N>& F, const String& First, const String& Second,
                  const String& FirstName, const String& SecondName, std::vector<String>& Cut) {
  // The result is not used here, because the joined length cannot tell which of the two values was
  // cut.
  SetField(F, First + u"," + Second);
  const size_t first = AnsiOf(First).size();
  // A "," inside the first value would end it there on reading.
  if (first > N || First.find(u',') != String::npos) Cut.push_back(FirstName);
  // The 1 is the separator. With N = 70, a first value of 70 bytes and an empty second one need
  // 71, so the second is reported: its "," is lost and the reader would not find a second value.
  if (first + 1 + AnsiOf(Second).size() > N) Cut.push_back(SecondName);
}

// Count must not exceed N, since nothing here checks it; the callers pass 20 for fields of 70
// bytes and 10 for fields of 40.
template <size_t N>
void SetBlanks(TShortStringField<N>& F, size_t Count) {
  std::memset(F.Chars, 0, N);
  std::memset(F.Chars, ' ', Count);
  F.Length = static_cast<Byte>(Count);
}

[[noreturn]] void Damaged(const String& FileName) {
  throw ETessorFileError(u"پرونده تسور ناقص یا خراب است: " + FileName);
}

template <size_t N>
String FieldText(const TShortStringField<N>& F, const String& FileName) {
  // The length byte comes from the file and can be as high as 255; without this test a length of
  // 71 in a 70-byte field would read into the next field.
  if (F.Length > N) Damaged(FileName);
  return FromAnsi(std::string_view(F.Chars, F.Length));
}

// A percentage as the spin edit takes it: a whole number from 0 to 100, else "0".
String Percentage(const String& S) {
  size_t b = 0, e = S.size();
  while (b < e && S[b] == u' ') ++b;
  while (e > b && S[e - 1] == u' ') --e;
  String t = S.substr(b, e - b);
  if (!t.empty() && t[0] == u'+') t.erase(0, 1);
  if (!IsAllDigits(t)) return u"0";
  // Drops leading zeros but keeps the last digit: "007" becomes "7", and "000", where no other
  // digit is found, becomes "0".
  t.erase(0, std::min(t.find_first_not_of(u'0'), t.size() - 1));
  // Texts of equal length compare like numbers, so "101" is refused and "100" passes. This relies
  // on the leading zeros being gone.
  if (t.size() > 3 || (t.size() == 3 && t > u"100")) return u"0";
  return t;
}

// The typed amounts in the summary record's second field, as "discount=155 tax=50" (only those
// typed); a file of an older writer holds blanks there.
constexpr StringView DiscountKey = u"discount=", TaxKey = u"tax=";

// An amount as the field keeps it: a whole number of Latin digits, no leading zeros, within the
// money range; "" for anything else.
String KeptAmount(const String& S) {
  Currency value;
  // The length test also counts leading zeros. Going through Currency and back is what removes
  // them: "0050" is kept as "50".
  if (!IsAllDigits(S) || S.size() > 18 || !TryStrToCurr(S, value)) return String();
  return CurrToStr(value);
}

String AmountsField(const TTessorDocument& Doc) {
  String text;
  for (const auto& [key, amount] : {std::pair{DiscountKey, &Doc.TakhfifAmount}, std::pair{TaxKey, &Doc.MalyatAmount}}) {
    const String kept = KeptAmount(*amount);
    if (kept.empty()) continue;
    if (!text.empty()) text += u' ';
    text += String(key) + kept;
  }
  return text;
}

// Reads words separated by blanks and passes over those with an unknown key, so a field of blanks
// leaves both amounts empty. If a key occurs twice, the later one wins.
void ReadAmountsField(const String& Field, TTessorDocument& Doc) {
  // Doc arrives holding the caller's former values; without clearing, an invoice with no typed
  // amounts would inherit the previous ones.
  Doc.TakhfifAmount.clear();
  Doc.MalyatAmount.clear();
  size_t at = 0;
  while (at < Field.size()) {
    // The last word has no blank after it; find then gives npos, which min turns into the end of
    // the field.
    const size_t end = std::min(Field.find(u' ', at), Field.size());
    const StringView word = StringView(Field).substr(at, end - at);
    // The pairs carry pointers because the list holds copies; the amount is written through the
    // pointer into Doc.
    for (const auto& [key, amount] : {std::pair{DiscountKey, &Doc.TakhfifAmount}, std::pair{TaxKey, &Doc.MalyatAmount}})
      if (word.substr(0, key.size()) == key) *amount = KeptAmount(String(word.substr(key.size())));
    at = end + 1;
  }
}

}  // namespace

void BlankTessorRecord(TTessorRecord& R) {
  SetBlanks(R.F1, 20);
  SetBlanks(R.F2, 20);
  SetBlanks(R.F3, 10);
  SetBlanks(R.F4, 10);
  SetBlanks(R.F5, 10);
}

// Adds to what List already holds. "a,,b" split at "," gives "a", "" and "b"; an empty S gives one
// empty piece.
void SplitByChar(const String& S, Char Sep, TStrings* List) {
  size_t start = 0;
  for (;;) {
    size_t p = S.find(Sep, start);
    if (p == String::npos) {
      List->Add(S.substr(start));
      return;
    }
    List->Add(S.substr(start, p - start));
    start = p + 1;
  }
}

std::vector<String> WriteTessorFile(const String& FileName, const TTessorDocument& Doc) {
  if (Doc.Items.size() > size_t(MaxTessorItems))
    throw ETessorTooManyRows(u"تسور " + IntToStr(Int64(Doc.Items.size())) + u" ردیف کالا دارد و پرونده تسور بیش از " +
                             IntToStr(MaxTessorItems) + u" ردیف را نگه نمی‌دارد: " + FileName);
  // Record 0 is the header and record 1 the summary, so item i goes into record 2 + i.
  std::vector<TTessorRecord> records(2 + Doc.Items.size());
  std::vector<String> cut;

  TTessorRecord& h = records[0];
  std::memset(&h, 0, sizeof h);
  SetPairField(h.F1, Doc.CustName, Doc.CustBCode, u"CustName", u"CustBCode", cut);
  SetNamedField(h.F2, Doc.CustAdr, u"CustAdr", cut);
  SetNamedField(h.F3, Doc.Number, u"Number", cut);
  // Shortened before SetNamedField sees it, so a date text of more than 10 characters is not
  // reported as cut.
  SetNamedField(h.F4, Doc.Date.substr(0, 10), u"Date", cut);
  SetPairField(h.F5, Doc.CustPCode, Doc.CustTell, u"CustPCode", u"CustTell", cut);

  TTessorRecord& s = records[1];
  BlankTessorRecord(s);
  SetNamedField(s.F1, Doc.Takhfif, u"Takhfif", cut);
  // Left as blanks when neither amount was typed. The longest text is 9 + 18 + 1 + 4 + 18 = 50
  // bytes, which fits the 70 of the field, so the result needs no check.
  if (const String amounts = AmountsField(Doc); !amounts.empty()) SetField(s.F2, amounts);
  SetNamedField(s.F3, Doc.Malyat, u"Malyat", cut);
  SetNamedField(s.F4, Doc.Levies, u"Levies", cut);
  SetNamedField(s.F5, Doc.Note, u"Note", cut);

  for (size_t i = 0; i < Doc.Items.size(); ++i) {
    const TTessorItem& item = Doc.Items[i];
    TTessorRecord& r = records[2 + i];
    BlankTessorRecord(r);
    const String row = u"Items[" + IntToStr(Int64(i)) + u"].";
    SetNamedField(r.F1, item.Description, row + u"Description", cut);
    SetNamedField(r.F2, item.Remarks, row + u"Remarks", cut);
    SetNamedField(r.F3, item.Quantity, row + u"Quantity", cut);
    SetNamedField(r.F4, item.Price, row + u"Price", cut);
    SetNamedField(r.F5, item.Total, row + u"Total", cut);
  }

  TSafeFileStream out(FileName);
  // The records go out as they lie in memory: they consist of single bytes, so there is no padding
  // or byte order to convert. Three items make 5 * 265 = 1325 bytes.
  out.WriteBuffer(records.data(), static_cast<Int64>(records.size() * sizeof(TTessorRecord)));
  // An exception before this point leaves the target file untouched.
  out.Commit();
  return cut;
}

void ReadTessorFile(const String& FileName, TTessorDocument& Doc) {
  std::vector<TTessorRecord> records;
  {
    TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
    const Int64 size = in.Size();
    // The smallest file is 530 bytes, header and summary without items. 795 bytes hold one item;
    // 800 leave a remainder of 5 and are refused.
    if (size < 2 * TessorRecordSize || size % TessorRecordSize != 0) Damaged(FileName);
    if (size / TessorRecordSize > 2 + MaxTessorItems)
      throw ETessorTooManyRows(u"پرونده تسور بیش از " + IntToStr(MaxTessorItems) +
                             u" ردیف دارد و خوانده نمی‌شود: " + FileName);
    records.resize(static_cast<size_t>(size / TessorRecordSize));
    // The file can become shorter after its size was taken; that read error is reported as a
    // damaged file too.
    try {
      in.ReadBuffer(records.data(), size);
    } catch (const EReadError&) {
      Damaged(FileName);
    }
  }

  // Works on a copy, for two reasons: values the file lacks keep what Doc had, and a FieldText
  // that raises halfway leaves Doc unchanged.
  TTessorDocument d = Doc;
  const TTessorRecord& h = records[0];
  d.Number = FieldText(h.F3, FileName);
  d.Date = FieldText(h.F4, FileName).substr(0, 10);
  const String postTel = FieldText(h.F5, FileName);
  // Without a "," neither value is taken, not even the text that is there.
  if (const size_t comma = postTel.find(u','); comma != String::npos) {
    d.CustPCode = postTel.substr(0, comma);
    d.CustTell = postTel.substr(comma + 1);
  }
  const String nameCode = FieldText(h.F1, FileName);
  if (const size_t comma = nameCode.find(u','); comma == String::npos) {
    d.CustName = nameCode;
  } else {
    d.CustName = nameCode.substr(0, comma);
    d.CustBCode = nameCode.substr(comma + 1);
  }
  d.CustAdr = FieldText(h.F2, FileName);

  const TTessorRecord& s = records[1];
  d.Takhfif = Percentage(FieldText(s.F1, FileName));
  d.Malyat = Percentage(FieldText(s.F3, FileName));
  ReadAmountsField(FieldText(s.F2, FileName), d);
  // Must come before the levies are looked at, since they may be appended to this note.
  d.Note = FieldText(s.F5, FileName);
  const String levies = FieldText(s.F4, FileName);
  if (levies.find_first_not_of(u' ') == String::npos) {
    // No levies were entered.
    d.Levies = u"0";
  } else if (IsAllDigits(levies)) {
    d.Levies = levies;
  } else {
    // Levies such as "10 each" are not lost: a note "paid" becomes "paid 10 each".
    d.Note += u" " + levies;
    d.Levies = u"0";
  }

  // The copy still holds the items of the caller's document.
  d.Items.clear();
  for (size_t i = 2; i < records.size(); ++i) {
    const TTessorRecord& r = records[i];
    // The file keeps the remarks in its second field while TTessorItem has them last, hence the
    // order F1, F3, F4, F5, F2.
    d.Items.push_back(TTessorItem{FieldText(r.F1, FileName), FieldText(r.F3, FileName),
                                  FieldText(r.F4, FileName), FieldText(r.F5, FileName),
                                  FieldText(r.F2, FileName)});
  }
  Doc = std::move(d);
}

// "1400/01/02" and "A/B" give "1400-01-02-A-B". A zero character is replaced as well, because it
// would end the path when passed on as a C string.
String ProposedTessorFileName(const String& DateText, const String& CustName) {
  String name = DateText;
  std::replace(name.begin(), name.end(), u'/', u'-');
  name += u"-";
  for (Char c : CustName) name += (c == u'/' || c == u'\0') ? u'-' : c;
  return name;
}

// Only the last four characters count: "a.zvt" stays as it is, while "a.zvt.txt" becomes
// "a.zvt.txt.ZVT".
String TessorFileNameWithExt(const String& FileName) {
  if (FileName.size() >= 4) {
    String ext = FileName.substr(FileName.size() - 4);
    for (Char& c : ext)
      if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - u'a' + u'A');
    if (ext == u".ZVT") return FileName;
  }
  return FileName + u".ZVT";
}

// ---------------------------------------------------------------------------------------------
// Why a file could not be read or written

namespace {

// False for any failure of access, a path that does not exist included, so callers check existence
// first.
bool MayAccess(const String& Path, int Mode) { return ::access(ToUtf8(Path).c_str(), Mode) == 0; }

// Whether Text is a sentence for the user already: its first letter is Persian (or Arabic).
bool ReadsInPersian(const String& Text) {
  // Digits and signs outside the Persian ranges are skipped until something decides; a text with
  // neither kind of letter, or an empty one, counts as not Persian.
  for (Char c : Text) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return false;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFF)) return true;
  }
  return false;
}

String ProblemReason(TTessorFileProblem Problem, bool Saving, const String& FileName, const String& Detail) {
  switch (Problem) {
    case TTessorFileProblem::NotFound: return u"چنین پرونده‌ای وجود ندارد.";
    case TTessorFileProblem::IsFolder: return u"این نام، نام یک پوشه است، نه یک پرونده.";
    case TTessorFileProblem::NoPermission:
      return Saving ? u"اجازه نوشتن این پرونده یا نوشتن در پوشه آن را ندارید."
                    : u"اجازه خواندن این پرونده را ندارید.";
    case TTessorFileProblem::NotAnInvoice:
      return u"این پرونده یک تسور خوانا نیست: اندازه یا محتوای آن با پرونده تسور نمی‌خواند.";
    case TTessorFileProblem::FolderMissing: return u"پوشه‌ای که پرونده باید در آن ذخیره شود وجود ندارد.";
    case TTessorFileProblem::TooManyRows:
      return Saving ? u"این تسور بیش از " + IntToStr(MaxTessorItems) +
                          u" ردیف کالا دارد و پرونده تسور بیش از این را نگه نمی‌دارد. ردیف‌های اضافه را در تسور دیگری بنویسید."
                    : u"این پرونده بیش از " + IntToStr(MaxTessorItems) +
                          u" ردیف کالا دارد و تسور بیش از این را نمی‌خواند.";
    // The only case that goes on below the switch, where Detail is needed to say what happened.
    case TTessorFileProblem::Other: break;
  }
  // A file's refusal, said in Persian (a full disk, no permission...); a reason the export
  // already gave in Persian as it is.
  if (TFileError found; Saving && FindFileError(Detail, found)) return PersianFileErrorText(found, FileName);
  if (ReadsInPersian(Detail)) return Detail;
  // Detail is in another script here, so it is isolated to keep its own direction inside the
  // Persian sentence.
  return (Saving ? u"نوشتن پرونده ممکن نشد: " : u"خواندن پرونده ممکن نشد: ") + IsolateLeftToRight(Detail);
}

}  // namespace

// The disk is examined after the failure, so the order matters: a folder or a missing file
// explains any exception. Permission comes after the exception types, because those mean the file
// could be opened.
TTessorFileProblem TessorOpenProblem(const String& FileName, const Exception& E) {
  if (DirectoryExists(FileName)) return TTessorFileProblem::IsFolder;
  if (!FileExists(FileName)) return TTessorFileProblem::NotFound;
  // ETessorTooManyRows derives from ETessorFileError, so it must be tested first or it would be
  // reported as NotAnInvoice.
  if (dynamic_cast<const ETessorTooManyRows*>(&E)) return TTessorFileProblem::TooManyRows;
  if (dynamic_cast<const ETessorFileError*>(&E)) return TTessorFileProblem::NotAnInvoice;
  if (!MayAccess(FileName, R_OK)) return TTessorFileProblem::NoPermission;
  return TTessorFileProblem::Other;
}

TTessorFileProblem TessorSaveProblem(const String& FileName) {
  if (DirectoryExists(FileName)) return TTessorFileProblem::IsFolder;
  // Expanding first gives a bare name such as "x.ZVT" the current folder, where ExtractFileDir
  // alone would return an empty one.
  const String folder = ExtractFileDir(ExpandFileName(FileName));
  if (!DirectoryExists(folder)) return TTessorFileProblem::FolderMissing;
  // The file is replaced through a new one beside it: the folder must take it.
  if (!MayAccess(folder, W_OK | X_OK) || (FileExists(FileName) && !MayAccess(FileName, W_OK)))
    return TTessorFileProblem::NoPermission;
  // Reached for causes that the folder and file do not show, such as a full disk; ProblemReason
  // then works from the exception's message.
  return TTessorFileProblem::Other;
}

TTessorFileProblem TessorSaveProblem(const String& FileName, const Exception& E) {
  // The writer raises this before it touches the disk, so the state of the folder says nothing
  // about the cause.
  if (dynamic_cast<const ETessorTooManyRows*>(&E)) return TTessorFileProblem::TooManyRows;
  return TessorSaveProblem(FileName);
}

String TessorOpenErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail) {
  return u"خطا در فراخوانی فایل تسور:\n" + IsolateLeftToRight(FileName) + u"\n" +
         ProblemReason(Problem, false, FileName, Detail);
}

// Uses the reasons for saving, but without the closing line of TessorSaveErrorText, which says
// that the invoice is still in the window.
String TessorExportErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail) {
  return u"خطا در صدور:\n" + IsolateLeftToRight(FileName) + u"\n" + ProblemReason(Problem, true, FileName, Detail);
}

String TessorSaveErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail) {
  return u"خطا در ذخیره:\n" + IsolateLeftToRight(FileName) + u"\n" + ProblemReason(Problem, true, FileName, Detail) +
         u"\nتسور در پنجره همان‌گونه که بود مانده است.";
}
