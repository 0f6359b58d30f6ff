/*
 * Keeps a tree of named elements and turns it into XML text and back. Each item owns the children
 * in its list and frees them, while the parent pointer leads back up and owns nothing. Loading
 * runs from buffered bytes to single tags to a recursive build of the tree, and saving walks the
 * tree into a text buffer that is flushed to the stream. Attributes pass through both ways as one
 * escaped string per item, and are decoded or encoded when a property is read or set. The header
 * has to be read or written before the root item.
 */
#include "report/script/ScriptXml.h"

#include <algorithm>

#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/StackGuard.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsXMLItem, TObject)
TESSOR_IMPLEMENT_CLASS(TfsXMLDocument, TObject)
TESSOR_IMPLEMENT_CLASS(TfsXMLReader, TObject)
TESSOR_IMPLEMENT_CLASS(TfsXMLWriter, TObject)

namespace {

// Size of one stream read in the reader, and the fill level past which the writer flushes.
constexpr Integer BufferSize = 4096;
// Far beyond any grammar or program; keeps hostile input from exhausting the stack.
constexpr Integer MaxDepth = 2000;

void AppendReference(String& Out, Integer Code) {
  Out += u"&#";
  Out += IntToStr(Code);
  Out += u';';
}

bool IsSurrogate(Char C) { return C >= 0xD800 && C <= 0xDFFF; }

}  // namespace

String ScriptXMLEscape(const String& Text) {
  String Result;
  Result.reserve(Text.size());
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    const Char c = Text[i];
    switch (c) {
      case u'\n':
      case u'\r':
      case u'"':
      case u'<':
      case u'>':
      case u'&':
        // The reader ends a tag at a raw ">" and a value at a raw quote, so these must not appear
        // in a value. Escaping "&" too keeps look-alikes intact: the text "&#65;" is stored as
        // "&#38;#65;" and decodes to "&#65;" again.
        AppendReference(Result, c);
        continue;
      default:
        break;
    }
    if (IsSurrogate(c)) {
      // A proper pair goes out as UTF-8; a lone half has no UTF-8 form, so it travels as a
      // reference and comes back as the same code unit.
      if (c <= 0xDBFF && i + 1 < n && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
        Result += c;
        Result += Text[++i];
      } else {
        AppendReference(Result, c);
      }
      continue;
    }
    Result += c;
  }
  return Result;
}

