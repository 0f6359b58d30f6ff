// Drag and drop of the grid with other windows and other programs: TEnumFormats (reads what a
// drag carries), TASGDropTarget and TASGDropSource (the bases of the grid's drop target and drop
// source, whose hooks the grid fills), TSourceDataObject with TSourceEnumFormatEtc (the data a
// drag from the grid offers), and StartTextDrag / StartColumnDrag, which run a drag.
//
// Payloads, each in one global memory block:
// - CF_TEXT / CF_UNICODETEXT: the text, 8-bit (ANSI code page) or UTF-16, with a zero at the end;
// - "Rich Text Format": 8-bit RTF with a zero at the end (what is not ASCII leaves escaped);
// - "Grid Column": the dragged column as a little-endian Int32;
// - "TRavUvuzovOvaz Cells": Int32 N, 4 zero bytes, then the N bytes of the grid's binary cell
//   stream;
// - read only: CF_HDROP (a DROPFILES list of files) and "UniformResourceLocator" (marks a web
//   address, whose text is the Unicode text).
// Blocks come from other programs too, so every reader keeps to the block's size.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Sets.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/DragDrop.h"

TESSOR_ENUM(TDropFormat, dfText, dfFile, dfCol, dfRTF, dfURL, dfGridCells)
TESSOR_SET(TDropFormats, TDropFormat)

// Whether rich text takes part in drags and drops (off at start).
void SetRTFDragDropEnabled(bool Value);
bool RTFDragDropEnabled();

// The numbers of the named formats, 0 until first registered.
CLIPFORMAT CF_RTF();
CLIPFORMAT CF_GRIDCOL();
CLIPFORMAT CF_GRIDCELLS();
CLIPFORMAT CF_URL();
// Registers the named formats (every reader and every drag does so).
void RegisterDropFormats();

// Reads a dragged data object (not owned: the drag's, alive while it lasts).
class TEnumFormats {
 public:
  // Raises EAssertionFailed when the object cannot list its formats.
  explicit TEnumFormats(IDataObject* ADataObject);
  ~TEnumFormats();
  TEnumFormats(const TEnumFormats&) = delete;
  TEnumFormats& operator=(const TEnumFormats&) = delete;

  IDataObject* DataObject() const { return FDataObject; }
  void SetDataObject(IDataObject* Value);
  Integer Count() const { return FCount; }
  bool Valid() const { return FValid; }
  const FORMATETC& FormatEtc() const { return FFormatEtc; }
  DWORD Aspect() const { return FFormatEtc.dwAspect; }
  void SetAspect(DWORD Value) { FFormatEtc.dwAspect = Value; }
  CLIPFORMAT Format() const { return FFormatEtc.cfFormat; }
  void SetFormat(CLIPFORMAT Value) { FFormatEtc.cfFormat = Value; }
  LONG Index() const { return FFormatEtc.lindex; }
  void SetIndex(LONG Value) { FFormatEtc.lindex = Value; }
  DWORD Medium() const { return FFormatEtc.tymed; }
  void SetMedium(DWORD Value) { FFormatEtc.tymed = Value; }

  bool Reset();
  bool Next();
  // Positions on the format when the object has it.
  bool HasFormat(CLIPFORMAT ClipFormat);
  // The current format's data in the medium (the caller frees the block), or null.
  HGLOBAL Handle(DWORD Tymed);
  HGLOBAL GlobalHandle() { return Handle(TYMED_HGLOBAL); }

  bool HasText() { return HasFormat(CF_UNICODETEXT); }
  bool HasRTF() { return HasFormat(CF_RTF()); }
  bool HasCol() { return HasFormat(CF_GRIDCOL()); }
  bool HasFile() { return HasFormat(CF_HDROP); }
  bool HasURL() { return HasFormat(CF_URL()); }
  bool HasGridCells() { return HasFormat(CF_GRIDCELLS()); }

  // The dragged column, -1 when absent or malformed.
  Integer Col();
  // The carried cell stream (the caller owns it), or null when absent or its length does not
  // fit the block.
  std::unique_ptr<TMemoryStream> Stream();
  // The Unicode text and the rich text; empty when absent. Text missing its zero ends with
  // the block.
  String Text();
  String RTF();
  // Reads the file list of the current format (positioned by HasFile) into Files; whether it
  // holds any name. A name cut off by the end of the block is dropped.
  bool ReadFiles();
  TStringList* Files() const { return FFiles.get(); }

 private:
  // The bytes of the named format, or false when it is absent.
  bool ReadFormat(CLIPFORMAT ClipFormat, std::string& Bytes);
  IDataObject* FDataObject = nullptr;
  std::unique_ptr<IEnumFORMATETC> FEnumerator;
  FORMATETC FFormatEtc;
  bool FValid = false;
  Integer FCount = 0;
  std::unique_ptr<TStringList> FFiles;
};

