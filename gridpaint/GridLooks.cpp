/*
 * Dresses a grid in a look, a style, a set of colour tones or a theme by writing colours into its
 * control look, its own painted copy, its sort header and its search footer. SetStyle resets
 * colours and then mostly picks a look, while some looks in SetLook call SetStyle in turn; SetLook
 * stores the new look first, which ends the circle. What must outlast a call, such as tones,
 * editors and the theme listener, sits in a TGridLookState owned by the grid. InitGridLooksUnit
 * hooks these functions into the grid, and editors made later are coloured through GridEditorLook.
 */
#include "gridpaint/GridLooks.h"

#include "chrome/ThemeNotifier.h"
#include "drawing/GridNumbers.h"
#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/grid/GridEditorWrappers.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/DropDownEditorLink.h"
#include "grid/core/editing/EditorControls.h"

TESSOR_IMPLEMENT_CLASS(TGridLookState, TComponent)

TGridLookState::TGridLookState(TComponent* AOwner) : TComponent(AOwner) { InitColorTones(ColorTones); }

TGridLookState::~TGridLookState() {
  // The listener was registered by its window handle, so that handle is taken off the notifier's
  // list. Without the HandleAllocated test, asking for the handle could create a window just to
  // unregister it.
  if (ThemeListener && ThemeListener->HandleAllocated())
    if (TThemeNotifier* n = CurrentThemeNotifier()) n->UnRegisterWindow(ThemeListener->Handle());
}

void TGridLookState::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The slots do not own the editors. SetGridDropDownEditor asked each one for a free
  // notification, so an editor freed elsewhere is dropped here before SetEditorsComponentStyle or
  // SetColorTones could call it.
  if (Operation != opRemove) return;
  for (TAdvCustomDropDown*& e : DropDownEditors)
    if (e == AComponent) e = nullptr;
}

void TGridLookState::SetComponentStyle(TVIZStyle AStyle) {
  // The leading :: reaches the free function, which the method's own name would hide. If the owner
  // is not a grid, nothing happens.
  if (auto* g = dynamic_cast<TRavUvuzovOvaz*>(Owner())) ::SetComponentStyle(g, AStyle);
}

void TGridLookState::SetColorTones(const TColorTones& ATones) {
  if (auto* g = dynamic_cast<TRavUvuzovOvaz*>(Owner())) ::SetColorTones(g, ATones);
}

TGridLookState* GridLookState(TRavUvuzovOvaz* Grid) {
  for (Integer i = 0; i < Grid->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<TGridLookState*>(Grid->Components(i))) return s;
  // Made on first use and owned by the grid, so callers need no null check and later calls find
  // this same object.
  return new TGridLookState(Grid);
}

