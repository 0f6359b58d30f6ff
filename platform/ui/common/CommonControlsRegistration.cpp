// Classes and published properties of the tab, page, status, tool, spin, range and date-time
// picker controls, so form descriptions can make them.
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/common/DateTimePicker.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/RangeControls.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/common/TabSets.h"
#include "platform/ui/common/ToolBars.h"

namespace {

// Makes these controls known to form descriptions: which classes there are, and which properties
// and events each publishes, with accessors and defaults. InitCommonControlsUnit runs three
// functions that attach property lists to the classes and then registers the classes;
// DoneCommonControlsUnit takes the classes out again. The one class list built here serves both,
// so a class added to it is registered and unregistered alike, while its properties need a
// RegisterClassProps call of their own. The list is a function's static: it is built at first use,
// and its array lives as long as it does.
const std::initializer_list<TClass>& CommonControlClasses() {
  static const std::initializer_list<TClass> classes = {
      TCustomTabControl::StaticClass(), TTabControl::StaticClass(), TTabSheet::StaticClass(),
      TPageControl::StaticClass(),      TStatusPanel::StaticClass(), TStatusPanels::StaticClass(),
      TStatusBar::StaticClass(),        TToolButton::StaticClass(),  TToolBar::StaticClass(),
      TUpDown::StaticClass(),           TSpinEdit::StaticClass(),    TProgressBar::StaticClass(),
      TTrackBar::StaticClass(),         TTabSet::StaticClass(),      TPage::StaticClass(),
      TNotebook::StaticClass(),
  };
  return classes;
}

// Shared by TTabControl and TPageControl. The accessors name their base TCustomTabControl, so one
// list fits both, and the callers add only what the two do not have in common.
template <class C>
void PublishTabProps(TPropRegistrar<C>& r) {
  r.Property(u"MultiLine", &TCustomTabControl::MultiLine, &TCustomTabControl::SetMultiLine).Default(false);
  r.Property(u"Style", &TCustomTabControl::Style, &TCustomTabControl::SetStyle).Default(tsTabs);
  r.Property(u"TabHeight", &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight).Default(SmallInt(0));
  r.Property(u"TabPosition", &TCustomTabControl::TabPosition, &TCustomTabControl::SetTabPosition).Default(tpTop);
  r.Property(u"TabWidth", &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth).Default(SmallInt(0));
  PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpConstraints, cpDoubleBuffered, cpEnabled, cpFont,
                          cpParentBiDiMode, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpVisible});
  // Published on its own because it needs the default true. For that reason cpTabStop is missing
  // from the groups around it; adding it there would publish TabStop twice.
  r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  // Events have one name for reading and for setting the handler, so the same member is given in
  // both places, and they carry no default.
  r.Property(u"OnChange", &TCustomTabControl::OnChange, &TCustomTabControl::OnChange);
  r.Property(u"OnChanging", &TCustomTabControl::OnChanging, &TCustomTabControl::OnChanging);
  PublishControlProps(r, {cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                          cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp, cpOnResize});
}

// Pages fill their parent: where they are is not theirs to keep.
template <class C>
void PublishPageProps(TPropRegistrar<C>& r) {
  // Inherit takes up a property that an ancestor already publishes and changes only how it is
  // kept, so no accessors are repeated. With storing off, a page's bounds can still be reached by
  // name but stay out of a saved form.
  r.Inherit(u"Left").Stored(false);
  r.Inherit(u"Top").Stored(false);
  r.Inherit(u"Width").Stored(false);
  r.Inherit(u"Height").Stored(false);
  PublishControlProps(r, {cpCaption, cpColor, cpEnabled, cpFont, cpParentColor, cpParentFont, cpParentShowHint,
                          cpShowHint, cpOnContextPopup, cpOnEnter, cpOnExit, cpOnMouseDown, cpOnMouseEnter,
                          cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp, cpOnResize});
}

