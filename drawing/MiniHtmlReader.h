// The first step of the mini-HTML engine (MiniHtml.h): the markup read into pieces (Parser),
// each a run of text, a break, a rule, a picture, a CONTROL element, a list bullet or a tab stop
// with the style in force (Style, Piece), and the body's colour and picture (Body). The engine's
// own units include this; others use HTMLDrawCanvas.
#pragma once

#include <vector>

#include "drawing/MiniHtml.h"

namespace MiniHtml {

// Font sizes beyond this (points) are taken as this: a cell text must not ask for a glyph
// the size of a wall.
constexpr Integer kMaxFontSize = 400;
constexpr Integer kMinFontSize = 1;
// Pictures and controls larger than this (pixels) are taken as this.
constexpr Integer kMaxElement = 4096;

struct Style {
  String Face;
  Integer Size = 8;
  TFontStyles Styles;
  TColor Color = clBlack;
  TColor Back = clNone;
  TColor ParaBack = clNone;  // band of the paragraph (P BGCOLOR)
  bool Hidden = false;
  bool Sub = false, Sup = false;  // lowered or raised by a quarter of the text height
  bool Shadow = false;
  bool Error = false;             // red zig-zag under the text
  Integer Angle = 0;              // degrees, counter-clockwise
  Integer Anchor = 0;  // number of the anchor from 1, 0 outside anchors
};

enum class PieceKind { Word, Space, Break, SoftBreak, Rule, Image, Control, Bullet, Tab };

enum class ImageSource { None, List, Picture, Shell };

struct Piece {
  PieceKind Kind = PieceKind::Word;
  String Text;
  Style St;
  String Href, Title;
  Integer Align = -1;  // paragraph alignment in force: -1 default, 0 left, 1 right, 2 centre
  Integer Indent = 0;  // paragraph indent in force
  // Images.
  ImageSource Source = ImageSource::None;
  THTMLPicture* Pic = nullptr;
  THTMLPicture* AltPic = nullptr;  // shown while the point is over the image
  Integer ListIndex = -1;
  String ShellName;  // shell icons: the file type or icon number
  bool Large = false;
  bool Sized = false;  // WIDTH or HEIGHT given: drawn stretched
  Integer VAlign = 0;  // 0 on the baseline, 1 top, 2 middle
  Integer ElemW = 0, ElemH = 0;
  // Controls (CtrlH: the height they stand in), bullets (Level), tab stops (TabTo).
  String CtrlType, CtrlID, CtrlValue;
  Integer CtrlH = 0, CtrlHeightAttr = 0;
  Integer Level = 0;
  Integer TabTo = 0;
  // Layout.
  Integer Width = 0, Ascent = 0, Descent = 0, Shift = 0;
  Integer RotX = 0, RotY = 0;  // rotated text: offset of the reference point inside the box
  Integer Dir = 0;  // 1 left-to-right, 2 right-to-left, 0 neutral
  Integer X = 0;
  Integer Run = 0;  // text between the same two tags
};

struct Body {
  TColor Color = clNone;
  THTMLPicture* Background = nullptr;
};

// A whole number, or false.
bool StrictInt(const String& S, Integer& V);

// Reads P.Text from the start style Base. Anchors are numbered on from AnchorCount; BLINK text
// in its hidden phase takes StartBrush, the canvas's starting brush colour.
class Parser {
 public:
  Parser(const THTMLDrawParams& AP, const Style& ABase, TColor AStartBrush, Integer& AAnchors)
      : P(AP),
        Base(ABase),
        StartBrush(AStartBrush),
        AnchorCount(AAnchors),
        St(ABase),
        HiColor(ABase.Color),
        HiBack(ABase.Back) {}
  void Run(const String& Text);

  std::vector<Piece> Out;
  Body Bd;

 private:
  Piece& Add(PieceKind K);
  void AddText(const String& Raw);
  void Open(const String& Tag, const String& Up, Char C1, Char C2);
  void Close(Char C1, Char C2);
  void OpenBody(const String& Tag, const String& Up);
  void OpenFont(const String& Tag, const String& Up);
  void OpenParagraph(const String& Tag, const String& Up);
  void Image(const String& Tag, const String& Up);
  void Control(const String& Tag);

  const THTMLDrawParams& P;
  const Style& Base;
  TColor StartBrush;
  Integer& AnchorCount;
  Style St;
  // The text and background colours HI found, which its end gives back.
  TColor HiColor, HiBack;
  // The background FONT found, which its end gives back.
  TColor FontBack = clNone;
  Integer Runs = 0;
  String Href, Title;
  Integer Align = -1, Indent = 0, ListLevel = 0;
  std::vector<Integer> Angles;
};

}  // namespace MiniHtml