namespace {

struct TLookName {
  const Char* Ident;
  const Char* Caption;
};
// LookIdent and LookCaption index this table by the enum value, so the rows must keep the order of
// TGridLook, and a new look needs its row at the matching place.
const TLookName LookNames[] = {
    {u"glStandard", u"Standard"},      {u"glSoft", u"Soft"},         {u"glClassic", u"Classic"},
    {u"glVIZ", u"VIZ"},                {u"glXP", u"Windows XP"},     {u"glListView", u"ListView"},
    {u"glVista", u"Windows Vista"},    {u"glWin7", u"Windows 7"},    {u"glOffice2007", u"Office2007"},
    {u"glCustom", u""},
};

bool Loading(TRavUvuzovOvaz* G) { return G->ComponentState().Contains(csLoading); }
bool Designing(TRavUvuzovOvaz* G) { return G->ComponentState().Contains(csDesigning); }

// The grid's painted copy of a fixed-cell colour goes through its setter as plain RGB.
TColor Rgb(TColor C) { return C == clNone ? clNone : TColor(ColorToRGB(C)); }

void SortHeader(TRavUvuzovOvaz* G, TColor C, TColor CTo, TColor M, TColor MTo) {
  TSortSettings* s = G->SortSettings();
  s->SetHeaderColor(C);
  s->SetHeaderColorTo(CTo);
  s->SetHeaderMirrorColor(M);
  s->SetHeaderMirrorColorTo(MTo);
}

// Hover (From, To, MirrorFrom, MirrorTo, Border) and pressed colours on the control look and the
// grid's painted copy. HoverBorderOnGrid: the hover border goes to the grid's copy only.
void HoverAndPressed(TRavUvuzovOvaz* G, const TColor (&H)[5], const TColor (&D)[5], bool HoverBorderOnGrid = false) {
  TControlLook* cl = G->ControlLook();
  cl->SetFixedGradientHoverFrom(H[0]);
  cl->SetFixedGradientHoverTo(H[1]);
  cl->SetFixedGradientHoverMirrorFrom(H[2]);
  cl->SetFixedGradientHoverMirrorTo(H[3]);
  if (!HoverBorderOnGrid) cl->SetFixedGradientHoverBorder(H[4]);
  cl->SetFixedGradientDownFrom(D[0]);
  cl->SetFixedGradientDownTo(D[1]);
  cl->SetFixedGradientDownMirrorFrom(D[2]);
  cl->SetFixedGradientDownMirrorTo(D[3]);
  cl->SetFixedGradientDownBorder(D[4]);
  // The grid's copy gets all ten colours whatever HoverBorderOnGrid says; the control look is the
  // one that can miss the hover border.
  G->SetVIZGradientHoverFrom(H[0]);
  G->SetVIZGradientHoverTo(H[1]);
  G->SetVIZGradientHoverMirrorFrom(H[2]);
  G->SetVIZGradientHoverMirrorTo(H[3]);
  G->SetVIZGradientHoverBorder(H[4]);
  G->SetVIZGradientDownFrom(D[0]);
  G->SetVIZGradientDownTo(D[1]);
  G->SetVIZGradientDownMirrorFrom(D[2]);
  G->SetVIZGradientDownMirrorTo(D[3]);
  G->SetVIZGradientDownBorder(D[4]);
}

void GridGradient(TRavUvuzovOvaz* G, TColor From, TColor To, TColor MirrorFrom, TColor MirrorTo) {
  // Rgb turns system colours such as clBtnFace into their present value, so a later change of
  // system colours shows only after the gradient is set again. clNone passes through unchanged.
  G->SetVIZGradientFrom(Rgb(From));
  G->SetVIZGradientTo(Rgb(To));
  G->SetVIZGradientMirrorFrom(Rgb(MirrorFrom));
  G->SetVIZGradientMirrorTo(Rgb(MirrorTo));
}

void ActiveCell(TRavUvuzovOvaz* G, TColor C, TColor CTo) {
  G->SetActiveCellColor(C);
  G->SetActiveCellColorTo(CTo);
}

void Lines(TRavUvuzovOvaz* G, TColor Line, TColor Fixed) {
  G->SetGridLineColor(Line);
  G->SetGridFixedLineColor(Fixed);
}

// The search bar's colours, where the bar paints from.
void SearchBar(TRavUvuzovOvaz* G, TColor C, TColor CTo) {
  G->SearchFooter()->SetColor(C);
  G->SearchFooter()->SetColorTo(CTo);
}

// The search footer ends with the grid gradient's start colour and its mirror end colour.
void SearchFooterFromGradient(TRavUvuzovOvaz* G) { SearchBar(G, G->VIZGradientFrom(), G->VIZGradientMirrorTo()); }

void LoadGlyph(TBitmap* Into, const Char* Name) {
  TBitmap b;
  b.LoadFromResourceName(Name);
  Into->Assign(&b);
}

}  // namespace

String LookIdent(TGridLook Look) { return LookNames[Look].Ident; }
String LookCaption(TGridLook Look) { return LookNames[Look].Caption; }

