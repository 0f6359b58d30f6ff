// The properties and events every control class publishes alike, registered by one function
// for all of them.
#include "platform/ui/controls/ControlRegistration.h"

namespace {
// Describes shared control properties to the streaming and type system, from a list of identifiers
// chosen by the caller. PublishControlProps wraps one TClassInfo in two registrars, one typed for
// TControl and one for TWinControl, and walks the list in order, running the matching case for
// each identifier. The small predicates ahead of it are handed over as stored tests for values a
// control can take from its parent: such a value counts as the control's own while the matching
// Parent flag is off. The function keeps nothing between calls, so one class may be registered
// through several.
bool ColorStored(TControl* c) { return !c->ParentColor(); }
bool FontStored(TControl* c) { return !c->ParentFont(); }
bool BiDiModeStored(TControl* c) { return !c->ParentBiDiMode(); }
bool ShowHintStored(TControl* c) { return !c->ParentShowHint(); }
// Takes a TWinControl, unlike the tests above, because Ctl3D goes through the TWinControl
// registrar.
bool Ctl3DStored(TWinControl* c) { return !c->ParentCtl3D(); }
}  // namespace

// WinControl must be true only when the class behind Info descends from TWinControl, since the
// entries made through w hold TWinControl member pointers. The template overload in the header
// works this out from the class, so prefer it to passing the flag by hand. A plain control may be
// given window-only identifiers; they are passed over without an error.
void PublishControlProps(TClassInfo& Info, bool WinControl, std::initializer_list<TControlProp> Props) {
  TPropRegistrar<TControl> r(Info);
  TPropRegistrar<TWinControl> w(Info);
  for (TControlProp p : Props) {
    switch (p) {
      case cpAlign: r.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alNone); break;
      // Left and top is also the pair that SetAlign goes back to and that UpdateAnchorRules treats
      // as needing no rules.
      case cpAnchors: r.Property(u"Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop}); break;
      case cpAutoSize: r.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false); break;
      case cpBiDiMode:
        // With no default, the stored test decides. SetBiDiMode clears ParentBiDiMode, so a
        // direction set on the control itself tests true, and one copied from the parent tests
        // false.
        r.Property(u"BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).NoDefault().Stored(&BiDiModeStored);
        break;
      case cpCaption: r.Property(u"Caption", &TControl::Caption, &TControl::SetCaption); break;
      case cpColor:
        r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).NoDefault().Stored(&ColorStored);
        break;
      case cpConstraints: r.Property(u"Constraints", &TControl::Constraints, &TControl::SetConstraints); break;
      case cpCtl3D:
        if (WinControl)
          w.Property(u"Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).NoDefault().Stored(&Ctl3DStored);
        break;
      case cpParentCtl3D:
        if (WinControl)
          w.Property(u"ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
        break;
      case cpDoubleBuffered:
        if (WinControl)
          w.Property(u"DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
        break;
      case cpEnabled: r.Property(u"Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true); break;
      // A change to the font object itself is enough to make FontStored true, because
      // TControl::FontChanged clears ParentFont unless the change came from the parent.
      case cpFont: r.Property(u"Font", &TControl::Font, &TControl::SetFont).Stored(&FontStored); break;
      case cpParentBiDiMode:
        r.Property(u"ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
        break;
      case cpParentColor: r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true); break;
      case cpParentFont: r.Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true); break;
      case cpParentShowHint:
        r.Property(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
        break;
      case cpShowHint:
        r.Property(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint).NoDefault().Stored(&ShowHintStored);
        break;
      case cpTabOrder:
        // The cast gives the default the property's own type instead of int.
        if (WinControl)
          w.Property(u"TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(TTabOrder(-1));
        break;
      case cpTabStop:
        if (WinControl)
          w.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
        break;
      case cpText: r.Property(u"Text", &TControl::Text, &TControl::SetText); break;
      case cpVisible: r.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(true); break;
      // Events have no accessor methods: the same member pointer serves for reading and for
      // writing, so assigning one runs no further code in the control.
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
      // Five window-only events share one WinControl test. The inner default stands for cpOnKeyUp,
      // the one label left over, so a label added to this group needs an inner case of its own or
      // it would be registered as OnKeyUp.
      case cpOnEnter:
      case cpOnExit:
      case cpOnKeyDown:
      case cpOnKeyPress:
      case cpOnKeyUp:
        if (WinControl) {
          switch (p) {
            case cpOnEnter: w.Property(u"OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter); break;
            case cpOnExit: w.Property(u"OnExit", &TWinControl::OnExit, &TWinControl::OnExit); break;
            case cpOnKeyDown: w.Property(u"OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown); break;
            case cpOnKeyPress: w.Property(u"OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress); break;
            default: w.Property(u"OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp); break;
          }
        }
        // Needed besides the inner breaks, which leave just the inner switch.
        break;
    }
  }
}
