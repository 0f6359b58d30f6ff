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
#include "platform/ui/Controls.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Menus.h"

// Publishes shared control properties and events by enumerator: a control class passes a list of
// these values to PublishControlProps, which walks it in order and makes one registrar call per
// value, with the getter, setter, default and stored test belonging to it. Values whose accessors
// live in TWinControl are registered only when the class derives from it; for other classes they
// are passed over silently. The small predicates between the enum and the template tie a value
// that can follow the parent to its Parent flag. A new enumerator needs a case in the switch as
// well, since one without a case registers nothing and gives no error at run time.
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

namespace ControlRegistrationDetail {
// The stored tests read the Parent flag at the time of the call: with ParentColor true this
// answers false, so a colour taken from the parent does not count as the control's own.
inline bool ColorStored(TControl* c) { return !c->ParentColor(); }
inline bool FontStored(TControl* c) { return !c->ParentFont(); }
inline bool BiDiModeStored(TControl* c) { return !c->ParentBiDiMode(); }
inline bool ShowHintStored(TControl* c) { return !c->ParentShowHint(); }
// Takes a TWinControl, unlike the tests above, so it can be named only where the class is known to
// derive from that.
inline bool Ctl3DStored(TWinControl* c) { return !c->ParentCtl3D(); }
}  // namespace ControlRegistrationDetail

// The accessors are those of the base classes whatever C is, and the defaults are constants, so
// every class that lists a value gets the same default. An empty list registers nothing; a value
// listed twice is registered twice.
template <class C>
void PublishControlProps(TPropRegistrar<C>& r, std::initializer_list<TControlProp> Props) {
  namespace D = ControlRegistrationDetail;
  for (TControlProp p : Props) {
    switch (p) {
      case cpAlign: r.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alNone); break;
      case cpAnchors: r.Property(u"Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop}); break;
      case cpAutoSize: r.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false); break;
      // A value that can follow the parent has no fixed default to compare with, so NoDefault
      // leaves the decision to the stored test. Color, Ctl3D and ShowHint follow the same pattern.
      case cpBiDiMode:
        r.Property(u"BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).NoDefault().Stored(&D::BiDiModeStored);
        break;
      case cpCaption: r.Property(u"Caption", &TControl::Caption, &TControl::SetCaption); break;
      case cpColor:
        // Color is the one property here whose type information is given explicitly instead of
        // being left to the accessors.
        r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).NoDefault().Stored(&D::ColorStored);
        break;
      case cpConstraints: r.Property(u"Constraints", &TControl::Constraints, &TControl::SetConstraints); break;
      case cpCtl3D:
        // The test depends on C, so for a class outside TWinControl the branch is discarded and
        // its member pointers are never instantiated. Without it, a plain TControl descendant
        // could fail to compile even if it never lists this value, because the whole switch is
        // compiled for each C.
        if constexpr (std::is_base_of_v<TWinControl, C>)
          r.Property(u"Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).NoDefault().Stored(&D::Ctl3DStored);
        break;
      case cpParentCtl3D:
        if constexpr (std::is_base_of_v<TWinControl, C>)
          r.Property(u"ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
        break;
      case cpDoubleBuffered:
        if constexpr (std::is_base_of_v<TWinControl, C>)
          r.Property(u"DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
        break;
      case cpEnabled: r.Property(u"Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true); break;
      // Font carries a stored test but, unlike Color, no NoDefault call.
      case cpFont: r.Property(u"Font", &TControl::Font, &TControl::SetFont).Stored(&D::FontStored); break;
      case cpParentBiDiMode:
        r.Property(u"ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
        break;
      // Pairs with Color: while ParentColor is true it equals its default and ColorStored is
      // false; once it is false, it differs from the default and ColorStored turns true, so the
      // two change together.
      case cpParentColor: r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true); break;
      case cpParentFont: r.Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true); break;
      case cpParentShowHint:
        r.Property(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
        break;
      case cpShowHint:
        r.Property(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint).NoDefault().Stored(&D::ShowHintStored);
        break;
      case cpTabOrder:
        // The cast gives the default the property's own type. Position 0 differs from -1, so the
        // first place in the order is not mistaken for the default.
        if constexpr (std::is_base_of_v<TWinControl, C>)
          r.Property(u"TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(TTabOrder(-1));
        break;
      case cpTabStop:
        if constexpr (std::is_base_of_v<TWinControl, C>)
          r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
        break;
      case cpText: r.Property(u"Text", &TControl::Text, &TControl::SetText); break;
      case cpVisible: r.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(true); break;
      // An event goes in under one name for both getter and setter, where the properties have a
      // separate Set method, and gets neither a default nor a stored test.
      case cpOnCanResize: r.Property(u"OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize); break;
      case cpOnClick: r.Property(u"OnClick", &TControl::OnClick, &TControl::OnClick); break;
      case cpOnConstrainedResize:
        r.Property(u"OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::OnConstrainedResize);
        break;
      case cpOnContextPopup: r.Property(u"OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup); break;
      case cpOnDblClick: r.Property(u"OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick); break;
      case cpOnMouseDown: r.Property(u"OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown); break;
      case cpOnMouseEnter: r.Property(u"OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter); break;
      case cpOnMouseLeave: r.Property(u"OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave); break;
      case cpOnMouseMove: r.Property(u"OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove); break;
      case cpOnMouseUp: r.Property(u"OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp); break;
      case cpOnMouseWheel: r.Property(u"OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel); break;
      case cpOnMouseWheelDown:
        r.Property(u"OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown);
        break;
      case cpOnMouseWheelUp: r.Property(u"OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp); break;
      case cpOnResize: r.Property(u"OnResize", &TControl::OnResize, &TControl::OnResize); break;
      case cpPopupMenu: r.Property(u"PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu); break;
      case cpAction: r.Property(u"Action", &TControl::Action, &TControl::SetAction); break;
      // These five share one TWinControl check, and the inner switch then tells them apart. Its
      // breaks leave only the inner switch; the break after the block ends the outer case.
      case cpOnEnter:
      case cpOnExit:
      case cpOnKeyDown:
      case cpOnKeyPress:
      case cpOnKeyUp:
        if constexpr (std::is_base_of_v<TWinControl, C>) {
          switch (p) {
            case cpOnEnter: r.Property(u"OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter); break;
            case cpOnExit: r.Property(u"OnExit", &TWinControl::OnExit, &TWinControl::OnExit); break;
            case cpOnKeyDown: r.Property(u"OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown); break;
            case cpOnKeyPress: r.Property(u"OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress); break;
            // Only cpOnKeyUp reaches this default now. A label added to the group above without
            // its own inner case would be registered as OnKeyUp.
            default: r.Property(u"OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp); break;
          }
        }
        break;
    }
  }
}