// Switches the grid to a look: the old gradients are cleared, the look's colours written, and the
// scroll bars and border brought to a common state. Callers that want other colours, such as the
// style functions and SetColorTones, call this first and write theirs afterwards.
void SetLook(TRavUvuzovOvaz* G, TGridLook Value) {
  if (Value == G->Look()) return;
  // Must be stored before the switch. For glVista, SetStyle leads to WindowsVistaOr7Style, which
  // calls SetLook with glVista again; the test above then returns at once. Otherwise the two would
  // call each other without end.
  G->SetStoredLook(Value);
  TControlLook* cl = G->ControlLook();
  TGridLookState* st = GridLookState(G);
  // glCustom skips the clearing, so the gradients already on the grid stay.
  if (Value != glCustom) {
    cl->SetFixedGradientMirrorFrom(clNone);
    cl->SetFixedGradientMirrorTo(clNone);
    cl->SetFixedGradientFrom(clNone);
    cl->SetFixedGradientTo(clNone);
    GridGradient(G, clNone, clNone, clNone, clNone);
    G->SortSettings()->SetHeaderColor(clNone);
  }
  switch (Value) {
    case glVista:
      SetStyle(G, gsWindowsVista);
      st->StyleNr = 10;
      G->SetSelectionStyle(ssVista);
      break;
    case glWin7:
      SetStyle(G, gsWindows7);
      st->StyleNr = 11;
      G->SetSelectionStyle(ssWin7);
      break;
    case glOffice2007:
      // Luna is the base of this look. When Obsidian, Silver or a 2010 style asked for the look,
      // its own function writes over these colours after SetLook returns.
      SetStyle(G, gsOffice2007Luna);
      st->StyleNr = 4;
      G->SetSelectionStyle(ssOffice2007);
      break;
    case glCustom: break;
    default: {
      // Existing drop-down editors go to tsWindowsXP with these looks. SetComponentStyle sets its
      // own editor style after SetStyle has returned and so replaces this one.
      if (!Designing(G)) SetEditorsComponentStyle(G, tsWindowsXP);
      G->SetSelectionStyle(ssDefault);
      // While the grid is loading, the colours below could overwrite those just read in, so they
      // are left out. The steps after the switch still run.
      if (Loading(G)) break;
      // A first choice for the whole group: plain button face for three looks, white to button
      // face for the others. glVIZ and glXP write the pair once more below; glXP gets the same
      // one, glVIZ ends in 12632256.
      if (Value == glStandard || Value == glSoft || Value == glClassic) {
        G->SetFixedColor(clBtnFace);
        cl->SetFixedGradientFrom(clBtnFace);
        cl->SetFixedGradientTo(clNone);
      } else {
        cl->SetFixedGradientFrom(clWhite);
        cl->SetFixedGradientTo(clBtnFace);
      }
      G->SetGridFixedLineColor(TColor(8421504));
      cl->SetFixedGradientMirrorFrom(clNone);
      cl->SetFixedGradientMirrorTo(clNone);
      G->SetVIZGradientMirrorFrom(clNone);
      G->SetVIZGradientMirrorTo(clNone);
      G->SetGridLineColor(TColor(12632256));
      if (Value == glVIZ || Value == glXP) {
        ActiveCell(G, TColor(15387318), clNone);
        G->SetSelectionColor(TColor(15387318));
        G->SetSelectionColorTo(clNone);
        G->SetSelectionTextColor(clBlack);
        SearchBar(G, G->VIZGradientFrom(), G->VIZGradientTo());
        cl->SetFixedGradientFrom(clWhite);
        cl->SetFixedGradientTo(Value == glXP ? clBtnFace : TColor(12632256));
        // These hover and pressed colours go to the control look alone, unlike HoverAndPressed,
        // which fills the grid's copy as well.
        cl->SetFixedGradientHoverFrom(TColor(13619409));
        cl->SetFixedGradientHoverTo(TColor(12502728));
        cl->SetFixedGradientHoverMirrorFrom(TColor(12502728));
        cl->SetFixedGradientHoverMirrorTo(TColor(11254975));
        cl->SetFixedGradientDownFrom(TColor(8816520));
        cl->SetFixedGradientDownTo(TColor(7568510));
        cl->SetFixedGradientDownMirrorFrom(TColor(7568510));
        cl->SetFixedGradientDownMirrorTo(TColor(6452086));
      } else {
        ActiveCell(G, TColor(8421504), clNone);
        G->SetSelectionColor(clHighlight);
        G->SetSelectionTextColor(clHighlightText);
        SearchBar(G, clBtnFace, clBtnFace);
      }
    }
  }
  // Touches scroll bars only if the grid already has them. SetColorTones has to set ssMetro after
  // its call of SetLook, since this line would undo it.
  if (TGridScrollBars* sb = FindGridScrollBars(G)) sb->SetScrollType(ssNormal);
  G->SetBorderStyle(bsSingle);
  G->SetBorderColor(TColor(12164479));
  G->Invalidate();
  if (!Loading(G)) G->UpdateFooter();
}

