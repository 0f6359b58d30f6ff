// The command icons: the table from command names to icons, loading them, and handing the
// image lists to the actions, menus and ribbon.
#include "app/CommandIcons.h"

#include <algorithm>
#include <utility>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/Ribbon.h"

namespace {

struct TCommandIcon {
  const char16_t* Command;
  const char16_t* Icon;
};

// Actions of the invoice window and of the preview, and the grid menu's items that have no
// action. The settings' switches are shown as check boxes and have no picture.
constexpr TCommandIcon CommandIcons[] = {
    {u"EditCut1", u"edit-cut"},
    {u"EditCut2", u"edit-cut"},
    {u"EditCopy1", u"edit-copy"},
    {u"EditCopy2", u"edit-copy"},
    {u"EditPaste1", u"edit-paste"},
    {u"EditPaste2", u"edit-paste"},
    {u"EditSelectAll1", u"edit-select-all"},
    {u"mnuSelectAll", u"edit-select-all"},
    {u"EditUndo1", u"edit-undo"},
    {u"EditDelete1", u"edit-delete"},
    {u"mnuDelete", u"edit-delete"},
    {u"mnuAddRow", u"list-add"},
    {u"acNew", u"document-new"},
    {u"acOpen", u"document-open"},
    {u"acSave", u"document-save"},
    {u"acSaveAs", u"document-save-as"},
    {u"acExit", u"system-log-out"},
    {u"actBank", u"package-x-generic"},
    {u"acPreview", u"document-print-preview"},
    {u"acPrint", u"document-print"},
    {u"actPageA4", u"text-x-generic"},
    {u"actPageA5", u"text-x-generic"},
    {u"actXLS", u"x-office-spreadsheet"},
    {u"actDOC", u"x-office-document"},
    {u"actPDF", u"x-office-document"},
    {u"actGIF", u"image-x-generic"},
    {u"actBMP", u"image-x-generic"},
    {u"actJPG", u"image-x-generic"},
    {u"actHTML", u"text-html"},
    {u"acExitPreview", u"process-stop"},
    {u"acZoomIn", u"zoom-in"},
    {u"acZoomOut", u"zoom-out"},
    {u"acSWidth", u"format-justify-fill"},
    {u"acSHeight", u"view-fullscreen"},
    {u"acFind", u"edit-find"},
    {u"acFindNext", u"edit-find"},
    {u"acPageFirst", u"go-first"},
    {u"acFirstPage", u"go-first"},
    {u"acPagePrv", u"go-previous"},
    {u"acPriorPage", u"go-previous"},
    {u"acPageNext", u"go-next"},
    {u"acNextPage", u"go-next"},
    {u"acPageLast", u"go-last"},
    {u"acLastPage", u"go-last"},
    {u"actAbout", u"help-browser"},
};

// Arrows whose meaning follows the reading order.
constexpr std::pair<const char16_t*, const char16_t*> MirroredIcons[] = {
    {u"go-first", u"go-last"},
    {u"go-previous", u"go-next"},
};

constexpr const char16_t* SmallListName = u"ilCommandIconsSmall";
constexpr const char16_t* LargeListName = u"ilCommandIconsLarge";

// The list named Name of Owner, made and filled with every icon at Size the first time.
TCustomImageList* CommandImageList(TComponent* Owner, const String& Name, Integer Size) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Owner->FindComponent(Name))) return l;
  auto* l = new TImageList(Owner);
  l->SetName(Name);
  l->SetWidth(Size);
  l->SetHeight(Size);
  for (const String& icon : CommandIconNames()) AddCommandIcon(l, icon, Size);
  return l;
}

// The index in the lists of the icon Command shows, -1 for none.
Integer CommandIconIndex(const String& Command, bool RightToLeft) {
  String icon = CommandIconName(Command, RightToLeft);
  if (icon.empty()) return -1;
  const auto& names = CommandIconNames();
  return Integer(std::find(names.begin(), names.end(), icon) - names.begin());
}

}  // namespace

String CommandIconName(const String& Name, bool RightToLeft) {
  for (const TCommandIcon& c : CommandIcons) {
    if (Name != c.Command) continue;
    String icon = c.Icon;
    if (RightToLeft)
      for (const auto& [a, b] : MirroredIcons) {
        if (icon == a) return b;
        if (icon == b) return a;
      }
    return icon;
  }
  return String();
}

const std::vector<String>& CommandIconNames() {
  static const std::vector<String> Names = [] {
    std::vector<String> names;
    for (const TCommandIcon& c : CommandIcons)
      if (std::find(names.begin(), names.end(), c.Icon) == names.end()) names.emplace_back(c.Icon);
    return names;
  }();
  return Names;
}

Integer AddCommandIcon(TCustomImageList* List, const String& IconName, Integer Size) {
  try {
    TResourceStream stream(IntToStr(Size) + u"/" + IconName, u"ICONS");
    TPngImage png;
    png.LoadFromStream(&stream);
    if (png.Width() == Size && png.Height() == Size) return List->Add(png.Bitmap(), nullptr);
  } catch (const Exception&) {
    // Missing or unreadable: the command keeps its lettered tile.
  }
  // A blank in its place keeps the indexes of the small and the large list the same.
  TBitmap blank(Size, Size);
  blank.Canvas()->Brush()->SetColor(clFuchsia);
  blank.Canvas()->FillRect(TRect(0, 0, Size, Size));
  List->AddMasked(&blank, clFuchsia);
  return -1;
}

void AttachCommandIcons(TComponent* Owner, TRibbon* Ribbon, bool RightToLeft) {
  TCustomImageList* small = CommandImageList(Owner, SmallListName, SmallCommandIconSize);
  TCustomImageList* large = CommandImageList(Owner, LargeListName, LargeCommandIconSize);
  auto give = [&](TComponent* C) {
    Integer index = CommandIconIndex(C->Name(), RightToLeft);
    if (auto* a = dynamic_cast<TCustomAction*>(C)) {
      if (index >= 0) a->SetImageIndex(index);
    } else if (auto* m = dynamic_cast<TMenuItem*>(C)) {
      // An item bound to an action shows the action's picture.
      if (index >= 0 && !m->Action()) m->SetImageIndex(index);
    }
  };
  for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    give(c);
    if (auto* list = dynamic_cast<TCustomActionList*>(c)) {
      list->SetImages(small);
      for (Integer k = 0; k < list->ActionCount(); ++k) give(list->Actions(k));
    } else if (auto* menu = dynamic_cast<TMenu*>(c)) {
      menu->SetImages(small);
    }
  }
  if (Ribbon) {
    Ribbon->SetImages(small);
    Ribbon->SetLargeImages(large);
  }
}
