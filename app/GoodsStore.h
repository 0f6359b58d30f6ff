// The goods store's data file ("Data.zvdf"): the data part of the goods store dialog.
//
// The file is a sequence of 48-byte little-endian records, nothing else:
//   0  code, unsigned 32-bit
//   4  name, length byte + 20 bytes in the system code page (1256)
//  25  7 bytes not significant
//  32  unit price, signed 64-bit count of ten-thousandths
//  40  stock, signed 16-bit
//  42  6 bytes not significant (the order quantity is never stored)
// The writer leaves zeros in the bytes that are not significant.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

constexpr Integer DataMemSize = 48;
// Records a goods file may hold: far beyond any store, and a bound on what a damaged or hostile
// file can make the reader allocate.
constexpr Integer MaxDataMemCount = 1000000;

// One kind of goods. Stock and order are wider in memory than in the file; SaveStore refuses
// a stock the file cannot hold.
struct TDataMem {
  Cardinal Code = 0;
  String Name;       // at most 20 bytes are stored
  Currency Price;
  Integer CountEx = 0;  // stock
  Integer Count = 0;    // order quantity chosen in the dialog
};

// The program's per-user data folder: <user data folder>/QuorvinSoftware/Tessor2 (no trailing
// delimiter; it may not exist yet).
String ProgramDataFolder();
// The per-user goods file: <program data folder>/Data.zvdf.
String DefaultStoreFileName();

// Appends the records of FileName to memData with Count 0; a missing file adds nothing.
// A trailing partial record is left out; the result is the number of its bytes (0 when the
// file is whole), so the dialog can say so. A file that cannot be read, or a folder of that
// name, raises EFOpenError (EReadError); a file of more than MaxDataMemCount records raises
// EReadError before anything is allocated for them. On any error memData is unchanged.
Integer LoadStore(const String& FileName, std::vector<TDataMem>& memData);
// Writes every element in order, creating the folder when needed. The old file is replaced
// only when the new one is complete. Raises ERangeError, writing nothing, when a stock lies
// outside -32768..32767.
void SaveStore(const String& FileName, const std::vector<TDataMem>& memData);
// Raises ERangeError when Item's stock does not fit the file.
void CheckDataMem(const TDataMem& Item);

// Removes element Index, shifting the later ones down; EListError for a bad index.
void DeleteStoreItem(std::vector<TDataMem>& memData, Integer Index);
// Lowers every stock by its order and saves the store; memData then holds the saved store
// (orders 0), and changes only when the save succeeded. The stocks are lowered on the file's
// records as they are at that moment (re-read under a lock), so that another program's sales
// and changes made since memData was read are kept; goods it deleted meanwhile are not sold.
// Raises ERangeError, writing nothing, when a stock would leave -32768..32767.
void DoBuy(std::vector<TDataMem>& memData, const String& FileName);
// The dialog's add, edit and delete, made like DoBuy on the file's records as they are at that
// moment (re-read under the same lock), so that another program's sales and changes made since
// memData was read are kept. Each raises ERangeError, writing nothing, for a stock the file cannot
// hold, and changes memData only when the save succeeded; memData then holds the saved store,
// each order kept on its goods. Index is an element of memData: its goods on the file get the
// fields Item changes from that element (Item whole when another program deleted them), or are
// deleted (nothing when already gone).
// AddStoreItemToFile and ReplaceStoreItemInFile give the element's index in the new memData.
Integer AddStoreItemToFile(std::vector<TDataMem>& memData, const String& FileName, const TDataMem& Item);
Integer ReplaceStoreItemInFile(std::vector<TDataMem>& memData, const String& FileName, Integer Index,
                               const TDataMem& Item);
void DeleteStoreItemFromFile(std::vector<TDataMem>& memData, const String& FileName, Integer Index);
// The search rule: the name or the decimal code contains Text (case-sensitive); an empty
// text matches nothing.
bool StoreItemMatches(const TDataMem& Item, const String& Text);
// Order quantity times unit price, rounded down to a whole amount; EIntOverflow beyond the
// 64-bit range.
Int64 StoreLineTotal(const TDataMem& Item);