namespace {

// The control look's fixed gradient: none (clNone) for the styles that paint only the grid's own
// copy, clearing what the look wrote there.
void FixedGradient(TRavUvuzovOvaz* G, TColor From, TColor To) {
  G->ControlLook()->SetFixedGradientFrom(From);
  G->ControlLook()->SetFixedGradientTo(To);
}

void FixedMirrorGradient(TRavUvuzovOvaz* G, TColor From, TColor To) {
  G->ControlLook()->SetFixedGradientMirrorFrom(From);
  G->ControlLook()->SetFixedGradientMirrorTo(To);
}

// A selection of the style's colours, with black text.
void SelectionColours(TRavUvuzovOvaz* G, TColor C, TColor CTo) {
  G->SetSelectionColor(C);
  G->SetSelectionColorTo(CTo);
  G->SetSelectionTextColor(clBlack);
}

void Office2003Style(TRavUvuzovOvaz* G, TColor From, TColor To) {
  // Comes first because a change of look clears the gradients written next. If the grid already
  // has glXP the call returns at once, and the lines below do all the colouring.
  SetLook(G, glXP);
  GridGradient(G, From, To, clNone, clNone);
  FixedGradient(G, From, To);
  ActiveCell(G, TColor(9758459), TColor(1414638));
  SelectionColours(G, TColor(9758459), TColor(1414638));
  Lines(G, TColor(12632256), TColor(8421504));
}

// Luna, Obsidian and Silver: the tones of the fixed cells, the active cell and the selection;
// Luna has its hover and pressed colours and the Office selection style.
void Office2007Style(TRavUvuzovOvaz* G, TVurAzurStyle AStyle) {
  SetLook(G, glOffice2007);
  TColor from = AStyle == gsOffice2007Luna       ? TColor(16513526)
                : AStyle == gsOffice2007Obsidian ? TColor(16250871)
                                                 : TColor(15987697);
  TColor to = AStyle == gsOffice2007Luna       ? TColor(15260626)
              : AStyle == gsOffice2007Obsidian ? TColor(14606046)
                                               : TColor(13289928);
  G->SetVIZGradientFrom(Rgb(from));
  G->SetVIZGradientTo(Rgb(to));
  if (AStyle != gsOffice2007Silver) {
    G->SetVIZGradientMirrorFrom(clNone);
    G->SetVIZGradientMirrorTo(clNone);
  }
  FixedGradient(G, from, to);
  if (AStyle == gsOffice2007Silver) {
    ActiveCell(G, TColor(10079487), TColor(6921471));
    SelectionColours(G, TColor(9816053), clNone);
  } else {
    ActiveCell(G, TColor(10344697), TColor(6210033));
    SelectionColours(G, TColor(6210033), clNone);
  }
  Lines(G, AStyle == gsOffice2007Luna ? TColor(15855083) : TColor(15062992),
        AStyle == gsOffice2007Luna ? TColor(13745060) : TColor(8421504));
  if (AStyle == gsOffice2007Luna) {
    HoverAndPressed(G, {TColor(15000287), TColor(14406605), TColor(14406605), TColor(13813180), TColor(12033927)},
                    {TColor(14991773), TColor(14991773), TColor(14991773), TColor(14991773), TColor(14991773)});
    // If the look was already glOffice2007, SetLook returned early and the ssDefault written by
    // SetStyle would still stand.
    if (G->Look() == glOffice2007) G->SetSelectionStyle(ssOffice2007);
  }
}

void Office2010Style(TRavUvuzovOvaz* G, TColor Tone, TColor Fixed, TColor Sort) {
  SetLook(G, glOffice2007);
  // One tone in all four places gives an even fill. The hover and pressed colours are also written
  // out in full below, because a change of look has just left those of Luna behind.
  GridGradient(G, Tone, Tone, Tone, Tone);
  FixedGradient(G, clNone, clNone);
  FixedMirrorGradient(G, Tone, Tone);
  ActiveCell(G, TColor(6018559), TColor(7467007));
  SelectionColours(G, TColor(16767927), clNone);
  // A change of look ends with ssOffice2007, so ssDefault has to be written after SetLook.
  G->SetSelectionStyle(ssDefault);
  Lines(G, TColor(12632256), Fixed);
  HoverAndPressed(G, {TColor(7069695), TColor(11530239), TColor(11530239), TColor(15138047), TColor(3850216)},
                  {TColor(6018559), TColor(6611199), TColor(6611199), TColor(7467007), TColor(3181250)});
  SortHeader(G, Sort, Sort, Sort, Sort);
}

void WindowsVistaOr7Style(TRavUvuzovOvaz* G, bool Vista) {
  // When SetLook itself started this style, the look is already stored and the call returns at
  // once. When the style was asked for directly and the look changes, a whole nested pass of the
  // same style runs here, and the lines below write the same colours again.
  SetLook(G, Vista ? glVista : glWin7);
  TColor mf = Vista ? TColor(16447735) : TColor(16049884), mt = Vista ? TColor(16052977) : TColor(16247261);
  GridGradient(G, Vista ? clWhite : TColor(16645370), Vista ? clWhite : TColor(16445670), mf, mt);
  FixedGradient(G, clNone, clNone);
  FixedMirrorGradient(G, mf, mt);
  if (Vista)
    ActiveCell(G, TColor(16644337), TColor(16576469));
  else
    ActiveCell(G, TColor(16575452), TColor(16571329));
  SelectionColours(G, TColor(15387318), clNone);
  // SetStyle has put ssDefault, and SetLook leaves it there if the look did not change, so the
  // selection style is set here too.
  G->SetSelectionStyle(Vista ? ssVista : ssWin7);
  Lines(G, TColor(15527152), TColor(13947601));
  if (Vista)
    HoverAndPressed(G, {TColor(16775139), TColor(16775139), TColor(16772541), TColor(16508855), TColor(14928275)},
                    {TColor(16377020), TColor(16377020), TColor(16242317), TColor(16109962), TColor(11440207)},
                    true);
  else
    HoverAndPressed(G, {TColor(16710648), TColor(16446189), TColor(16049367), TColor(15258305), TColor(15657187)},
                    {TColor(15853789), TColor(15852760), TColor(15522767), TColor(15588559), TColor(14007466)},
                    true);
  SortHeader(G, TColor(16579058), TColor(16579058), TColor(16380385), TColor(16182488));
}

}  // namespace

