// Text encodings: conversion between String (UTF-16) and bytes, byte-order marks.
//
// The encodings are shared, process-lifetime objects: Default() and friends, and
// GetEncoding(CodePage), hand out pointers that callers never free.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

using TBytes = std::vector<Byte>;

class TEncoding {
 public:
  virtual ~TEncoding() = default;
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;

  // The byte-order mark written before text in this encoding; empty for code pages.
  virtual TBytes GetPreamble() const = 0;
  // Characters the encoding cannot represent become its replacement character ('?').
  TBytes GetBytes(StringView S) const;
  // Malformed UTF-8 becomes U+FFFD; UTF-16 units pass through unchecked (an odd trailing byte
  // is dropped).
  String GetString(const TBytes& Bytes) const;
  // ByteIndex/ByteCount outside Bytes raise EArgumentOutOfRangeException.
  String GetString(const TBytes& Bytes, Integer ByteIndex, Integer ByteCount) const;
  String GetString(const Byte* Data, size_t Count) const { return Decode(Data, Count); }
  String GetString(std::string_view Bytes) const;

  virtual Cardinal CodePage() const = 0;
  virtual String EncodingName() const = 0;
  // True when every character takes one byte (the 8-bit code pages and ASCII).
  virtual bool IsSingleByte() const { return false; }

  // The system ANSI code page (1256); ANSI() is the same object.
  static TEncoding* Default();
  static TEncoding* ANSI();
  static TEncoding* ASCII();   // 7-bit; other characters become '?'
  static TEncoding* UTF8();    // preamble EF BB BF
  static TEncoding* Unicode();  // UTF-16LE, preamble FF FE
  static TEncoding* BigEndianUnicode();  // UTF-16BE, preamble FE FF
  // CP_ACP (0) and the system code page give Default(); 65001 UTF8(); 1200 Unicode();
  // 1201 BigEndianUnicode(); 20127 ASCII(); other code pages known to CodePages.h a shared
  // object of their own. An unknown code page raises EEncodingError.
  static TEncoding* GetEncoding(Cardinal CodePage);

  // Detects the encoding of a buffer. With AEncoding null: a UTF-8, UTF-16LE or UTF-16BE
  // byte-order mark selects that encoding, otherwise AEncoding := ADefaultEncoding (Default()
  // when null). With AEncoding given, nothing is changed. Returns the length of AEncoding's
  // preamble when the buffer starts with it, else 0.
  static Integer GetBufferEncoding(const TBytes& Buffer, TEncoding*& AEncoding,
                                   TEncoding* ADefaultEncoding = nullptr);
  static Integer GetBufferEncoding(const Byte* Data, size_t Count, TEncoding*& AEncoding,
                                   TEncoding* ADefaultEncoding = nullptr);
  static TBytes Convert(TEncoding* Source, TEncoding* Destination, const TBytes& Bytes);

 protected:
  TEncoding() = default;
  virtual TBytes Encode(StringView S) const = 0;
  virtual String Decode(const Byte* Data, size_t Count) const = 0;
};
