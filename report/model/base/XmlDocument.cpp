/*
 * Holds a report file as a tree of elements and can leave large parts of it on a stream until they
 * are needed. The reader builds the tree by recursion and keeps an element's attributes as one
 * string, which the property methods search and edit in place. An element with the paging marker
 * can drop its children and keep just an offset: LoadItem reads them back, UnloadItem sends them
 * out, and the writer fetches them while saving. The paging stream is the loaded one until
 * UnloadItem first has to write; then a temporary copy takes its place.
 */
#include "report/model/base/XmlDocument.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// The size of the reader's buffer, the step by which room for a long tag grows, and the fill level
// above which the writer flushes.
constexpr Integer BlockSize = 4096;
// Deeper nesting than any report has; a hostile file must not exhaust the stack.
constexpr Integer MaxDepth = 1000;
// Written behind the attributes of an element that can be paged out; ReadItem takes it out of the
// text again. The blank in front is part of the match.
const String PagingMarker = u" ld=\"0\"";
// The standalone part also tells ReadHeader that the attributes are UTF-8; a version 1.0 header
// without it means ANSI.
const char* const HeaderLine = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";

bool ReadDecimalReference(const String& S, size_t From, size_t To, char32_t& Code) {
  // Digits only, at most 7 of them, and a code point Unicode has; NUL would cut texts short.
  if (To <= From || To - From > 7) return false;
  // Seven digits give 9999999 at most, so v cannot overflow before the range test.
  char32_t v = 0;
  for (size_t i = From; i < To; ++i) {
    if (S[i] < u'0' || S[i] > u'9') return false;
    v = v * 10 + char32_t(S[i] - u'0');
  }
  if (v == 0 || v > 0x10FFFF) return false;
  Code = v;
  return true;
}

void AppendCodePoint(String& R, char32_t Code) {
  if (Code <= 0xFFFF) {
    R += Char(Code);
  } else {
    // Above FFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, whose upper bits 0x3D give
    // D83D and lower ten bits 0x200 give DE00.
    Code -= 0x10000;
    R += Char(0xD800 + (Code >> 10));
    R += Char(0xDC00 + (Code & 0x3FF));
  }
}

}  // namespace

// Values come out without quotes or angle brackets, and the rest relies on it: GetProp takes the
// next quote as the end of a value, and ReadTagBytes the next closing bracket as the end of the
// tag.
String XMLEscapeText(const String& Text) {
  String r;
  r.reserve(Text.size() + 16);
  for (Char c : Text) {
    switch (c) {
      case u'\n': r += u"&#10;"; break;
      case u'\r': r += u"&#13;"; break;
      case u'"': r += u"&#34;"; break;
      // Every ampersand, so that texts holding "&amp;", "&quot;" or "&#65;" read back unchanged.
      case u'&': r += u"&#38;"; break;
      case u'<': r += u"&#60;"; break;
      case u'>': r += u"&#62;"; break;
      default: r += c;
    }
  }
  return r;
}

// One pass, and its output is not looked at again: an escaped ampersand followed by lt; gives
// those four characters, not an angle bracket. An unknown entity stays as it is.
String XMLUnescapeText(const String& Text) {
  static const struct { StringView Entity; Char Ch; } Entities[] = {
      {u"quot;", u'"'}, {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}};
  const size_t n = Text.size();
  String r;
  r.reserve(n);
  size_t i = 0;
  while (i < n) {
    Char c = Text[i];
    if (c == u'&' && i + 1 < n) {
      // The shortest reference is the number sign, one digit and a semicolon, hence 3. One that
      // does not parse falls through, and its ampersand is kept as text.
      if (Text[i + 1] == u'#' && n - i - 1 >= 3) {
        size_t semi = Text.find(u';', i + 2);
        char32_t code = 0;
        if (semi != String::npos && ReadDecimalReference(Text, i + 2, semi, code)) {
          AppendCodePoint(r, code);
          i = semi + 1;
          continue;
        }
      } else {
        StringView rest(Text.data() + i + 1, n - i - 1);
        bool found = false;
        for (const auto& e : Entities) {
          if (rest.substr(0, e.Entity.size()) == e.Entity) {
            r += e.Ch;
            i += 1 + e.Entity.size();
            found = true;
            break;
          }
        }
        if (found) continue;
      }
    }
    r += c;
    ++i;
  }
  return r;
}