void SetStyle(TRavUvuzovOvaz* G, TVurAzurStyle AStyle) {
  // Each style starts from this base, so the previous selection, sort header and control look do
  // not show through where a style writes nothing. gsCustom gets this reset and a repaint, and no
  // more.
  G->SetSelectionColor(clHighlight);
  G->SetSelectionColorTo(clNone);
  G->SetSelectionTextColor(clHighlightText);
  G->SetSelectionStyle(ssDefault);
  SortHeader(G, clNone, clNone, clNone, clNone);
  G->ControlLook()->Init();
  switch (AStyle) {
    case gsOffice2003Blue: Office2003Style(G, TColor(16572875), TColor(14722429)); break;
    case gsOffice2003Silver: Office2003Style(G, TColor(15524577), TColor(11769496)); break;
    case gsOffice2003Olive: Office2003Style(G, TColor(13627626), TColor(9224369)); break;
    case gsOffice2003Classic:
      SetLook(G, glXP);
      GridGradient(G, clWhite, TColor(13423832), clNone, clNone);
      FixedGradient(G, clNone, clNone);
      ActiveCell(G, TColor(14210516), TColor(14210516));
      Lines(G, TColor(12632256), TColor(8421504));
      break;
    case gsOffice2007Luna:
    case gsOffice2007Obsidian:
    case gsOffice2007Silver: Office2007Style(G, AStyle); break;
    case gsWindowsXP:
      SetLook(G, glXP);
      GridGradient(G, clBtnFace, clBtnFace, clNone, clNone);
      FixedGradient(G, clNone, clNone);
      ActiveCell(G, clBtnFace, clBtnFace);
      Lines(G, TColor(12632256), TColor(8421504));
      break;
    case gsWhidbey:
      // SetLook is not called for this style: the stored look, the scroll bars and the border stay
      // as they are, and the selection keeps the highlight colours of the reset.
      GridGradient(G, clWhite, clBtnFace, clNone, clNone);
      FixedGradient(G, clNone, clNone);
      ActiveCell(G, TColor(9758459), TColor(1414638));
      Lines(G, TColor(12632256), TColor(8421504));
      break;
    case gsCustom: break;
    case gsWindowsVista:
    case gsWindows7: WindowsVistaOr7Style(G, AStyle == gsWindowsVista); break;
    // A change to glStandard writes its own search bar colours, so gsTerminal is left out of the
    // footer step below.
    case gsTerminal: SetLook(G, glStandard); break;
    case gsOffice2010Blue: Office2010Style(G, TColor(16115674), TColor(13086880), TColor(14077639)); break;
    case gsOffice2010Silver: Office2010Style(G, TColor(15262687), TColor(12236209), TColor(11184810)); break;
    case gsOffice2010Black: Office2010Style(G, TColor(6974058), TColor(4473924), TColor(12237498)); break;
  }
  // Has to follow the switch, because it reads back the gradient the style has just written. For
  // gsOffice2003Blue the footer gets 16572875 and clNone, as that style has no mirror colours.
  if (AStyle != gsCustom && AStyle != gsTerminal) SearchFooterFromGradient(G);
  G->Invalidate();
}

void SetComponentStyle(TRavUvuzovOvaz* G, TVIZStyle AStyle) {
  TGridLookState* st = GridLookState(G);
  st->StyleNr = Integer(AStyle);
  // The value is carried over by number, so TVIZStyle and TVurAzurStyle must number their styles
  // alike.
  SetStyle(G, TVurAzurStyle(AStyle));
  // Must follow SetStyle, which can reach SetLook and put the editors on tsWindowsXP there.
  if (!Designing(G)) SetEditorsComponentStyle(G, AStyle);
  // SetLook resets the scroll bars on a change of look, but it returns early for an unchanged
  // look, and gsWhidbey does not call it. Metro scroll bars left by SetColorTones are put back
  // here in those cases.
  if (TGridScrollBars* sb = FindGridScrollBars(G); sb && AStyle != tsCustom && sb->ScrollType() == ssMetro)
    sb->SetScrollType(ssNormal);
}

void SetEditorsComponentStyle(TRavUvuzovOvaz* G, TVIZStyle AStyle) {
  TGridLookState* st = GridLookState(G);
  // Kept for drop-downs that do not exist yet; GridEditorLook reads it when one is made or about
  // to be shown.
  st->EditorStyle = AStyle;
  // The enum values serve as slot numbers, so a new kind has to lie between gdeColorPicker and
  // gdeMemo to be reached. Empty slots are skipped.
  for (Integer k = gdeColorPicker; k <= gdeMemo; ++k)
    if (TAdvCustomDropDown* e = st->DropDownEditors[k]) e->SetComponentStyle(AStyle);
}