// TCustomTabControl gets no list of its own: it is in the class list, but its properties are
// published through its two descendants.
void RegisterTabProps() {
  RegisterClassProps<TTabControl>([](TPropRegistrar<TTabControl>& r) {
    PublishTabProps(r);
    r.Property(u"Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
    r.Property(u"TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex).Default(-1);
  });
  RegisterClassProps<TPageControl>([](TPropRegistrar<TPageControl>& r) {
    // The page control keeps its selection through ActivePage, while the PageIndex of its sheets
    // is not stored. TNotebook does it the other way round: there PageIndex is kept and ActivePage
    // is not.
    r.Property(u"ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    PublishTabProps(r);
  });
  RegisterClassProps<TTabSheet>([](TPropRegistrar<TTabSheet>& r) {
    PublishPageProps(r);
    r.Property(u"PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    r.Property(u"TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    r.Property(u"OnHide", &TTabSheet::OnHide, &TTabSheet::OnHide);
    r.Property(u"OnShow", &TTabSheet::OnShow, &TTabSheet::OnShow);
  });
  RegisterClassProps<TTabSet>([](TPropRegistrar<TTabSet>& r) {
    // The shared properties come in several small groups so that the tab set's own ones fall
    // between them, in roughly alphabetical order with the events last. Moving a name to another
    // group changes the order of publication, not what is published.
    PublishControlProps(r, {cpAlign, cpAnchors});
    // Type puts the colour type info in place of what the accessors alone would give, so the
    // property is treated as a colour and not just by its underlying type.
    r.Property(u"BackgroundColor", &TTabSet::BackgroundColor, &TTabSet::SetBackgroundColor)
        .Type(ColorTypeInfo())
        .Default(clBtnFace);
    PublishControlProps(r, {cpBiDiMode, cpConstraints, cpEnabled});
    r.Property(u"EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin).Default(5);
    PublishControlProps(r, {cpFont, cpParentBiDiMode, cpParentFont, cpParentShowHint});
    r.Property(u"SelectedColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor)
        .Type(ColorTypeInfo())
        .Default(clBtnFace);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin).Default(5);
    r.Property(u"TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight).Default(20);
    // Tabs comes before TabIndex, here and in TTabControl: a reader that sets properties in this
    // order has the tabs in place before one of them is selected.
    r.Property(u"Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
    r.Property(u"TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex).Default(-1);
    PublishControlProps(r, {cpTabOrder, cpTabStop});
    // Unselected tabs default to clWindow, the two other colours to clBtnFace. So clBtnFace is the
    // default for SelectedColor but a changed value here.
    r.Property(u"UnselectedColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor)
        .Type(ColorTypeInfo())
        .Default(clWindow);
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &TTabSet::OnChange, &TTabSet::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnDblClick, cpOnEnter, cpOnExit, cpOnMouseDown, cpOnMouseEnter,
                            cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TPage>([](TPropRegistrar<TPage>& r) { PublishPageProps(r); });
  RegisterClassProps<TNotebook>([](TPropRegistrar<TNotebook>& r) {
    // ActivePage and Pages can be reached by name but are not stored; of the three page properties
    // only PageIndex is kept, with 0 as its default.
    r.Property(u"ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage).Stored(false);
    PublishControlProps(r, {cpAlign, cpAnchors, cpColor, cpConstraints, cpCtl3D, cpEnabled, cpFont});
    r.Property(u"PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex).Default(0);
    r.Property(u"Pages", &TNotebook::Pages, &TNotebook::SetPages).Stored(false);
    PublishControlProps(r, {cpParentColor, cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder,
                            cpTabStop, cpVisible, cpOnClick, cpOnDblClick, cpOnEnter, cpOnExit, cpOnMouseDown,
                            cpOnMouseMove, cpOnMouseUp});
    r.Property(u"OnPageChanged", &TNotebook::OnPageChanged, &TNotebook::OnPageChanged);
  });
}

void RegisterBarProps() {
  // A panel gets none of the shared control properties, only its own five; the bar publishes its
  // panels as a whole through Panels.
  RegisterClassProps<TStatusPanel>([](TPropRegistrar<TStatusPanel>& r) {
    r.Property(u"Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
    r.Property(u"Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
    r.Property(u"Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
    r.Property(u"Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    // NoDefault leaves the width without a value that could be taken for granted, so no width is
    // left out as the usual one.
    r.Property(u"Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).NoDefault();
  });
  RegisterClassProps<TStatusBar>([](TPropRegistrar<TStatusBar>& r) {
    // Inherit keeps the ancestor's accessors and changes only the default. A height of 19 is thus
    // the default for a status bar but not for a tool bar, which has 29.
    r.Inherit(u"Height").Default(19);
    PublishControlProps(r, {cpAnchors, cpAutoSize, cpBiDiMode, cpColor, cpConstraints, cpDoubleBuffered, cpEnabled,
                            cpFont, cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint, cpShowHint});
    // Published by hand instead of through cpAlign because the default is alBottom; TToolBar does
    // the same with alTop. An entry in a shared group has no room for a default of its own.
    r.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alBottom);
    r.Property(u"Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
    r.Property(u"SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    r.Property(u"SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    r.Property(u"SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    PublishControlProps(r, {cpVisible, cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnMouseDown, cpOnMouseEnter,
                            cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp, cpOnResize});
    r.Property(u"OnDrawPanel", &TStatusBar::OnDrawPanel, &TStatusBar::OnDrawPanel);
  });
  RegisterClassProps<TToolBar>([](TPropRegistrar<TToolBar>& r) {
    r.Inherit(u"Height").Default(29);
    r.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alTop);
    PublishControlProps(r, {cpAnchors, cpAutoSize, cpBiDiMode});
    // A default describes the value the control starts with, so the numbers here must agree with
    // what the control itself sets up; a change in one place needs the same change in the other.
    r.Property(u"ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    r.Property(u"ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    r.Property(u"Caption", &TControl::Caption, &TControl::SetCaption);
    PublishControlProps(r, {cpColor, cpConstraints});
    r.Property(u"DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
    PublishControlProps(r, {cpEnabled});
    r.Property(u"Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
    PublishControlProps(r, {cpFont});
    r.Property(u"Images", &TToolBar::Images, &TToolBar::SetImages);
    r.Property(u"Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint, cpShowHint});
    r.Property(u"ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
    PublishControlProps(r, {cpTabOrder, cpTabStop, cpVisible});
    r.Property(u"Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnMouseDown,
                            cpOnMouseMove, cpOnMouseUp, cpOnResize});
  });
  // The button leaves out alignment, anchors, colour, font and tab order, which the tool bar
  // publishes for itself.
  RegisterClassProps<TToolButton>([](TPropRegistrar<TToolButton>& r) {
    r.Property(u"AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
    PublishControlProps(r, {cpCaption});
    r.Property(u"Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
    r.Property(u"DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    PublishControlProps(r, {cpEnabled});
    r.Property(u"Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
    r.Property(u"ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
    r.Property(u"Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate).Default(false);
    r.Property(u"Marked", &TToolButton::Marked, &TToolButton::SetMarked).Default(false);
    PublishControlProps(r, {cpParentShowHint, cpShowHint});
    r.Property(u"Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
    PublishControlProps(r, {cpVisible});
    r.Property(u"Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
    r.Property(u"OnDropDown", &TToolButton::OnDropDown, &TToolButton::OnDropDown);
  });
}

void RegisterValueProps() {
  RegisterClassProps<TUpDown>([](TPropRegistrar<TUpDown>& r) {
    r.Property(u"AlignButton", &TUpDown::AlignButton, &TUpDown::SetAlignButton).Default(udRight);
    PublishControlProps(r, {cpAnchors});
    r.Property(u"Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    r.Property(u"ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys).Default(true);
    PublishControlProps(r, {cpConstraints, cpEnabled});
    r.Property(u"Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
    // Max and Min come ahead of Position here and in the progress and track bars, as MaxValue and
    // MinValue come ahead of Value in TSpinEdit. A reader following this order sets the range
    // before the value that has to fit in it. The default range here is 0 to 100.
    r.Property(u"Max", &TUpDown::Max, &TUpDown::SetMax).Default(SmallInt(100));
    r.Property(u"Min", &TUpDown::Min, &TUpDown::SetMin).Default(SmallInt(0));
    r.Property(u"Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation).Default(udVertical);
    PublishControlProps(r, {cpParentShowHint});
    r.Property(u"Position", &TUpDown::Position, &TUpDown::SetPosition).Default(SmallInt(0));
    PublishControlProps(r, {cpShowHint, cpTabOrder, cpTabStop});
    r.Property(u"Thousands", &TUpDown::Thousands, &TUpDown::SetThousands).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(false);
    r.Property(u"OnChanging", &TUpDown::OnChanging, &TUpDown::OnChanging);
    r.Property(u"OnChangingEx", &TUpDown::OnChangingEx, &TUpDown::OnChangingEx);
    // TUpDown has an OnClick of its own, so it is published from the class and cpOnClick stays out
    // of the group below. The other controls here that offer OnClick take the shared one.
    r.Property(u"OnClick", &TUpDown::OnClick, &TUpDown::OnClick);
    PublishControlProps(r, {cpOnContextPopup, cpOnEnter, cpOnExit, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave,
                            cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TSpinEdit>([](TPropRegistrar<TSpinEdit>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors});
    r.Property(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    r.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(r, {cpBiDiMode});
    // The default background is clWindow, which goes with ParentColor defaulting to false further
    // down: a spin edit has its own colour unless told otherwise. Change the two defaults
    // together.
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    PublishControlProps(r, {cpConstraints, cpCtl3D});
    r.Property(u"EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(true);
    PublishControlProps(r, {cpEnabled, cpFont});
    r.Property(u"Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement).Default(1);
    r.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    // The limits and the value have no default, unlike those of TUpDown, so even a 0 is stated and
    // not taken for granted.
    r.Property(u"MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue).NoDefault();
    r.Property(u"MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue).NoDefault();
    PublishControlProps(r, {cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint});
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    PublishControlProps(r, {cpShowHint, cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    r.Property(u"Value", &TSpinEdit::Value, &TSpinEdit::SetValue).NoDefault();
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClassProps<TProgressBar>([](TPropRegistrar<TProgressBar>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpConstraints, cpEnabled, cpFont, cpParentBiDiMode,
                            cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpTabStop, cpVisible});
    r.Property(u"Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
    r.Property(u"Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
    r.Property(u"Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation).Default(TProgressBarOrientation::pbHorizontal);
    r.Property(u"Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
    r.Property(u"Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
    r.Property(u"Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
    PublishControlProps(r, {cpOnContextPopup, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove,
                            cpOnMouseUp});
  });
  RegisterClassProps<TTrackBar>([](TPropRegistrar<TTrackBar>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpConstraints, cpEnabled});
    r.Property(u"Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency).Default(1);
    r.Property(u"LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize).Default(1);
    // The default range is 0 to 10, not 0 to 100 as for the progress bar. A Max of 100 is thus the
    // default in one control and a changed value in the other.
    r.Property(u"Max", &TTrackBar::Max, &TTrackBar::SetMax).Default(10);
    r.Property(u"Min", &TTrackBar::Min, &TTrackBar::SetMin).Default(0);
    r.Property(u"Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation).Default(trHorizontal);
    r.Property(u"PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize).Default(2);
    PublishControlProps(r, {cpParentBiDiMode, cpParentShowHint});
    r.Property(u"Position", &TTrackBar::Position, &TTrackBar::SetPosition).Default(0);
    r.Property(u"SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd).Default(0);
    r.Property(u"SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart).Default(0);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible).Default(true);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    r.Property(u"ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength).Default(20);
    r.Property(u"TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks).Default(tmBottomRight);
    r.Property(u"TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle).Default(tsAuto);
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &TTrackBar::OnChange, &TTrackBar::OnChange);
    PublishControlProps(r, {cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
  });
}

}  // namespace

// Properties are attached before the classes are registered, so a class already has its list by
// the time it can be found. The date-time picker classes come from a function of their own and are
// not in the shared list.
void InitCommonControlsUnit() {
  RegisterTabProps();
  RegisterBarProps();
  RegisterValueProps();
  RegisterClasses(CommonControlClasses());
  RegisterDateTimePickerClasses();
}

// The two date-time classes are named one by one because CommonControlClasses does not hold them;
// the loop covers only that list. What is taken back here is the classes, not the property lists
// attached to them.
void DoneCommonControlsUnit() {
  UnRegisterClass(TDateTimePicker::StaticClass());
  UnRegisterClass(TMonthCalendar::StaticClass());
  for (TClass c : CommonControlClasses()) UnRegisterClass(c);
}