String ValueToXMLText(const Variant& Value) {
  // Only the string types are escaped. A type not listed, null for one, gives an empty text.
  switch (Value.VType()) {
    case varSmallint:
    case varInteger:
    case varByte:
      return IntToStr(Value.AsInteger());
    case varSingle:
    case varDouble:
      return FloatToStr(Value.AsDouble());
    case varCurrency:
      return CurrToStr(Value.AsCurrency());
    case varDate:
      return DateToStr(Value.AsDateTime());
    case varOleStr:
    case varVariant:
    case varString:
    case varUString:
      return XMLEscapeText(Value.AsString());
    case varBoolean:
      return Value.AsBoolean() ? u"1" : u"0";
    default:
      return String();
  }
}

// ---------------------------------------------------------------------------------------------
// TfrxXMLItem

TESSOR_IMPLEMENT_CLASS(TfrxXMLItem, TObject)

TfrxXMLItem::~TfrxXMLItem() {
  // Children go first, then the parent forgets this element, so deleting a child directly leaves
  // no dangling pointer in its parent's list.
  Clear();
  if (FParent) FParent->RemoveChild(this);
}

void TfrxXMLItem::Clear() {
  Changed();
  if (FItems) {
    for (TfrxXMLItem* child : *FItems) {
      // Cut off first: the child's destructor would otherwise call RemoveChild and erase from the
      // vector this loop is walking through.
      child->FParent = nullptr;
      delete child;
    }
    FItems.reset();
  }
  // Marks the element as paged out, so LoadItem will read its children again.
  if (FUnloadable) FLoaded = false;
}

// Only unlinks: the element is not freed, and its FParent is left for the caller to change.
void TfrxXMLItem::RemoveChild(TfrxXMLItem* Item) {
  if (!FItems) return;
  Changed();
  auto it = std::find(FItems->begin(), FItems->end(), Item);
  if (it != FItems->end()) FItems->erase(it);
}

TfrxXMLItem* TfrxXMLItem::Add() {
  auto* item = new TfrxXMLItem;
  AddItem(item);
  return item;
}

TfrxXMLItem* TfrxXMLItem::Add(const String& AName) {
  TfrxXMLItem* item = Add();
  item->FName = AName;
  return item;
}

void TfrxXMLItem::AddItem(TfrxXMLItem* Item) {
  // Walks from this element up to the root. An ancestor placed under its own descendant would
  // close a ring that Root could never leave.
  for (TfrxXMLItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation(u"An XML element cannot become a child of itself");
  Changed();
  if (!FItems) FItems = std::make_unique<std::vector<TfrxXMLItem*>>();
  // Appended before the old parent lets go, so if this throws the element is still where it was.
  FItems->push_back(Item);
  // The first occurrence: the old place when the element was a child here already.
  if (Item->FParent) Item->FParent->RemoveChild(Item);
  Item->FParent = this;
}

void TfrxXMLItem::InsertItem(Integer Index, TfrxXMLItem* Item) {
  // An element moved within this list gives up its own place, so the last valid index is one
  // lower.
  const Integer limit = Count() - (Item->FParent == this ? 1 : 0);
  if (Index < 0 || Index > limit)
    throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  // AddItem puts the element last, and the rotation carries it to Index while the others move up
  // by one. Moving B to 0 in A B C gives A C B and then B A C.
  AddItem(Item);
  auto& items = *FItems;
  std::rotate(items.begin() + Index, items.end() - 1, items.end());
}

TfrxXMLItem* TfrxXMLItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return (*FItems)[size_t(Index)];
}

Integer TfrxXMLItem::Find(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText((*FItems)[size_t(i)]->FName, AName)) return i;
  return -1;
}