void SetGridDropDownEditor(TRavUvuzovOvaz* G, TGridDropDownEditor Kind, TAdvCustomDropDown* Editor) {
  TGridLookState* st = GridLookState(G);
  TAdvCustomDropDown*& slot = st->DropDownEditors[Kind];
  if (slot == Editor) return;
  // The old editor is not freed here. Its notification is cancelled because the state no longer
  // holds a pointer to it.
  if (slot) slot->RemoveFreeNotification(st);
  slot = Editor;
  if (!Editor) return;
  Editor->FreeNotification(st);
  const TControlLook* cl = G->ControlLook();
  // The grid's bands are applied when an editor enters its slot; setting the same editor again
  // returns above and does not repeat this. Either band may be absent.
  if (cl->DropDownHeader()) Editor->DropDownHeader()->Assign(cl->DropDownHeader());
  if (cl->DropDownFooter()) Editor->DropDownFooter()->Assign(cl->DropDownFooter());
}

namespace {
// The in-place editors' buttons in the tones: the face, hovered and pressed, and the edge; the
// combo also goes flat framed in the grid's colour, the pickers take the flat look framed in
// the background.
void EditorButtonTones(TRavUvuzovOvaz* G, TWinControl* E, const TColorTones& T) {
  // SetColorTones passes in each windowed control the grid owns, so the casts also act as a filter
  // and other controls stay as they are. For edit buttons and date pickers the general class is
  // not enough: the control must be one of the grid's own editor classes too.
  const TColor face = T.Background.BrushColor, hot = T.Hover.BrushColor, down = T.Selected.BrushColor,
               edge = T.Background.BorderColor;
  if (auto* c = dynamic_cast<TGridCombo*>(E)) {
    c->SetButtonColor(face);
    c->SetButtonColorHot(hot);
    c->SetButtonColorDown(down);
    c->SetButtonBorderColor(edge);
    c->SetBorderColor(G->Color());
    c->SetFlat(true);
  } else if (auto* s = dynamic_cast<TGridSpin*>(E)) {
    TVadSpinButton* b = s->Button();
    b->SetButtonColor(face);
    b->SetButtonColorHot(hot);
    b->SetButtonColorDown(down);
    b->SetButtonBorderColor(edge);
  } else if (auto* e = dynamic_cast<TVadEditBtn*>(E);
             e && (dynamic_cast<TGridEditBtn*>(E) || dynamic_cast<TGridUnitEditBtn*>(E))) {
    if (TVadEditButton* b = e->Button()) {
      b->SetButtonColor(face);
      b->SetButtonColorHot(hot);
      b->SetButtonColorDown(down);
    }
  } else if (auto* p = dynamic_cast<TVadDateTimePicker*>(E);
             p && (dynamic_cast<TGridDatePicker*>(E) || dynamic_cast<TGridDateTimePicker*>(E))) {
    p->SetButtonColor(face);
    p->SetButtonColorHot(hot);
    p->SetButtonColorDown(down);
    p->SetButtonBorderColor(edge);
    p->SetBorderColor(face);
    p->SetMetroStyle(true);
  }
}

// Editors made after the grid took its looks, and drop-downs about to be shown.
void GridEditorLook(TRavUvuzovOvaz* G, TWinControl* E, bool Made) {
  if (Designing(G)) return;
  TGridLookState* st = GridLookState(G);
  if (auto* d = dynamic_cast<TAdvCustomDropDown*>(E)) {
    // A drop-down gets the kept style at every call, but the tones only when it was just made and
    // SetColorTones has run. Without the TonesGiven test it would take the default tones set in
    // the constructor.
    d->SetComponentStyle(st->EditorStyle);
    if (Made && st->TonesGiven) d->SetColorTones(st->ColorTones);
    return;
  }
  if (Made && st->TonesGiven) EditorButtonTones(G, E, st->ColorTones);
}
}  // namespace

void SetColorTones(TRavUvuzovOvaz* G, const TColorTones& ATones) {
  TGridLookState* st = GridLookState(G);
  // Stored for editors that are made later: GridEditorLook gives them these same tones.
  st->ColorTones = ATones;
  st->TonesGiven = true;
  // Comes before the colours because a change to glClassic writes its own fixed, line and
  // selection colours, ssNormal scroll bars and a single border, all of which are replaced below.
  SetLook(G, glClassic);
  G->SetFlat(true);
  GridScrollBars(G)->SetScrollType(ssMetro);
  G->SetFixedColor(ATones.Foreground.BrushColor);
  G->FixedFont()->SetColor(ATones.Foreground.TextColor);
  G->FixedFont()->SetName(DefaultUIFontName());
  G->SetColor(ATones.Background.BrushColor);
  G->Font()->SetName(DefaultUIFontName());
  G->Font()->SetColor(ATones.Background.TextColor);
  G->SetSelectionColor(ATones.Selected.BrushColor);
  G->SetSelectionTextColor(ATones.Selected.TextColor);
  // An earlier style may have left an end colour here, and glClassic does not clear it; the
  // selection is meant to show one tone.
  G->SetSelectionColorTo(clNone);
  G->SetGridLineColor(TColor(15132390));
  G->SetGridFixedLineColor(ChangeColorPercent(ATones.Foreground.BrushColor, -20));
  G->SetBorderStyle(bsNone);
  TControlLook* cl = G->ControlLook();
  cl->SetControlStyle(csGlyph);
  LoadGlyph(cl->CheckedGlyph(), u"metrocheckon");
  LoadGlyph(cl->UnCheckedGlyph(), u"metrocheckoff");
  LoadGlyph(cl->RadioOffGlyph(), u"metroradiooff");
  LoadGlyph(cl->RadioOnGlyph(), u"metroradioon");
  cl->SetFlatButton(true);
  G->FloatingFooter()->SetColor(ATones.Foreground.BrushColor);
  SearchBar(G, ATones.Foreground.BrushColor, ATones.Foreground.BrushColor);
  G->CellNode()->SetNodeType(cnFlat);
  if (!Designing(G)) {
    for (TAdvCustomDropDown* e : st->DropDownEditors)
      if (e) e->SetColorTones(ATones);
    // In-place editors are found among the grid's components, so no list of them is kept. In
    // design mode neither these nor the drop-downs are touched.
    for (Integer i = 0; i < G->ComponentCount(); ++i)
      if (auto* e = dynamic_cast<TWinControl*>(G->Components(i))) EditorButtonTones(G, e, ATones);
  }
  G->Invalidate();
}