String ScriptXMLUnescape(const String& Text) {
  String Result;
  Result.reserve(Text.size());
  const size_t n = Text.size();
  size_t i = 0;
  // Stops one short, since a lone last character cannot begin a reference; it is copied after the
  // loop. When a reference ends the text, i has already reached n and nothing is added twice.
  for (; i + 1 < n; ++i) {
    const Char c = Text[i];
    if (c != u'&') {
      Result += c;
      continue;
    }
    // The shortest reference, such as "&#9;", takes four characters.
    if (i + 3 < n && Text[i + 1] == u'#') {
      const size_t semi = Text.find(u';', i + 2);
      if (semi != String::npos && semi > i + 2) {
        UInt64 code = 0;
        bool ok = true;
        // The range is tested after each digit and the loop ends at the first failure, so a long
        // run of digits cannot overflow code.
        for (size_t k = i + 2; k < semi && ok; ++k) {
          const Char d = Text[k];
          if (d < u'0' || d > u'9') ok = false;
          else if ((code = code * 10 + (d - u'0')) > 0x10FFFF) ok = false;
        }
        // NUL stays as written: it would cut the text short wherever it goes next.
        if (ok && code != 0) {
          if (code > 0xFFFF) {
            // Splits a code above 0xFFFF into a surrogate pair: 128512 (0x1F600) less 0x10000 is
            // 0xF600, which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            Result += Char(0xD800 + (code >> 10));
            Result += Char(0xDC00 + (code & 0x3FF));
          } else {
            Result += Char(code);
          }
          // Resumes after the semicolon, so decoded output is not scanned again.
          i = semi;
          continue;
        }
      }
      Result += c;  // not a reference we can decode: keep it as written
      continue;
    }
    if (Text.compare(i + 1, 5, u"quot;") == 0) {
      Result += u'"';
      i += 5;
      continue;
    }
    Result += c;
  }
  if (i < n) Result += Text[i];
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TfsXMLItem

TfsXMLItem::~TfsXMLItem() {
  // Children go first, then the item leaves its parent's list, so the parent keeps no pointer to a
  // freed child.
  Clear();
  if (FParent) SetParent(nullptr);
}

TfsXMLItem* TfsXMLItem::Add() {
  auto Item = std::make_unique<TfsXMLItem>();
  AddItem(Item.get());
  return Item.release();
}

void TfsXMLItem::AddItem(TfsXMLItem* Item) {
  // Walks from this item up to the root: taking in an ancestor would close a loop, and Root and
  // Clear would no longer work on a tree.
  for (TfsXMLItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation(u"An XML element cannot become a child of itself");
  if (!FItems) FItems = std::make_unique<std::vector<TfsXMLItem*>>();
  Item->SetParent(nullptr);
  FItems->push_back(Item);
  Item->FParent = this;
}

// Index counts positions after Item has left its old place. With three children, moving one of
// them allows 0 to 2, while inserting a new one allows 0 to 3.
void TfsXMLItem::InsertItem(Integer Index, TfsXMLItem* Item) {
  const Integer Limit = Count() - (Item->FParent == this ? 1 : 0);
  if (Index < 0 || Index > Limit)
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  AddItem(Item);
  auto& v = *FItems;
  // AddItem put the item last; the rotation moves it to Index and shifts the others one place
  // right, keeping their order.
  std::rotate(v.begin() + Index, v.end() - 1, v.end());
}

void TfsXMLItem::SetParent(TfsXMLItem* Value) {
  if (FParent && FParent->FItems) {
    auto& v = *FParent->FItems;
    auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) v.erase(it);
  }
  FParent = Value;
}

void TfsXMLItem::Clear() {
  if (!FItems) return;
  // Descendants are freed from a list, not by recursion (an intermediate program nests as
  // deep as its source), and each is unhooked first, so that none searches its parent's list.
  std::vector<TfsXMLItem*> Work;
  // Moves the list out of its owner, so the destructor that runs at the delete below finds no
  // children and does not recurse.
  auto Detach = [&Work](std::unique_ptr<std::vector<TfsXMLItem*>>& Items) {
    std::unique_ptr<std::vector<TfsXMLItem*>> Taken = std::move(Items);
    for (TfsXMLItem* C : *Taken) {
      C->FParent = nullptr;
      Work.push_back(C);
    }
  };
  Detach(FItems);
  while (!Work.empty()) {
    TfsXMLItem* I = Work.back();
    Work.pop_back();
    if (I->FItems) Detach(I->FItems);
    delete I;
  }
}

void TfsXMLItem::Assign(TfsXMLItem* Item) {
  // Happens before the null test, so assigning null empties the children but keeps the name and
  // text.
  Clear();
  if (!Item || Item == this) return;
  if (StackIsLow()) throw Exception(u"Elements nested too deeply to copy");
  FName = Item->FName;
  FText = Item->FText;
  // Copies the pointer alone; both items then refer to the same data.
  FData = Item->FData;
  for (Integer i = 0; i < Item->Count(); ++i) Add()->Assign(Item->GetItems(i));
}

TfsXMLItem* TfsXMLItem::GetItems(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return (*FItems)[size_t(Index)];
}

Integer TfsXMLItem::Find(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText((*FItems)[size_t(i)]->FName, Name)) return i;
  return -1;
}

TfsXMLItem* TfsXMLItem::FindItem(const String& Name) {
  const Integer i = Find(Name);
  if (i >= 0) return GetItems(i);
  TfsXMLItem* Item = Add();
  Item->FName = Name;
  return Item;
}

Integer TfsXMLItem::IndexOf(const TfsXMLItem* Item) const {
  if (!FItems) return -1;
  auto it = std::find(FItems->begin(), FItems->end(), Item);
  return it == FItems->end() ? -1 : Integer(it - FItems->begin());
}

TfsXMLItem* TfsXMLItem::Root() {
  TfsXMLItem* r = this;
  while (r->FParent) r = r->FParent;
  return r;
}

namespace {

// Where the attribute Name starts in Text (its first character), or npos. An attribute is
// preceded by a blank or begins the text and is followed directly by ="; case is ignored.
size_t FindAttribute(const String& Text, const String& Name) {
  const String Hay = u" " + AnsiUpperCase(Text);
  // Including the opening quote in the key keeps it from matching inside an escaped value, which
  // holds no raw quote.
  const String Key = u" " + AnsiUpperCase(Name) + u"=\"";
  const size_t p = Hay.find(Key);
  return p;  // Hay has one leading blank, so p is already the name's index in Text
}

}  // namespace

// A missing attribute and an empty one both give an empty string; PropExists tells them apart.
String TfsXMLItem::GetProp(const String& Index) const {
  const size_t p = FindAttribute(FText, Index);
  if (p == String::npos) return String();
  // Skips the name, the equals sign and the quote. For y in x="1" y="2" the name is at 6, so the
  // value starts at 9 and ends before the quote at 10.
  const size_t Start = p + Index.size() + 2;
  size_t End = FText.find(u'"', Start);
  if (End == String::npos) End = FText.size();
  return ScriptXMLUnescape(FText.substr(Start, End - Start));
}