TfrxXMLItem* TfrxXMLItem::FindItem(const String& AName) {
  Integer i = Find(AName);
  // Adds the element when it is missing, so asking changes the tree; Find asks without adding.
  return i >= 0 ? Items(i) : Add(AName);
}

Integer TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const {
  if (!FItems) return -1;
  auto it = std::find(FItems->begin(), FItems->end(), Item);
  return it == FItems->end() ? -1 : Integer(it - FItems->begin());
}

TfrxXMLItem* TfrxXMLItem::Root() {
  TfrxXMLItem* r = this;
  while (r->FParent) r = r->FParent;
  return r;
}

void TfrxXMLItem::SetOffset(Int64 V) {
  // Kept as 40 bits, the upper 8 apart from the lower 32: 0x100000005 becomes 1 and 5. An offset
  // of 2 to the power of 40 or more does not fit.
  FHiOffset = Byte((V >> 32) & 0xFF);
  FLoOffset = Integer(Cardinal(V & 0xFFFFFFFF));
}

Integer TfrxXMLItem::PropPos(const String& AName) const {
  // The first place where ' NAME="' stands in " " + FText, letters compared as AnsiUpperCase
  // gives them; found from each '="' so the text is neither copied nor upper-cased.
  const size_t n = AName.size();
  // Starting at n keeps eq - n from going below zero. For top in Left="1" Top="2" the first hit,
  // index 4, gives start 1 with no blank before it; the second, index 12, gives 9, which matches,
  // and 10 is returned because positions count from 1.
  for (size_t eq = FText.find(u"=\"", n); eq != String::npos; eq = FText.find(u"=\"", eq + 1)) {
    const size_t start = eq - n;
    if (start > 0 && FText[start - 1] != u' ') continue;
    size_t i = 0;
    while (i < n && AnsiUpperChar(FText[start + i]) == AnsiUpperChar(AName[i])) ++i;
    if (i == n) return Integer(start + 1);
  }
  return 0;
}

String TfrxXMLItem::GetProp(const String& AName) const {
  Integer i = PropPos(AName);
  // A missing attribute and an empty value both give an empty string; PropExists tells them apart.
  if (i == 0) return String();
  // In FText the name starts at i; its value after the name, '=' and the quote.
  Integer valueStart = i + Integer(AName.size()) + 2;
  // With Top="2" at position 10 the value starts at 15 and the closing quote is at 16, so one
  // character is copied.
  Integer close = PosEx(u"\"", FText, valueStart);
  if (close == 0) return String();
  return XMLUnescapeText(Copy(FText, valueStart, close - valueStart));
}

bool TfrxXMLItem::PropExists(const String& AName) const { return PropPos(AName) > 0; }

void TfrxXMLItem::SetProp(const String& AName, const String& AValue) {
  String attr = AName + u"=\"" + XMLEscapeText(AValue) + u"\"";
  Integer at;
  Integer i = PropPos(AName);
  if (i > 0) {
    Integer close = PosEx(u"\"", FText, i + Integer(AName.size()) + 2);
    // Without a closing quote the value is taken to run to the end of the text.
    Integer last = close > 0 ? close : Integer(FText.size());
    // The blank before the old attribute stays, and the new one goes in at the same place, so the
    // order of attributes is kept.
    Delete(FText, i, last - i + 1);
    at = i;
  } else {
    at = Integer(FText.size()) + 1;
  }
  // Matters when appending: A="1" becomes A="1" B="2". PropPos finds a name only at the start of
  // the text or after a blank.
  if (at > 1 && FText[size_t(at - 2)] != u' ') attr.insert(0, u" ");
  Insert(attr, FText, at);
  Changed();
}

void TfrxXMLItem::DeleteProp(const String& AName) {
  if (!PropExists(AName)) return;
  // Emptying the value first gives the attribute a known length, whatever it held before.
  SetProp(AName, String());
  // The name, '=', two quotes and the blank after them.
  Delete(FText, PropPos(AName), Integer(AName.size()) + 4);
}