void SetTheme(TRavUvuzovOvaz* G, TXPColorScheme Scheme) {
  TControlLook* cl = G->ControlLook();
  // xpNone has a set of its own and returns, so the default branch of the switch below does not
  // have to deal with it.
  if (Scheme == xpNone) {
    ActiveCell(G, clWhite, TColor(16767411));
    GridGradient(G, clWhite, clBtnFace, clNone, clNone);
    cl->SetFixedGradientFrom(clNone);
    cl->SetFixedGradientTo(clNone);
    SearchBar(G, clWhite, TColor(16767411));
    G->Invalidate();
    return;
  }
  // Starts as plain white without a mirror. The default branch, which vistaAero reaches, keeps the
  // white and adds a mirror pair.
  TColor from = clWhite, to = clWhite, mf = clNone, mt = clNone;
  switch (Scheme) {
    case xpBlue: from = TColor(16572875), to = TColor(14722429); break;
    case xpGreen: from = TColor(13627626), to = TColor(9224369); break;
    case xpGray: from = TColor(15524577), to = TColor(11769496); break;
    default: mf = TColor(16447735), mt = TColor(16052977); break;
  }
  GridGradient(G, from, to, mf, mt);
  ActiveCell(G, TColor(9758459), TColor(1414638));
  cl->SetFixedGradientFrom(from);
  cl->SetFixedGradientTo(to);
  // For vistaAero both from and to are white, which would give the bar no gradient, so it takes
  // the same pair as xpGray.
  SearchBar(G, Scheme == vistaAero ? TColor(15524577) : from, Scheme == vistaAero ? TColor(11769496) : to);
  G->Invalidate();
}

// Themes without a case, otUnknown among them, give tsCustom. FollowOfficeTheme holds otUnknown
// back itself, because even tsCustom would reset the grid's colours in SetStyle.
TVIZStyle StyleOfOfficeTheme(TOfficeTheme Theme) {
  switch (Theme) {
    case ot2003Blue: return tsOffice2003Blue;
    case ot2003Silver: return tsOffice2003Silver;
    case ot2003Olive: return tsOffice2003Olive;
    case ot2003Classic: return tsOffice2003Classic;
    case ot2007Blue: return tsOffice2007Luna;
    case ot2007Silver: return tsOffice2007Silver;
    case ot2007Black: return tsOffice2007Obsidian;
    case ot2010Blue: return tsOffice2010Blue;
    case ot2010Silver: return tsOffice2010Silver;
    case ot2010Black: return tsOffice2010Black;
    default: return tsCustom;
  }
}

void FollowOfficeTheme(TRavUvuzovOvaz* G) {
  if (Designing(G)) return;
  TGridLookState* st = GridLookState(G);
  TOfficeTheme t = CurrentOfficeTheme();
  // Only a change of theme counts, so colours set by hand since the last change survive repeated
  // calls.
  if (t == st->LastOfficeTheme) return;
  if (t != otUnknown) SetComponentStyle(G, StyleOfOfficeTheme(t));
  // otUnknown is remembered as well, though the style stays: going from ot2007Blue to otUnknown
  // and back applies Luna again.
  st->LastOfficeTheme = t;
}

void SetAutoThemeAdapt(TRavUvuzovOvaz* G, bool Value) { G->SetAutoThemeAdapt(Value); }