bool TfsXMLItem::PropExists(const String& Index) const {
  return FindAttribute(FText, Index) != String::npos;
}

void TfsXMLItem::SetProp(const String& Index, const String& Value) {
  const String Attr = Index + u"=\"" + ScriptXMLEscape(Value) + u"\"";
  size_t At = FindAttribute(FText, Index);
  if (At != String::npos) {
    const size_t Start = At + Index.size() + 2;
    size_t End = FText.find(u'"', Start);
    End = End == String::npos ? FText.size() : End + 1;
    // Only the attribute itself is cut out, and the new one goes in at the same place, so
    // attribute order and the blanks around it stay.
    FText.erase(At, End - At);
  } else {
    At = FText.size();
  }
  String Ins = Attr;
  // Needed when appending after another attribute, as FindAttribute finds a name only after a
  // blank or at the start.
  if (At > 0 && FText[At - 1] != u' ') Ins.insert(Ins.begin(), u' ');
  FText.insert(At, Ins);
}

// ---------------------------------------------------------------------------------------------
// TfsXMLDocument

TfsXMLDocument::TfsXMLDocument() : FRoot(std::make_unique<TfsXMLItem>()) {}

TfsXMLDocument::~TfsXMLDocument() = default;

// The root item itself survives with its name and text, so pointers to it stay valid across loads.
void TfsXMLDocument::Clear() { FRoot->Clear(); }

void TfsXMLDocument::LoadFromStream(TStream* Stream) {
  Clear();
  TfsXMLReader Reader(Stream);
  Reader.ReadHeader();
  Reader.ReadRootItem(FRoot.get());
}

void TfsXMLDocument::SaveToStream(TStream* Stream) {
  TfsXMLWriter Writer(Stream);
  Writer.SetAutoIndent(FAutoIndent);
  Writer.WriteHeader();
  Writer.WriteRootItem(FRoot.get());
}

void TfsXMLDocument::LoadFromFile(const String& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&Stream);
}

void TfsXMLDocument::SaveToFile(const String& FileName) {
  // Written beside the target and renamed over it when complete: a failure keeps the old file.
  TSafeFileStream Stream(FileName);
  // Commit is not reached if this throws.
  SaveToStream(&Stream);
  Stream.Commit();
}

// ---------------------------------------------------------------------------------------------
// TfsXMLReader

TfsXMLReader::TfsXMLReader(TStream* Stream)
    : FBuffer(size_t(BufferSize)), FStream(Stream) {
  FSize = Stream->Size();
  FPosition = Stream->Position();
}

TfsXMLReader::~TfsXMLReader() {
  try {
    // The stream stands after the last buffered block, while FPosition counts the bytes handed
    // out.
    FStream->SetPosition(FPosition);
  } catch (...) {
    // A stream that cannot seek back is left where reading stopped.
  }
}

void TfsXMLReader::RaiseException() { throw Exception(u"Invalid file format"); }

void TfsXMLReader::SetPosition(Int64 Value) {
  FPosition = Value;
  FStream->SetPosition(Value);
  // Drops the buffered bytes, which belong to the old position.
  FBufPos = 0;
  FBufEnd = 0;
}

bool TfsXMLReader::NextByte(char& C) {
  if (FBufPos >= FBufEnd) {
    const Int64 n = FStream->Read(FBuffer.data(), BufferSize);
    if (n <= 0) return false;
    FBufPos = 0;
    FBufEnd = Integer(n);
  }
  C = FBuffer[size_t(FBufPos++)];
  ++FPosition;
  return true;
}

