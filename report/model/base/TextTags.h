// Inline text tags of memo text: TfrxHTMLTag (the state one character is drawn in), TfrxHTMLTags
// (the states of one line) and TfrxHTMLTagsList, the parser that removes the tags <b> <i> <u>
// <strike> <sub> <sup> <nowrap> and <font color=...> from lines and records a state for every
// character that remains. The parser's state carries over from one line to the next, so a tag
// stays open until it is closed.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

class TfrxHTMLTag {
 public:
  // Position, Size, AddY, Style, Color, Default and Small; not DontWRAP.
  void Assign(const TfrxHTMLTag* Tag);

  // Where the character stood in the parsed text, counted from the parser's start position.
  Integer Position = 0;
  // Points.
  Integer Size = 0;
  // 1 for a subscript (drawn lowered by its own size).
  Integer AddY = 0;
  TFontStyles Style;
  TColor Color = 0;
  // The state equals the one before it; false marks a point where the font changes.
  bool Default = false;
  // The size differs from the default size (subscript or superscript).
  bool Small = false;
  // Inside a no-wrap span.
  bool DontWRAP = false;
};

// The states of one line. Items stay valid until the line changes.
class TfrxHTMLTags {
 public:
  void Clear() { FItems.clear(); }
  Integer Count() const { return Integer(FItems.size()); }
  TfrxHTMLTag* Items(Integer Index) { return &FItems[size_t(Index)]; }
  const TfrxHTMLTag* Items(Integer Index) const { return &FItems[size_t(Index)]; }
  void AddState(const TfrxHTMLTag& Tag);

 private:
  friend class TfrxHTMLTagsList;
  std::vector<TfrxHTMLTag> FItems;
};

// One cut of a line's states: what SplitLine(Count, AddBreak) does. KeepPosition keeps the new
// line's first state as it is (a cut inside a word), where SplitLine gives it the position of
// the character before the cut (the space of a break at a space).
struct TfrxLineCut {
  Integer Count = 0;
  bool AddBreak = false;
  bool KeepPosition = false;
};

class TfrxHTMLTagsList {
 public:
  // No lines; tags recognised; every other value zero.
  TfrxHTMLTagsList() = default;

  // Frees every line.
  void Clear() { FItems.clear(); }
  // Takes the defaults as the current state, starts counting positions at 1 and clears.
  void SetDefaults(TColor DefColor, Integer DefSize, TFontStyles DefStyle);
  // Removes the tags from s and adds a state per remaining character to the last line. A line
  // left empty becomes one space with one state. A tag that is not well formed (an unknown name,
  // a colour that is neither a known name nor "#" with hexadecimal digits) stays as text.
  void ExpandHTMLTags(String& s);
  // A new empty line, only when there are lines already.
  void StartLine();
  // Moves the states of the last line from index Count on to a new line. AddBreak gives the old
  // line one more state for the hyphen added where it was broken.
  void SplitLine(Integer Count, bool AddBreak);
  // The cuts one after the other, as SplitLine would make them, in one pass over the line.
  void SplitLastLine(const std::vector<TfrxLineCut>& Cuts);
  // A new state at the end of the last line (which is made when there is none).
  TfrxHTMLTag* AppendState();
  // The state before the newest one, across a line end; nullptr when there is none.
  TfrxHTMLTag* PreviousState();

  Integer Count() const { return Integer(FItems.size()); }
  TfrxHTMLTags* Items(Integer Index) const { return FItems[size_t(Index)].get(); }
  bool AllowTags() const { return FAllowTags; }
  void SetAllowTags(bool Value) { FAllowTags = Value; }
  // The source position of the next character parsed.
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { FPosition = Value; }

 private:
  void RecordCharState();
  void SetColorTag(const String& Value, bool& Known);

  bool FAllowTags = true;
  Integer FAddY = 0;
  TColor FColor = 0;
  TColor FDefColor = 0;
  Integer FDefSize = 0;
  TFontStyles FDefStyle;
  std::vector<std::unique_ptr<TfrxHTMLTags>> FItems;
  Integer FPosition = 0;
  Integer FSize = 0;
  TFontStyles FStyle;
  bool FDontWRAP = false;
};
