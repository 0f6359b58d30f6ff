/*
 * Gives scripts fonts, pens, brushes, canvases, pictures, bitmaps and metafiles. The constructor
 * registers the colour constants and drawing enumerations, then the classes with their
 * constructors, methods and properties. Calls reach one handler for each family of classes, which
 * tests the upper-case name and forwards to the host object, while sizes and the bitmap's canvas
 * go through ReadGraphicsProp and WriteGraphicsProp. A constructor call comes through the same
 * handlers, which build the object and return it as a script handle.
 */
#include "report/bindings/GraphicsBindings.h"

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "report/script/BindingSupport.h"
#include "report/script/HostClasses.h"

TESSOR_IMPLEMENT_CLASS(TfsGraphicsFunctions, TfsRTTIModule)

TfsRTTIModule* CreateGraphicsModule(TfsScript* Script) { return new TfsGraphicsFunctions(Script); }

using namespace binding;

namespace {

TGraphic* GraphicParam(TfsMethodHelper* Caller, Integer Index) {
  return PObj<TGraphic>(Caller, Index);
}

// The object parameter is unnamed because a constructor call has no instance yet; the class C
// decides what is built.
Variant GraphicsObjectMethods(TObject*, TClass C, const String& M, TfsMethodHelper*) {
  // TFont, TPen and TBrush: the class the script named.
  if (M == u"CREATE") {
    // R is the family that C must belong to, and C itself is what gets built, so a descendant of
    // TFont yields that descendant. A missing class, or one outside the three families, falls
    // through to 0.
    for (TClass R : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
      if (C && C->InheritsFrom(R)) return Obj(Construct(C, R));
  }
  return Variant(0);
}

Variant CanvasMethods(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  // Create is handled before the cast below because there is no canvas to use at that point.
  if (M == u"CREATE") return Obj(Construct(C, TCanvas::StaticClass()));
  auto* Cv = static_cast<TCanvas*>(I);
  auto Arg = [Caller](Integer i) { return PInt(Caller, i); };
  if (M == u"DRAW") {
    const Integer X = Arg(0), Y = Arg(1);
    Cv->Draw(X, Y, GraphicParam(Caller, 2));
  } else if (M == u"ELLIPSE") Cv->Ellipse(Arg(0), Arg(1), Arg(2), Arg(3));
  else if (M == u"LINETO") Cv->LineTo(Arg(0), Arg(1));
  else if (M == u"MOVETO") Cv->MoveTo(Arg(0), Arg(1));
  else if (M == u"RECTANGLE") Cv->Rectangle(Arg(0), Arg(1), Arg(2), Arg(3));
  else if (M == u"ROUNDRECT") Cv->RoundRect(Arg(0), Arg(1), Arg(2), Arg(3), Arg(4), Arg(5));
  else if (M == u"STRETCHDRAW") {
    // The four numbers are two corners, not a corner and a size: 10, 20, 110, 70 stretches the
    // graphic over an area 100 wide and 50 high. The graphic follows them as parameter 4.
    const TRect R(Arg(0), Arg(1), Arg(2), Arg(3));
    Cv->StretchDraw(R, GraphicParam(Caller, 4));
  } else if (M == u"TEXTHEIGHT") return Variant(Cv->TextHeight(PStr(Caller, 0)));
  else if (M == u"TEXTOUT") Cv->TextOut(Arg(0), Arg(1), PStr(Caller, 2));
  else if (M == u"TEXTWIDTH") return Variant(Cv->TextWidth(PStr(Caller, 0)));
  else if (M == u"PIXELS.GET") return Variant(Integer(Cv->Pixels(Arg(0), Arg(1))));
  else if (M == u"PIXELS.SET") Cv->SetPixels(Arg(0), Arg(1), TColor(Arg(2)));
  return Variant(0);
}

Variant GraphicMethods(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  // The class the script named builds itself: TBitmap.Create gives a working bitmap, the
  // abstract TGraphic raises.
  if (M == u"CREATE") return Obj(Construct(C, TGraphic::StaticClass()));
  auto* G = static_cast<TGraphic*>(I);
  if (M == u"LOADFROMFILE") G->LoadFromFile(PStr(Caller, 0));
  else if (M == u"SAVETOFILE") G->SaveToFile(PStr(Caller, 0));
  return Variant(0);
}

// TPicture has its own handler because it isn't a TGraphic: it holds one, so the cast in
// GraphicMethods would be wrong for it.
Variant PictureMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* Pic = static_cast<TPicture*>(I);
  if (M == u"LOADFROMFILE") Pic->LoadFromFile(PStr(Caller, 0));
  else if (M == u"SAVETOFILE") Pic->SaveToFile(PStr(Caller, 0));
  return Variant(0);
}

Variant MetafileCanvasMethods(TObject*, TClass, const String& M, TfsMethodHelper* Caller) {
  // Only the constructor is registered with this handler; drawing on a metafile canvas uses the
  // methods inherited from TCanvas and so runs CanvasMethods.
  if (M != u"CREATE") return Variant(0);
  auto* Mf = PObj<TMetafile>(Caller, 0);
  // Device contexts do not travel as numbers here: only the screen can be named.
  if (PInt(Caller, 1) != 0)
    throw EfsScriptError(u"A metafile canvas takes 0 (the screen) as its reference device");
  // The null device stands for the screen, the one reference that the check above lets through.
  return Obj(new TMetafileCanvas(Mf, nullptr));
}

// C is the class that declares the property, so Width of a TBitmap arrives as TGraphic and only
// Canvas arrives as TBitmap. Anything without a branch reads as 0.
Variant ReadGraphicsProp(TObject* I, TClass C, const String& N) {
  if (!I) return Null();  // no object: nothing to read
  if (C == TGraphic::StaticClass()) {
    auto* G = static_cast<TGraphic*>(I);
    if (N == u"HEIGHT") return Variant(G->Height());
    if (N == u"WIDTH") return Variant(G->Width());
  } else if (C == TPicture::StaticClass()) {
    auto* Pic = static_cast<TPicture*>(I);
    if (N == u"HEIGHT") return Variant(Pic->Height());
    if (N == u"WIDTH") return Variant(Pic->Width());
  } else if (C == TBitmap::StaticClass()) {
    if (N == u"CANVAS") return Obj(static_cast<TBitmap*>(I)->Canvas());
  }
  return Variant(0);
}

void WriteGraphicsProp(TObject* I, TClass C, const String& N, const Variant& V) {
  if (!I) throw EfsScriptError(u"Object reference is nil when writing " + N);
  // Height and Width of TGraphic are the only properties here with a setter. The nil test stands
  // before this line, so a nil object raises whatever the class.
  if (C != TGraphic::StaticClass()) return;
  auto* G = static_cast<TGraphic*>(I);
  if (N == u"HEIGHT") G->SetHeight(V.AsInteger());
  else if (N == u"WIDTH") G->SetWidth(V.AsInteger());
}

}  // namespace