// Returns the next tag that is not a comment, split at its first blank; an end tag keeps its
// leading slash in Name.
void TfsXMLReader::ReadItem(String& Name, String& Text) {
  Name.clear();
  Text.clear();
  std::string Tag;
  char c;
  for (;;) {
    do {  // character data between tags is not kept
      if (!NextByte(c)) {
        FLastName.clear();
        return;
      }
    } while (c != '<');
    Tag.clear();
    bool Comment = false;
    for (;;) {
      if (!NextByte(c)) RaiseException();
      if (c == '>') break;
      if (c == '<') RaiseException();
      Tag += c;
      // Tested at exactly three characters, so the opening dashes do not count towards the closing
      // ones, and "<" and ">" may stand inside a comment.
      if (Tag.size() == 3 && Tag == "!--") {
        Comment = true;
        Integer Dashes = 0;
        for (;;) {
          if (!NextByte(c)) RaiseException();
          if (c == '>' && Dashes == 2) break;
          if (c == '-') Dashes = Dashes == 2 ? 1 : Dashes + 1;
          else Dashes = 0;
        }
        break;
      }
    }
    if (!Comment) break;
  }
  if (!Tag.empty() && Tag.back() == ' ') Tag.pop_back();
  const size_t Blank = Tag.find(' ');
  if (Blank == std::string::npos) {
    Name = FromAnsi(Tag);
  } else {
    // Names and attribute text are decoded differently, mirroring the encodings WriteItem uses.
    Name = FromAnsi(std::string_view(Tag).substr(0, Blank));
    Text = UTF8Decode(std::string_view(Tag).substr(Blank + 1));
  }
  FLastName = Name;
}

void TfsXMLReader::ReadHeader() {
  String Name, Text;
  ReadItem(Name, Text);
  // Compares just the first four characters; an empty stream yields an empty name and raises as
  // well.
  if (Name.compare(0, 4, u"?xml") != 0) RaiseException();
}

void TfsXMLReader::ReadRootItem(TfsXMLItem* Item) { ReadElement(Item, 0); }

bool TfsXMLReader::ReadElement(TfsXMLItem* Item, Integer Depth) {
  // The root is at depth 0. The call that reads an end tag also counts as one level deeper than
  // its element.
  if (Depth > MaxDepth || StackIsLow())
    throw Exception(u"Invalid file format: elements nested too deeply");
  String Name, Text;
  ReadItem(Name, Text);
  if (Name.empty() || Name[0] == u'/') {
    Item->SetName(Name);
    Item->SetText(Text);
    return false;
  }
  // Covers a tag like <a/>, where the slash sticks to the name; with attributes it ends up at the
  // end of Text instead, as handled below.
  if (Name.back() == u'/') {
    Name.pop_back();
    Item->SetName(Name);
    Item->SetText(Text);
    return true;
  }
  if (!Text.empty() && Text.back() == u'/') {
    Text.pop_back();
    Item->SetName(Name);
    Item->SetText(Text);
    return true;
  }
  Item->SetName(Name);
  Item->SetText(Text);
  for (;;) {
    // Made before it is known whether a child follows; when the tag read is an end tag, this spare
    // item is simply freed.
    auto Child = std::make_unique<TfsXMLItem>();
    if (!ReadElement(Child.get(), Depth + 1)) break;
    Item->AddItem(Child.release());
  }
  // FLastName still holds the tag that stopped the loop, so it must be this element's end tag,
  // with case ignored.
  if (!FLastName.empty() && !AnsiSameText(FLastName, u"/" + Item->Name())) RaiseException();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TfsXMLWriter

void TfsXMLWriter::Flush() {
  if (FBuffer.empty()) return;
  FStream->WriteBuffer(FBuffer.data(), Int64(FBuffer.size()));
  FBuffer.clear();
}

void TfsXMLWriter::WriteLn(const std::string& Line) {
  FBuffer += Line;
  // Line breaks and indents fall between tags, where the reader discards them, so they do not
  // alter a reloaded tree.
  if (FAutoIndent) FBuffer += "\r\n";
  if (FBuffer.size() > size_t(BufferSize)) Flush();
}

void TfsXMLWriter::WriteHeader() { WriteLn("<?xml version=\"1.0\"?>"); }

void TfsXMLWriter::WriteItem(TfsXMLItem* Item, Integer Level) {
  if (StackIsLow()) throw Exception(u"Elements nested too deeply to write");
  const std::string Indent = FAutoIndent ? std::string(size_t(Level), ' ') : std::string();
  const AnsiString Name = AnsiOf(Item->Name());
  std::string Line = Indent + "<" + Name;
  if (!Item->Text().empty()) {
    const std::string Attr = UTF8Encode(Item->Text());
    // SetProp starts the text without a blank, so one is needed after the name; text that brings
    // its own is not given a second.
    if (Attr[0] != ' ') Line += ' ';
    Line += Attr;
  }
  Line += Item->Count() > 0 ? ">" : "/>";
  WriteLn(Line);
  for (Integer i = 0; i < Item->Count(); ++i) WriteItem(Item->GetItems(i), Level + 2);
  if (Item->Count() > 0) WriteLn(Indent + "</" + Name + ">");
}

void TfsXMLWriter::WriteRootItem(TfsXMLItem* RootItem) {
  WriteItem(RootItem, 0);
  // The header and the last lines may still be in the buffer, and the writer has no destructor
  // that would send them.
  Flush();
}