void AdaptGridToTheme(TRavUvuzovOvaz* G, bool Value) {
  // Nothing is done while the grid is loading, so the call has to be made again once loading is
  // over.
  if (G->ComponentState().Contains(csLoading)) return;
  TGridLookState* st = GridLookState(G);
  if (Value) {
    // Takes on the present theme at once; the listener made below reports later changes.
    FollowOfficeTheme(G);
    G->Invalidate();
  }
  if (Designing(G)) return;
  if (!Value) {
    if (st->ThemeListener) {
      // The order matters: the handle is unregistered while its window still exists, and the
      // pointer is cleared before the delete, so the state does not point to a window being
      // destroyed.
      if (TThemeNotifier* n = CurrentThemeNotifier(); n && st->ThemeListener->HandleAllocated())
        n->UnRegisterWindow(st->ThemeListener->Handle());
      TThemeNotifierWindow* w = st->ThemeListener;
      st->ThemeListener = nullptr;
      delete w;
    }
    return;
  }
  // The notifier speaks to windows: a hidden one beside the grid hears it for the grid.
  if (st->ThemeListener || !G->Parent() || !G->HandleAllocated()) return;
  // Reached only without a listener, so repeated calls do not register twice. A grid without a
  // parent or handle gets no listener yet, and a later call has to make it.
  st->ThemeListener = new TThemeNotifierWindow(st);
  st->ThemeListener->SetParent(G);
  // Holds a bare pointer to the grid, which works because the listener belongs to the grid's own
  // state and so does not outlive the grid.
  st->ThemeListener->OnOfficeThemeChange = [G](TObject*) { FollowOfficeTheme(G); };
  GetThemeNotifier(G)->RegisterWindow(st->ThemeListener->Handle());
}

namespace {
void* GridStyleInterface(TRavUvuzovOvaz* Grid, const TGUID& IID) {
  // The cast to the interface must come before the type is lost in void*, because the two
  // interfaces lie at different addresses within the object; the receiver has to cast back to the
  // one it asked for. The grid still owns the object.
  if (IID == IVIZStyle::IID) return static_cast<IVIZStyle*>(GridLookState(Grid));
  if (IID == IVIZTones::IID) return static_cast<IVIZTones*>(GridLookState(Grid));
  return nullptr;
}
}  // namespace

namespace {
std::unique_ptr<TPersistent> MakeDropDownBand(TPersistent* Owner, bool Footer) {
  // The caller owns the new band; Owner is just handed to its constructor.
  if (Footer) return std::make_unique<TFooterAppearance>(Owner);
  return std::make_unique<THeaderAppearance>(Owner);
}
}  // namespace

namespace {
// The drop-down editors over cells: the wrapper of the kind, made with the grid's bands and
// following its styles and tones.
constexpr TGridDropDownEditor LookKinds[] = {gdeTrackBar,    gdeMemo,          gdeCalculator,
                                             gdeTimePicker,  gdeDetailPicker,  gdeGridPicker,
                                             gdeColorPicker, gdeImagePicker,   gdeGridList};

// One function is generated per editor type, so a plain function pointer is enough for
// SetGridDropDownMaker and the type need not be passed along.
template <TEditorType K>
TWinControl* MakeCellDropDown(TRavUvuzovOvaz* G) {
  TAdvCustomDropDown* e = MakeGridEditorWrapper(K, G);
  if (!e) return nullptr;
  // The subtraction needs the nine editor types to be consecutive from edTrackbarDropDown and in
  // the order of LookKinds: offset 0 is gdeTrackBar, offset 2 gdeCalculator, offset 8 gdeGridList.
  // A new editor takes the slot over from the previous one of its kind.
  SetGridDropDownEditor(G, LookKinds[K - edTrackbarDropDown], e);
  GridEditorLook(G, e, true);
  return e;
}

// The fold sets one maker for each listed type. A type without a wrapper gets nullptr, as does
// each type when On is false, which takes the makers out again.
template <TEditorType... K>
void InstallCellDropDowns(bool On) {
  ((SetGridDropDownMaker(K, On && HasGridEditorWrapper(K) ? &MakeCellDropDown<K> : nullptr)), ...);
}

void CellDropDowns(bool On) {
  InstallCellDropDowns<edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown, edTimePickerDropDown,
                       edDetailDropDown, edGridDropDown, edColorPickerDropDown, edImagePickerDropDown,
                       edVurAzurDropDown>(On);
}
}  // namespace

// The grid reaches these functions through the pointers set here, so this must run before a grid
// needs a look, a style interface, a band or a cell drop-down.
void InitGridLooksUnit() {
  SetGridLookSetter(&SetLook);
  SetGridInterfaceQuery(&GridStyleInterface);
  SetDropDownBandMaker(&MakeDropDownBand);
  SetGridEditorLookHook(&GridEditorLook);
  CellDropDowns(true);
}

// Undoes each step of InitGridLooksUnit, so a hook added there needs its counterpart here.
void DoneGridLooksUnit() {
  SetGridLookSetter(nullptr);
  SetGridEditorLookHook(nullptr);
  SetGridInterfaceQuery(nullptr);
  SetDropDownBandMaker(nullptr);
  CellDropDowns(false);
}
