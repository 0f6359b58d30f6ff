// Publishing the properties and events controls share (TControl's and TWinControl's) in the
// registration of a control class, with the defaults and stored tests the controls use:
//
//   RegisterClassProps<TEdit>([](TPropRegistrar<TEdit>& r) {
//     PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpColor, ...});
//     r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
//     PublishControlProps(r, {cpOnChange ...});  // events may follow the class's own properties
//   });
//
// A property whose default differs for the class (TabStop of an edit) is registered by the
// class itself instead.
#pragma once

#include <initializer_list>

#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"

enum TControlProp {
  cpAlign, cpAnchors, cpAutoSize, cpBiDiMode, cpCaption, cpColor, cpConstraints, cpCtl3D, cpDoubleBuffered,
  cpEnabled, cpFont, cpParentBiDiMode, cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint,
  cpTabOrder, cpTabStop, cpText, cpVisible,
  // Events.
  cpOnCanResize, cpOnClick, cpOnConstrainedResize, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit,
  cpOnKeyDown, cpOnKeyPress, cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp,
  cpOnMouseWheel, cpOnMouseWheelDown, cpOnMouseWheelUp, cpOnResize,
  cpPopupMenu, cpAction
};

// Registers Props for a class registered in Info (a TWinControl descendant when WinControl;
// the window-only properties are left out of other controls). Compiled once, not per class.
void PublishControlProps(TClassInfo& Info, bool WinControl, std::initializer_list<TControlProp> Props);

template <class C>
void PublishControlProps(TPropRegistrar<C>& r, std::initializer_list<TControlProp> Props) {
  static_assert(std::is_base_of_v<TControl, C>, "the shared properties are a control's");
  PublishControlProps(r.ClassInfo(), std::is_base_of_v<TWinControl, C>, Props);
}