TfsGraphicsFunctions::TfsGraphicsFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  // The colour list supplies names only, so each is turned into its number before it is
  // registered; a name that doesn't convert is left out instead of becoming a constant of 0.
  GetColorValues([S](const String& Name) {
    Integer Value = 0;
    if (IdentToColor(Name, Value)) S->AddConst(Name, u"Integer", Variant(Value));
  });
  S->AddEnumSet(u"TFontStyles", u"fsBold, fsItalic, fsUnderline, fsStrikeout");
  S->AddEnum(u"TFontPitch", u"fpDefault, fpVariable, fpFixed");
  S->AddEnum(u"TPenStyle", u"psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame");
  // A pen mode's value is its place among these sixteen names, so a name inserted in the middle
  // would shift those after it away from the host's modes.
  S->AddEnum(u"TPenMode",
             u"pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
             u"pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor");
  S->AddEnum(u"TBrushStyle",
             u"bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross");

  // Shared by all the properties below; the class and name passed with a call tell them apart.
  auto Get = [](TObject* I, TClass C, const String& N) { return ReadGraphicsProp(I, C, N); };
  auto Set = [](TObject* I, TClass C, const String& N, const Variant& V) {
    WriteGraphicsProp(I, C, N, V);
  };

  // The three classes differ only in what they construct, so they share one handler.
  for (TClass C : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
    AddClass(S, C, u"TPersistent")->AddConstructor(u"constructor Create", Method(GraphicsObjectMethods));

  TfsClassVariable* C = AddClass(S, TCanvas::StaticClass(), u"TPersistent");
  C->AddConstructor(u"constructor Create", Method(CanvasMethods));
  // A method added to this list also needs a branch in CanvasMethods under its upper-case name;
  // without one the call does nothing and returns 0.
  for (const Char* Syntax :
       {u"procedure Draw(X, Y: Integer; Graphic: TGraphic)",
        u"procedure Ellipse(X1, Y1, X2, Y2: Integer)", u"procedure LineTo(X, Y: Integer)",
        u"procedure MoveTo(X, Y: Integer)", u"procedure Rectangle(X1, Y1, X2, Y2: Integer)",
        u"procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
        u"procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
        u"function TextHeight(const Text: string): Integer",
        u"procedure TextOut(X, Y: Integer; const Text: string)",
        u"function TextWidth(const Text: string): Integer"})
    C->AddMethod(Syntax, Method(CanvasMethods));
  // With two indices the coordinates are parameters 0 and 1, and the colour being written comes
  // after them as parameter 2.
  C->AddIndexProperty(u"Pixels", u"Integer, Integer", u"TColor", Method(CanvasMethods));

  C = AddClass(S, TGraphic::StaticClass(), u"TPersistent");
  // The descendants TBitmap and TMetafile have no constructor line of their own: this one builds
  // whichever class the script named.
  C->AddConstructor(u"constructor Create", Method(GraphicMethods));
  C->AddMethod(u"procedure LoadFromFile(const Filename: string)", Method(GraphicMethods));
  C->AddMethod(u"procedure SaveToFile(const Filename: string)", Method(GraphicMethods));
  C->AddProperty(u"Height", u"Integer", Get, Set);
  C->AddProperty(u"Width", u"Integer", Get, Set);

  C = AddClass(S, TPicture::StaticClass(), u"TPersistent");
  C->AddMethod(u"procedure LoadFromFile(const Filename: string)", Method(PictureMethods));
  C->AddMethod(u"procedure SaveToFile(const Filename: string)", Method(PictureMethods));
  // A picture's size can be read but not set, unlike that of a TGraphic, so no setter is passed.
  C->AddProperty(u"Height", u"Integer", Get);
  C->AddProperty(u"Width", u"Integer", Get);

  AddClass(S, TMetafile::StaticClass(), u"TGraphic");
  C = AddClass(S, TMetafileCanvas::StaticClass(), u"TCanvas");
  // Replaces the Create without parameters that TCanvas registers, since this canvas needs the
  // metafile it draws into.
  C->AddConstructor(u"constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)",
                    Method(MetafileCanvasMethods));
  C = AddClass(S, TBitmap::StaticClass(), u"TGraphic");
  C->AddProperty(u"Canvas", u"TCanvas", Get);
}