// ---------------------------------------------------------------------------------------------
// TfrxXMLReader

TESSOR_IMPLEMENT_CLASS(TfrxXMLReader, TObject)

TfrxXMLReader::TfrxXMLReader(TStream* Stream)
    : FBuffer(new Byte[BlockSize]), FStream(Stream) {
  // Taken once, so bytes added to the stream during this reader's life are not read.
  FSize = Stream->Size();
  FPosition = Stream->Position();
}

TfrxXMLReader::~TfrxXMLReader() {
  try {
    // Reading goes by blocks, so the stream may be ahead; it is put back to the first byte not yet
    // used.
    FStream->SetPosition(FPosition);
  } catch (...) {
    // A stream that cannot seek back keeps its position; nothing was lost.
  }
}

void TfrxXMLReader::SetPosition(Int64 Value) {
  FStream->SetPosition(Value);
  FPosition = Value;
  // An empty buffer makes NextByte read from the new place instead of handing out old bytes.
  FBufPos = FBufEnd = 0;
}

void TfrxXMLReader::RaiseException() { throw TfrxInvalidXMLException(u"Invalid file format"); }

bool TfrxXMLReader::NextByte(Byte& B) {
  if (FPosition >= FSize) return false;
  if (FBufPos >= FBufEnd) {
    Int64 n = FStream->Read(FBuffer.get(), BlockSize);
    if (n <= 0) return false;
    FBufPos = 0;
    FBufEnd = Integer(n);
  }
  B = FBuffer[size_t(FBufPos++)];
  // Counts the bytes handed out, not those buffered, which is why ReadItem can take it as an
  // offset.
  ++FPosition;
  return true;
}

bool TfrxXMLReader::ReadTagBytes(std::string& Tag) {
  // Tag gets the bytes between the next pair of angle brackets. What stands outside them is passed
  // over, so text between a start and an end tag does not reach the tree.
  enum { Outside, Inside, Comment } state = Outside;
  Integer dashes = 0;
  Tag.clear();
  Byte b;
  while (NextByte(b)) {
    switch (state) {
      case Outside:
        if (b == '<') state = Inside;
        break;
      case Inside:
        if (b == '>') return true;
        if (b == '<') RaiseException();
        if (Tag.size() == Tag.capacity()) Tag.reserve(Tag.size() + BlockSize);
        Tag += char(b);
        // From here angle brackets mean nothing until the comment ends, so elements inside a
        // comment are not read.
        if (Tag.size() == 3 && Tag == "!--") {
          state = Comment;
          dashes = 0;
          Tag.clear();
        }
        break;
      case Comment:
        if (dashes == 2) {
          if (b == '>') state = Outside;
          else dashes = 0;
        } else if (b == '-') {
          ++dashes;
        } else {
          dashes = 0;
        }
        break;
    }
  }
  // The data ended within a tag. Ending outside one or in a comment gives an empty tag instead,
  // which ReadItem takes as no further element.
  if (state == Inside) RaiseException();
  Tag.clear();
  return false;
}

void TfrxXMLReader::ReadTag(String& Name, String& Text) {
  std::string tag;
  ReadTagBytes(tag);
  if (!tag.empty() && tag.back() == ' ') tag.pop_back();
  // The first blank parts the name from the attributes. A closing slash stays at the end of
  // whichever is last, and ReadItem takes it off there.
  size_t blank = tag.find(' ');
  if (blank == std::string::npos) {
    Name = FromAnsi(tag);
    Text.clear();
    return;
  }
  Name = FromAnsi(std::string_view(tag).substr(0, blank));
  std::string_view attrs = std::string_view(tag).substr(blank + 1);
  // Only the attributes differ between the formats; names are ANSI in both.
  Text = FOldFormat ? FromAnsi(attrs) : UTF8Decode(attrs);
}

