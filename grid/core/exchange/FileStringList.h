// TFileStringList: a string list with a read cursor and a line buffer, so the grid's file
// readers can walk a loaded file line by line and its writers can build a line from pieces
// before adding it.
#pragma once

#include "platform/classes/Lists.h"

class TFileStringList : public TStringList {
  TESSOR_CLASS(TFileStringList, TStringList)
 public:
  TFileStringList() = default;
  // No line is left to read.
  bool Eof() const { return fp >= Count(); }
  // Back to the first line; an unfinished line is dropped.
  void Reset() {
    fp = 0;
    cache.clear();
  }
  // The next line; reading past the end raises the list's index error (test Eof first).
  void ReadLn(String& S) {
    S = Strings(fp);
    ++fp;
  }
  // Adds a piece to the line being built.
  void Write(const String& S) { cache += S; }
  // Ends the line being built with S and adds it.
  void WriteLn(const String& S) {
    Add(cache + S);
    cache.clear();
  }

 private:
  Integer fp = 0;
  String cache;
};
