// The report library's table of named UI texts, its image lists and its help topics.
//
// Texts are looked up by name or by number written in decimal; a name the table lacks comes back
// as it is. Tables are XML documents of the library's own dialect:
//   <?xml version="1.1" encoding="utf-8"?><Resources CodePage="1256">
//   <StrRes Name="1" Text="..."/> ... </Resources>
// A Text value is unescaped twice (once as an attribute, once more as text), so a double quote in
// a text is written "&#38;#34;".
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"

class TfrxWideStrings;
class TBitmap;
class TImageList;

class TfrxResources : public TObject {
  TESSOR_CLASS(TfrxResources, TObject)
 public:
  // Lists the language files next to the program.
  TfrxResources();
  ~TfrxResources() override;

  // The text of StrName (case ignored), or StrName itself; a leading '!' is dropped either way.
  String Get(const String& StrName) const;
  // Sets the text of Ref: an existing name keeps its place, a new one is appended.
  void AddW(const String& Ref, const String& Str);
  void Add(const String& Ref, const String& Str) { AddW(Ref, Str); }
  // Adds every line "Name=Text" whose name and text are both non-empty.
  void AddStrings(const String& Str);
  // Loads a table given as the bytes of its XML document.
  void AddXML(const AnsiString& Str);
  // Loads a whole table, then hands the script engine its messages. A CodePage attribute that is
  // missing or not a number raises EConvertError before any text of this table is added; a
  // document whose root is not Resources adds nothing; malformed XML raises
  // TfrxInvalidXMLException.
  void LoadFromStream(TStream* Stream);
  // A file that does not exist is ignored.
  void LoadFromFile(const String& FileName);
  void Clear();
  // Copies the seventeen script messages of the table to the script engine.
  void UpdateFSResources();

  // The help file path for Sender: the program's folder, HelpFile and "::/<page>" when Sender's
  // class has a topic.
  String HelpTopic(TObject* Sender) const;
  // Opens Sender's help topic in the help library's viewer (HtmlHelpW of "HHCtrl.OCX", looked up
  // on first use); without the library or the file nothing is shown and nothing is said.
  void Help(TObject* Sender);

  // The image lists, each filled on first read from its RCDATA picture strip (a gzip-compressed
  // bitmap): DesgnButtons (main and disabled buttons), PreviewButtons, ObjectButtons and
  // WizardButtons. A missing strip raises EResNotFound. Only PreviewButtons is built in.
  TImageList* DisabledButtonImages();
  TImageList* MainButtonImages();
  TImageList* PreviewButtonImages();
  TImageList* ObjectImages();
  TImageList* WizardImages();
  // Cut the strip Images into the list (with Clear emptied first): cells of 16 x 16 (32 x 32
  // for the wizard list), row by row, each masked by its lower-left pixel. For the buttons each
  // cell is followed by its disabled form, which goes to the disabled list.
  void SetButtonImages(TBitmap* Images, bool Clear = false);
  void SetObjectImages(TBitmap* Images, bool Clear = false);
  void SetPreviewButtonImages(TBitmap* Images, bool Clear = false);
  void SetWizardImages(TBitmap* Images, bool Clear = false);

  TStringList* Languages() const { return FLanguages.get(); }
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& V) { FHelpFile = V; }

  // The language names of the "*.frc" files in Folder: lower-cased, first letter upper-cased,
  // ".frc" removed, sorted.
  static void FindLanguages(const String& Folder, TStringList* List);

 private:
  std::unique_ptr<TImageList> FDisabledButtonImages;
  std::unique_ptr<TImageList> FMainButtonImages;
  std::unique_ptr<TStringList> FNames;
  std::unique_ptr<TImageList> FObjectImages;
  std::unique_ptr<TImageList> FPreviewButtonImages;
  std::unique_ptr<TfrxWideStrings> FValues;
  std::unique_ptr<TImageList> FWizardImages;
  std::unique_ptr<TStringList> FLanguages;
  String FHelpFile = u"DEZodu.roz";
  Cardinal FCP = 0;
  // The help library while loaded (0: not yet asked for) and its viewer entry.
  uintptr_t FHelpLibrary = 0;
  void (*FHtmlHelp)() = nullptr;
};

// The process-wide table, created on first call.
TfrxResources* ResourceTable();
// The text whose name is ID in decimal.
String ResourceStringById(Integer ID);

// The script engine's message texts live in the script library, which this one does not link:
// start-up installs a setter that stores a text under its key there. Without one the texts go
// nowhere.
using TfrxScriptMessageSetter = std::function<void(const String& Key, const String& Text)>;
void SetScriptMessageSetter(TfrxScriptMessageSetter Setter);
// The keys of the seventeen script messages, SLangNotFound to SEventError.
constexpr Integer frxScriptMessageCount = 17;
extern const Char* const frxScriptMessageNames[frxScriptMessageCount];

// Loads the built-in Persian table (once per process).
void frxrcClassInitialize();
// Frees the table.
void frxResFinalize();