void TfrxXMLReader::ReadHeader() {
  String name, text;
  ReadTag(name, text);
  if (!StartsStr(u"?xml", name)) RaiseException();
  Integer i = Pos(u"version=", text);
  // The word version and its equals sign take 8 characters and a quote follows, so the number
  // starts 9 further on.
  String version = i > 0 ? Copy(text, i + 9, 3) : String();
  FOldFormat = version == u"1.0" && Pos(u"standalone=", text) == 0;
}

void TfrxXMLReader::ReadRootItem(TfrxXMLItem* Item, bool ReadChildren) {
  FLastName.clear();
  // A file cut after its header (or holding only an end tag) has no element to read.
  if (!ReadItem(Item, ReadChildren, 0)) RaiseException();
}

bool TfrxXMLReader::ReadItem(TfrxXMLItem* Item, bool ReadChildren, Integer Depth) {
  // Where the search for this tag begins; reading from here again finds the same element.
  Int64 start = FPosition;
  ReadTag(Item->FName, Item->FText);
  FLastName = Item->FName;
  if (Item->FName.empty() || Item->FName[0] == u'/') return false;
  if (Item->FName.back() == u'/') {
    Item->FName.pop_back();
    return true;
  }
  if (!Item->FText.empty() && Item->FText.back() == u'/') {
    Item->FText.pop_back();
    return true;
  }
  if (Depth >= MaxDepth) RaiseException();
  for (;;) {
    // Added before its tag is known. The last child meets an end tag or the end of the data
    // instead, and deleting it also takes it out of the list.
    TfrxXMLItem* child = Item->Add();
    if (!ReadItem(child, ReadChildren, Depth + 1)) {
      delete child;
      break;
    }
  }
  // FLastName now holds the tag that ended the loop, which has to be this element's end tag. It is
  // empty when the data ran out, and then a missing end tag is accepted.
  if (!FLastName.empty() && !AnsiSameText(FLastName, u"/" + Item->FName)) RaiseException();
  // Searched like an attribute, so the marker is found at the start of the text as well.
  Integer marker = Pos(PagingMarker, AnsiLowerCase(u" " + Item->FText));
  // For a="1" ld="0" the marker is found at 7 in the lengthened text, which is 6 in FText; the 7
  // characters removed there include the blank.
  if (marker > 0) {
    if (marker > 1) {
      Delete(Item->FText, marker - 1, Integer(PagingMarker.size()));
    } else {
      // At the start there is no blank before it; take the one after it instead.
      Integer n = Integer(PagingMarker.size()) - 1;
      if (Integer(Item->FText.size()) > n && Item->FText[size_t(n)] == u' ') ++n;
      Delete(Item->FText, 1, n);
    }
    // The children had to be read to find the end of the element; now they are dropped, and the
    // offset is enough to read them again. With ReadChildren they stay in memory.
    if (!ReadChildren) {
      Item->Clear();
      Item->SetOffset(start);
      Item->FUnloadable = true;
      Item->FLoaded = false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TfrxXMLWriter

TESSOR_IMPLEMENT_CLASS(TfrxXMLWriter, TObject)

void TfrxXMLWriter::Flush() {
  if (FBuffer.empty()) return;
  FStream->WriteBuffer(FBuffer.data(), Int64(FBuffer.size()));
  FBuffer.clear();
}

void TfrxXMLWriter::WriteLn(const std::string& Line, Integer Level) {
  // Without indentation no line ends are written either.
  if (FAutoIndent) {
    FBuffer.append(size_t(Level) * 2, ' ');
    FBuffer += Line;
    FBuffer += "\r\n";
  } else {
    FBuffer += Line;
  }
  if (FBuffer.size() > size_t(BlockSize)) Flush();
}

void TfrxXMLWriter::WriteHeader() { WriteLn(HeaderLine, 0); }

void TfrxXMLWriter::WriteRootItem(TfrxXMLItem* Item) {
  WriteItem(Item, 0);
  // Sends what is still below the flush limit; without it the end of the document would stay in
  // the buffer.
  Flush();
}

void TfrxXMLWriter::WriteItem(TfrxXMLItem* Item, Integer Level) {
  bool readBack = false;
  if (FTempStream && Item->Unloadable() && !Item->Loaded()) {
    // The children live on the paging stream; the attributes in memory are the current ones.
    String name = Item->Name(), text = Item->Text();
    {
      TfrxXMLReader reader(FTempStream);
      // Offsets below the limit lie in the loaded old-format data, later ones in the UTF-8 text
      // that UnloadItem appended.
      reader.SetOldFormat(Item->Offset() < FTempOldFormatEnd);
      reader.SetPosition(Item->Offset());
      // Brings in the children with their descendants but also overwrites name and attributes,
      // which is why both were set aside.
      reader.ReadRootItem(Item, true);
    }
    Item->SetName(name);
    Item->SetText(text);
    readBack = true;
  }
  try {
    // ANSI, because ReadTag decodes names that way; the attributes go out as UTF-8.
    std::string name = AnsiOf(Item->Name());
    std::string start = "<" + name;
    if (!Item->Text().empty()) {
      if (Item->Text()[0] != u' ') start += ' ';
      start += UTF8Encode(Item->Text());
    }
    if (Item->Unloadable()) start += ToUtf8(PagingMarker);
    // Children come before the value: a value is written only for an element that has none.
    if (Item->Count() > 0) {
      WriteLn(start + ">", Level);
      for (Integer i = 0; i < Item->Count(); ++i) WriteItem(Item->Items(i), Level + 1);
      WriteLn("</" + name + ">", Level);
    } else if (!Item->Value().empty()) {
      WriteLn(start + ">" + UTF8Encode(XMLEscapeText(Item->Value())) + "</" + name + ">", Level);
    } else {
      WriteLn(start + "/>", Level);
    }
  } catch (...) {
    if (readBack) Item->Clear();
    throw;
  }
  // Dropped again, so saving does not gather the whole document in memory.
  if (readBack) Item->Clear();
}

// ---------------------------------------------------------------------------------------------
// TfrxXMLDocument

TESSOR_IMPLEMENT_CLASS(TfrxXMLDocument, TObject)

TfrxXMLDocument::TfrxXMLDocument() : FRoot(std::make_unique<TfrxXMLItem>()) {}

TfrxXMLDocument::~TfrxXMLDocument() {
  FRoot->Clear();
  ClosePagingFile();
}

void TfrxXMLDocument::Clear() {
  FRoot->Clear();
  ClosePagingFile();
}

void TfrxXMLDocument::LoadFromStream(TStream* Stream, bool AllowPartialLoading) {
  // Has to come before the new stream is stored, as it frees whatever FTempStream holds.
  ClosePagingFile();
  // From here the document owns Stream and frees it, even when reading fails below.
  if (AllowPartialLoading) FTempStream.reset(Stream);
  FRoot->Clear();
  // The root object is used again, so the values of the last document are reset; Clear may just
  // have marked it as not loaded.
  FRoot->FUnloadable = false;
  FRoot->FLoaded = true;
  FRoot->FValue.clear();
  FRoot->SetOffset(0);
  TfrxXMLReader reader(Stream);
  reader.ReadHeader();
  FOldVersion = reader.OldFormat();
  // All offsets in the loaded stream lie below its size, and whatever UnloadItem appends starts at
  // or above it, so one number tells the two encodings apart.
  FOldFormatEnd = FOldVersion && AllowPartialLoading ? Stream->Size() : 0;
  reader.ReadRootItem(FRoot.get(), !AllowPartialLoading);
}

void TfrxXMLDocument::SaveToStream(TStream* Stream) {
  TfrxXMLWriter writer(Stream);
  writer.SetTempStream(FTempStream.get());
  writer.SetTempOldFormatEnd(FOldFormatEnd);
  writer.SetAutoIndent(FAutoIndent);
  writer.WriteHeader();
  writer.WriteRootItem(FRoot.get());
}

void TfrxXMLDocument::LoadFromFile(const String& FileName) {
  auto stream = std::make_unique<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyWrite));
  // Ownership passes to LoadFromStream. The file stays open, and closed to other writers, until
  // the document is cleared, loads anew or moves to a paging file.
  LoadFromStream(stream.release(), true);
}

void TfrxXMLDocument::SaveToFile(const String& FileName) {
  {
    // The old file is replaced only by a complete new one.
    TSafeFileStream stream(FileName);
    SaveToStream(&stream);
    stream.Commit();
  }
  // Stored offsets belong to the old stream, so the tree is built anew from the saved file.
  // Pointers to elements below the root are invalid afterwards.
  ClosePagingFile();
  LoadFromFile(FileName);
}

void TfrxXMLDocument::LoadItem(TfrxXMLItem* Item) {
  if (!FTempStream || !Item->Unloadable() || Item->Loaded()) return;
  TfrxXMLReader reader(FTempStream.get());
  reader.SetOldFormat(Item->Offset() < FOldFormatEnd);
  reader.SetPosition(Item->Offset());
  // The attributes may have changed while the children were paged out, so the text in memory wins
  // over the one read.
  String text = Item->Text();
  reader.ReadRootItem(Item, true);
  Item->SetText(text);
  Item->FLoaded = true;
  // Set last, after the changes that reading itself makes; UnloadItem may then drop the children
  // without writing them.
  Item->FStored = true;
}

void TfrxXMLDocument::UnloadItem(TfrxXMLItem* Item) {
  if (!Item->Loaded() || !Item->Unloadable()) return;
  // Unchanged since it was read: the copy at its offset still holds it (the attributes stay in
  // memory either way), so a page shown again and again does not grow the paging file.
  if (Item->FStored) {
    Item->Clear();
    return;
  }
  // Paged-out descendants share the paging stream with what is written now: bring them in first.
  std::vector<TfrxXMLItem*> pending{Item};
  // Each element is loaded before its children are listed, or those still on the stream would be
  // missed. The writer below gets no temp stream and could not fetch them.
  while (!pending.empty()) {
    TfrxXMLItem* it = pending.back();
    pending.pop_back();
    if (it != Item) LoadItem(it);
    for (Integer i = 0; i < it->Count(); ++i) pending.push_back(it->Items(i));
  }
  OpenPagingFile();
  FTempStream->Seek(0, soEnd);
  // Taken after OpenPagingFile, which may exchange the stream. The copy goes to the end; an older
  // one stays in the file unused.
  Item->SetOffset(FTempStream->Size());
  TfrxXMLWriter writer(FTempStream.get());
  writer.WriteRootItem(Item);
  Item->Clear();
}

void TfrxXMLDocument::OpenPagingFile() {
  if (FTempFileCreated) return;
  String dir = !FTempDir.empty() && DirectoryExists(FTempDir) ? FTempDir : GetTempPath();
  // The file exists once it has a name, so it is opened below rather than created, and has to be
  // deleted on failure.
  String fileName = GetTempFileName(IncludeTrailingPathDelimiter(dir), u"fr");
  std::unique_ptr<TStream> stream;
  try {
    stream = std::make_unique<TFileStream>(fileName, fmOpenReadWrite);
    // Elements of a partial load stay at their offsets: the loaded stream becomes the start of
    // the paging file.
    if (FTempStream) {
      FTempStream->SetPosition(0);
      stream->CopyFrom(FTempStream.get(), 0);
    }
  } catch (...) {
    // Closed before deleting, as an open file may refuse to be deleted.
    stream.reset();
    DeleteFile(fileName);
    throw;
  }
  // The members change only when the copy is complete, so a failure above leaves the document on
  // its old stream. The assignment also frees that stream.
  FTempStream = std::move(stream);
  FTempFile = fileName;
  FTempFileCreated = true;
}

void TfrxXMLDocument::ClosePagingFile() {
  // Closed before the file is deleted. If no temporary file was made, this is the loaded stream,
  // and its file is only closed.
  FTempStream.reset();
  FOldFormatEnd = 0;
  if (FTempFileCreated) {
    DeleteFile(FTempFile);
    FTempFile.clear();
    FTempFileCreated = false;
  }
}