// A window's handling of drags: which formats it takes and what a drop delivers, through hooks
// the grid fills. Points are screen points.
class TASGDropTarget : public TDropTarget {
 public:
  bool AcceptText() const { return FAcceptText; }
  void SetAcceptText(bool Value) { FAcceptText = Value; }
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool Value) { FAcceptFiles = Value; }
  bool AcceptCols() const { return FAcceptCols; }
  void SetAcceptCols(bool Value) { FAcceptCols = Value; }
  bool AcceptURLs() const { return FAcceptURLs; }
  void SetAcceptURLs(bool Value) { FAcceptURLs = Value; }
  TDropFormats DropFormats() const { return FDropFormats; }

  HRESULT DragEnter(TDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) override;
  HRESULT DragOver(DWORD KeyState, TPoint Pt, DWORD* Effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(TDataObject* Data, DWORD KeyState, TPoint Pt, DWORD* Effect) override;

 protected:
  virtual void DropText(TPoint, const String&) {}
  // The stream is freed when the hook returns.
  virtual void DropStream(TPoint, TMemoryStream*) {}
  virtual void DropCol(TPoint, Integer) {}
  virtual void DropRTF(TPoint, const String&) {}
  virtual void DropFiles(TPoint, TStrings*) {}
  virtual void DropURL(TPoint, const String&) {}
  virtual void DragMouseMove(TPoint, bool& /*Allow*/, TDropFormats) {}
  virtual void DragMouseEnter() {}
  virtual void DragMouseLeave() {}

 private:
  bool FOk = false;
  bool FAcceptText = true, FAcceptFiles = true, FAcceptCols = false, FAcceptURLs = true;
  TDropFormats FDropFormats;
};

// Copy with Ctrl held, else move when offered, else copy.
DWORD DropEffectChoice(DWORD KeyState, DWORD Offered);

// The side that drags: Escape cancels, releasing the left button drops; hooks for the grid.
class TASGDropSource : public TDropSource {
 public:
  HRESULT QueryContinueDrag(bool EscapePressed, DWORD KeyState) override;
  HRESULT GiveFeedback(DWORD Effect) override;
  // The last feedback reported no effect.
  bool NoAccept() const { return FNoAccept; }

 protected:
  virtual void DragDropStop() {}
  virtual void CurrentEffect(DWORD) {}
  virtual void QueryDrag() {}

 private:
  bool FNoAccept = false;
};

// The data of a drag from the grid: text (with its rich text), a column or cells. Asked only
// for the content in global memory.
class TSourceDataObject : public IDataObject {
 public:
  // Stream: the cell stream (not owned; may be null); sidx -1 for no column.
  TSourceDataObject(const String& stxt, const String& srtf, Integer sidx, TMemoryStream* ms);

  HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override;
  HRESULT GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) override;
  HRESULT QueryGetData(const FORMATETC& Format) override;
  HRESULT GetCanonicalFormatEtc(const FORMATETC& In, FORMATETC& Out) override;
  HRESULT SetData(const FORMATETC& Format, STGMEDIUM& Medium, bool Release) override;
  HRESULT EnumFormatEtc(DWORD Direction, std::unique_ptr<IEnumFORMATETC>& Enum) override;
  HRESULT DAdvise(const FORMATETC& Format, DWORD Flags, void* Sink, DWORD* Connection) override;
  HRESULT DUnadvise(DWORD Connection) override;
  HRESULT EnumDAdvise(void** Enum) override;

 private:
  String textdata, rtfdata;
  Integer scolidx;
  TMemoryStream* memstr;
};

// The formats a TSourceDataObject lists: the two texts, rich text, then the column and the
// cells when it carries them.
class TSourceEnumFormatEtc : public IEnumFORMATETC {
 public:
  TSourceEnumFormatEtc(bool HasCol, bool HasGridCells, ULONG Index = 0)
      : FIndex(Index), FHasCol(HasCol), FHasGridCells(HasGridCells) {}
  HRESULT Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched) override;
  HRESULT Skip(ULONG Count) override;
  HRESULT Reset() override;
  HRESULT Clone(std::unique_ptr<IEnumFORMATETC>& Enum) override;

 private:
  ULONG Length() const { return 3 + (FHasCol ? 1 : 0) + (FHasGridCells ? 1 : 0); }
  ULONG FIndex;
  bool FHasCol, FHasGridCells;
};

// Drags text (with its rich text and, when given, the cell stream). Effect receives what the
// target did. DRAGDROP_S_CANCEL when the last feedback showed no target taking it, else the
// drag's result.
HRESULT StartTextDrag(TASGDropSource* Source, const String& Text, const String& RTF, DWORD& Effect, DWORD OkEffects,
                      TMemoryStream* Stream = nullptr);
// Drags a column index.
HRESULT StartColumnDrag(TASGDropSource* Source, Integer Column, DWORD OkEffects, DWORD& Effect);
