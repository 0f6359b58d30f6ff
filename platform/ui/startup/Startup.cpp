// The window layer's start-up step: classes and published properties of the controls and
// forms, the hooks between the window layer and the controls, Application and Screen, and the
// message boxes.
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/DataModules.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/standard/RichEdit.h"
#include "platform/ui/standard/ScrollControls.h"
#include "platform/ui/lists/Grids.h"
#include "platform/ui/standard/MaskEdit.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/controls/internal/ControlsInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Brings up the window layer and takes it down again. InitUiUnit first records the published
// properties and classes of the basic controls, then starts the other control units, sets the
// hooks, creates Screen and Application where they do not exist yet, and settles who shows message
// boxes. DoneUiUnit walks back: message boxes and the form lookup go first, then the two global
// objects, the window layer with its hooks, and the registrations last. The state shared between
// the two ends is the pair of globals and OwnBoxes, which remembers whether the message box
// handler was installed here.
bool ApplicationPreprocess(MSG& Msg);                                // Application.cpp
void InitCommonControlsUnit();                                       // CommonControlsRegistration.cpp
void DoneCommonControlsUnit();

namespace {

// True only between an InitUiUnit that found no message box handler in place and the next
// DoneUiUnit. While it is false, DoneUiUnit leaves the current handler alone.
bool OwnBoxes = false;

// Installed as HandleWindowExceptionHook. It turns the window handle into the control behind it,
// so the exception is reported with that control as the sender.
void WindowException(HWND Wnd) {
  TObject* sender = FindControl(Wnd);
  // A handle need not belong to a control, so Application stands in as the sender. Application is
  // read at the time of the call; before it is created and after DoneUiUnit clears it, the sender
  // stays null.
  if (!sender) sender = Application;
  ApplicationHandleException(sender);
}

// Lookup callback that resolves a global component name to a form known to Screen. It compares
// with SameText, so letter case does not matter: "mainform" finds a form named "MainForm". If two
// forms share a name, the one with the lower index wins; with no match the result is null.
TComponent* FindGlobalForm(const String& Name) {
  // Screen is null before InitUiUnit creates it and once DoneUiUnit has cleared it, so a lookup at
  // those times finds nothing instead of dereferencing null.
  if (!Screen) return nullptr;
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* f = Screen->CustomForms(i);
    if (SameText(f->Name(), Name)) return f;
  }
  return nullptr;
}

// The one list that both InitControlsUnit and DoneControlsUnit use, so a class added here is
// registered and unregistered alike. It is built on the first call, when the StaticClass calls
// run, and being static it keeps its elements alive for the reference that is returned.
const std::initializer_list<TClass>& UnitClasses() {
  static const std::initializer_list<TClass> classes = {
      TControl::StaticClass(),        TWinControl::StaticClass(),      TCustomControl::StaticClass(),
      TGraphicControl::StaticClass(), TSizeConstraints::StaticClass(), TControlCanvas::StaticClass(),
      TControlScrollBar::StaticClass(), TScrollingWinControl::StaticClass(), TCustomForm::StaticClass(),
      TForm::StaticClass(),           THintWindow::StaticClass(),      TCustomEdit::StaticClass(),
      TEdit::StaticClass(),           TButtonControl::StaticClass(),   TButton::StaticClass(),
      TCustomLabel::StaticClass(),    TLabel::StaticClass(),           TCustomPanel::StaticClass(),
      TPanel::StaticClass(),          TTimer::StaticClass(),           TApplication::StaticClass(),
      TScreen::StaticClass(),
  };
  return classes;
}

// Stored test for a form's ClientHeight and ClientWidth. It ignores the form and answers yes, so
// the client size is written whatever its value.
bool ClientSizeStored(TCustomForm*) { return true; }

// What every control and scrolling window publishes.
void RegisterControlProps() {
  // By the usual streaming convention, Default names the value at which a property may be left out
  // of a saved form; it does not assign anything. A default here therefore has to match what a
  // newly built object holds, or a left-out value comes back different.
  RegisterClassProps<TSizeConstraints>([](TPropRegistrar<TSizeConstraints>& r) {
    r.Property(u"MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    r.Property(u"MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    r.Property(u"MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    r.Property(u"MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
  });
  // Position and size are marked NoDefault, so no value counts as the usual one and even a Left of
  // 0 is recorded. TForm later adjusts the Width and Height entries made here through Inherit.
  RegisterClassProps<TControl>([](TPropRegistrar<TControl>& r) {
    r.Property(u"Left", &TControl::Left, &TControl::SetLeft).NoDefault();
    r.Property(u"Top", &TControl::Top, &TControl::SetTop).NoDefault();
    r.Property(u"Width", &TControl::Width, &TControl::SetWidth).NoDefault();
    r.Property(u"Height", &TControl::Height, &TControl::SetHeight).NoDefault();
    // The explicit type ties this integer property to CursorTypeInfo, the same type info for which
    // InitControlsUnit registers the conversions between cursor names and numbers.
    r.Property(u"Cursor", &TControl::Cursor, &TControl::SetCursor).Type(CursorTypeInfo()).Default(crDefault);
    r.Property(u"Hint", &TControl::Hint, &TControl::SetHint);
    r.Property(u"HelpType", &TControl::HelpType, &TControl::SetHelpType).Default(htContext);
    r.Property(u"HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword);
    r.Property(u"HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
  });
  RegisterClassProps<TControlScrollBar>([](TPropRegistrar<TControlScrollBar>& r) {
    r.Property(u"Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
    r.Property(u"Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0);
    r.Property(u"Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
    r.Property(u"Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
    r.Property(u"Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
    r.Property(u"Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
  });
  // The two scroll bars are objects with published properties of their own, the ones registered
  // for TControlScrollBar just above, so they carry no Default here.
  RegisterClassProps<TScrollingWinControl>([](TPropRegistrar<TScrollingWinControl>& r) {
    r.Property(u"AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).Default(true);
    r.Property(u"HorzScrollBar", &TScrollingWinControl::HorzScrollBar, &TScrollingWinControl::SetHorzScrollBar);
    r.Property(u"VertScrollBar", &TScrollingWinControl::VertScrollBar, &TScrollingWinControl::SetVertScrollBar);
  });
}

void RegisterFormProps() {
  // PublishControlProps adds entries shared by many controls. The calls are split up between the
  // form's own entries, which keeps the registration in nearly alphabetical order, properties
  // before events. Keep a new entry in its place in that sequence.
  RegisterClassProps<TForm>([](TPropRegistrar<TForm>& r) {
    // A form's size is its client area's; the frame is the system's.
    r.Inherit(u"Width").Stored(false);
    r.Inherit(u"Height").Stored(false);
    r.Property(u"ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    PublishControlProps(r, {cpAlign});
    r.Property(u"AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
    // The cast gives the default the type of a byte; 255 is the top of that range, which means
    // fully opaque.
    r.Property(u"AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(Byte(255));
    PublishControlProps(r, {cpAnchors, cpAutoSize, cpBiDiMode});
    // The default is the whole set, so a form that drops just biMinimize already differs from it
    // and has its BorderIcons written.
    r.Property(u"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    r.Property(u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    PublishControlProps(r, {cpCaption});
    // These two entries carry the form's size in place of Width and Height. A form with a client
    // area of 400 by 300 is saved as ClientWidth 400 and ClientHeight 300, whatever the frame adds
    // around it, and gets the same client area under a different frame.
    r.Property(u"ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).NoDefault().Stored(&ClientSizeStored);
    r.Property(u"ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).NoDefault().Stored(&ClientSizeStored);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
    r.Property(u"TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor).Default(false);
    r.Property(u"TransparentColorValue", &TCustomForm::TransparentColorValue, &TCustomForm::SetTransparentColorValue)
        .Type(ColorTypeInfo())
        .Default(clBlack);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered});
    r.Property(u"DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor).Default(dmActiveForm);
    PublishControlProps(r, {cpEnabled, cpParentFont, cpFont});
    r.Property(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    r.Property(u"HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
    r.Property(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    r.Property(u"OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder).Default(false);
    PublishControlProps(r, {cpParentBiDiMode});
    // NoDefault keeps the resolution on record even when it is a common one such as 96, so a saved
    // form does not depend on what the loading side would assume.
    r.Property(u"PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).NoDefault();
    r.Property(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly);
    r.Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    PublishControlProps(r, {cpShowHint});
    // Published by hand with a default of false, where the edit, button, label and panel take the
    // shared cpVisible entry. A form that is to show itself therefore has Visible written as true.
    r.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(false);
    r.Property(u"WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
    // Events name the same member for reading and for writing and have no Default.
    r.Property(u"OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
    PublishControlProps(r, {cpOnCanResize, cpOnClick});
    r.Property(u"OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
    r.Property(u"OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
    PublishControlProps(r, {cpOnConstrainedResize, cpOnContextPopup});
    r.Property(u"OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
    PublishControlProps(r, {cpOnDblClick});
    r.Property(u"OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
    r.Property(u"OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
    r.Property(u"OnHelp", &TCustomForm::OnHelp, &TCustomForm::OnHelp);
    r.Property(u"OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
    PublishControlProps(r, {cpOnKeyDown, cpOnKeyPress, cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave,
                            cpOnMouseMove, cpOnMouseUp, cpOnMouseWheel, cpOnMouseWheelDown, cpOnMouseWheelUp});
    r.Property(u"OnPaint", &TCustomForm::OnPaint, &TCustomForm::OnPaint);
    PublishControlProps(r, {cpOnResize});
    r.Property(u"OnShortCut", &TCustomForm::OnShortCut, &TCustomForm::OnShortCut);
    r.Property(u"OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
    PublishControlProps(r, {cpPopupMenu});
  });
}

// The edit, button, label and panel.
void RegisterStandardControlProps() {
  // Properties whose default is particular to the edit, such as AutoSize, Color, ParentColor and
  // TabStop, are registered by hand; the rest come from the shared groups. Moving one of them into
  // a group would give it the group's default instead.
  RegisterClassProps<TEdit>([](TPropRegistrar<TEdit>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify);
    PublishControlProps(r, {cpAnchors});
    r.Property(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    r.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(r, {cpBiDiMode});
    // The type info is named explicitly, as it is for the panel's BorderStyle. The form's property
    // of the same name does without it and has a default of its own, bsSizeable.
    r.Property(u"BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    r.Property(u"CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont});
    r.Property(u"HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
    r.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    r.Property(u"NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly).Default(false);
    PublishControlProps(r, {cpParentBiDiMode});
    // Goes with the clWindow default above: an edit starts with its own colour and does not follow
    // its parent's.
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint});
    // The zero character stands for no password character at all.
    r.Property(u"PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default(Char(0));
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    PublishControlProps(r, {cpShowHint, cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpText, cpVisible});
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress,
                            cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
    PublishControlProps(r, {cpAction});
    PublishControlProps(r, {cpPopupMenu});
  });

  RegisterClassProps<TButton>([](TPropRegistrar<TButton>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    PublishControlProps(r, {cpCaption, cpConstraints});
    r.Property(u"Default", &TButton::Default, &TButton::SetDefault).Default(false);
    PublishControlProps(r, {cpDoubleBuffered, cpEnabled, cpFont});
    r.Property(u"ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Type(ModalResultTypeInfo()).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
    PublishControlProps(r, {cpAction});
    PublishControlProps(r, {cpPopupMenu});
  });

  RegisterClassProps<TLabel>([](TPropRegistrar<TLabel>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
    PublishControlProps(r, {cpAnchors});
    // The getter is TControl's but the setter is TCustomLabel's, so a value loaded through this
    // entry goes through the label's own SetAutoSize. The edit's entry uses TControl's setter.
    r.Property(u"AutoSize", &TControl::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    PublishControlProps(r, {cpBiDiMode, cpCaption, cpColor, cpConstraints, cpEnabled});
    r.Property(u"FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
    PublishControlProps(r, {cpFont});
    r.Property(u"Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint});
    r.Property(u"ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    PublishControlProps(r, {cpVisible});
    r.Property(u"WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave,
                            cpOnMouseMove, cpOnMouseUp});
    PublishControlProps(r, {cpAction});
    PublishControlProps(r, {cpPopupMenu});
  });

  RegisterClassProps<TPanel>([](TPropRegistrar<TPanel>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
    PublishControlProps(r, {cpAnchors, cpAutoSize});
    r.Property(u"BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
    r.Property(u"BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
    r.Property(u"BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    PublishControlProps(r, {cpBiDiMode});
    r.Property(u"BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0);
    r.Property(u"BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsNone);
    PublishControlProps(r, {cpCaption});
    // The panel has a colour of its own by default, matching the ParentColor default of false
    // further down. The label, in contrast, takes both properties from the shared groups.
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont});
    r.Property(u"FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
    r.Property(u"Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).Default(false);
    r.Property(u"ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground).Default(true);
    PublishControlProps(r, {cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpTabStop, cpVisible,
                            cpOnCanResize,
                            cpOnClick, cpOnConstrainedResize, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit,
                            cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp, cpOnResize});
    PublishControlProps(r, {cpAction});
    PublishControlProps(r, {cpPopupMenu});
  });
}

void RegisterTimerProps() {
  RegisterClassProps<TTimer>([](TPropRegistrar<TTimer>& r) {
    r.Property(u"Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    // The interval is in milliseconds, so the default is one second. The cast gives the literal
    // the unsigned type of the property.
    r.Property(u"Interval", &TTimer::Interval, &TTimer::SetInterval).Default(Cardinal(1000));
    r.Property(u"OnTimer", &TTimer::OnTimer, &TTimer::OnTimer);
  });
}

}  // namespace

// Property tables come first, base controls before the forms and controls derived from them, then
// the class list, then the start-up of the separate control units. DoneControlsUnit is the
// counterpart.
void InitControlsUnit() {
  // Lets a value of the cursor type be read and written by its identifier; the Cursor property
  // registered next refers to this same type info.
  RegisterIntegerConsts(CursorTypeInfo(), IdentToCursor, CursorToIdent);
  RegisterControlProps();
  RegisterFormProps();
  RegisterStandardControlProps();
  RegisterTimerProps();
  RegisterClasses(UnitClasses());
  InitListControls();
  InitButtonControls();
  InitMemoControl();
  InitGraphicControls();
  InitScrollControls();
  InitDataModules();
}

// Stops the control units in the order they were started and then takes the classes out of the
// registry. The published property tables are not touched here.
void DoneControlsUnit() {
  DoneListControls();
  DoneButtonControls();
  DoneMemoControl();
  // The start of this one is not in InitControlsUnit: InitUiUnit calls InitRichEditControl later,
  // after the standard window classes are registered.
  DoneRichEditControl();
  DoneGraphicControls();
  DoneScrollControls();
  DoneDataModules();
  for (TClass c : UnitClasses()) UnRegisterClass(c);
}

// The basic controls come first because the later units build on them, and Screen and Application
// come after the registrations and hooks, so both are created in a layer that is ready. Call
// DoneUiUnit to undo it.
void InitUiUnit() {
  InitControlsUnit();
  InitCommonControlsUnit();
  InitMaskEditUnit();
  InitGridsUnit();
  RegisterViewControls();
  InitMenusUnit();
  InitActionsUnit();
  InitRibbonUnit();
  RegisterStandardWindowClasses();
  InitRichEditControl();
  InitDialogsUnit();
  // Both hooks are in place before Application exists. WindowException copes with that because it
  // looks Application up only when it runs.
  HandleWindowExceptionHook = WindowException;
  ApplicationMessageHook = ApplicationPreprocess;
  // An object that already exists is kept. Those created here have no owner, so nothing else frees
  // them through ownership; DoneUiUnit frees whichever objects the globals hold at that point.
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
  // FindGlobalForm searches Screen, which exists from here on. DoneUiUnit removes the callback
  // before Screen goes away.
  RegisterFindGlobalComponentProc(FindGlobalForm);
  // Message boxes become windows, unless a handler of someone else's is in place.
  TMessageDlgHandler old = SetMessageDlgHandler(ShowMessageBoxWindow);
  // Has to be worked out before old is moved from on the next line. With no earlier handler,
  // OwnBoxes becomes true and ours stays; with one, OwnBoxes becomes false and the earlier handler
  // is put back.
  OwnBoxes = !old;
  if (old) SetMessageDlgHandler(std::move(old));
}

// Safe to reach with Application or Screen already gone, since each is checked first. The order
// matters: objects that may still use windows are freed before the window layer shuts down, and
// class registrations outlast both.
void DoneUiUnit() {
  if (OwnBoxes) {
    // Passing null takes the current handler out and hands it over for inspection. It may no
    // longer be the one InitUiUnit installed.
    TMessageDlgHandler current = SetMessageDlgHandler(nullptr);
    // target returns null unless the handler holds a plain function of exactly this signature, the
    // form in which ShowMessageBoxWindow was stored. A lambda or function object set later gives
    // null and is put back.
    if (!current.target<TModalResult (*)(const TMessageDlgParams&)>()) SetMessageDlgHandler(std::move(current));
    OwnBoxes = false;
  }
  UnregisterFindGlobalComponentProc(FindGlobalForm);
  if (Application) {
    // Application goes before Screen, the reverse of their creation, so code that runs during its
    // destruction still finds Screen. The global is cleared only after Free, so that code can
    // still reach Application too.
    TApplication* a = Application;
    a->Free();
    Application = nullptr;
  }
  if (Screen) {
    TScreen* s = Screen;
    // Here the global is cleared before Free, the other way round from Application: code that runs
    // while the screen is being destroyed sees a null Screen and takes its no-screen path, as
    // FindGlobalForm does.
    Screen = nullptr;
    s->Free();
  }
  DoneClipboardUnit();
  ShutdownWindowLayer();
  // The hooks stay set while ShutdownWindowLayer runs, so an exception in a window procedure
  // during that call still reaches WindowException. By then Application is null.
  ApplicationMessageHook = nullptr;
  HandleWindowExceptionHook = nullptr;
  // The units stop in roughly the reverse order of their start, with the basic controls last
  // because they were started first.
  DoneDialogsUnit();
  DoneCommonControlsUnit();
  DoneGridsUnit();
  DoneMaskEditUnit();
  DoneRibbonUnit();
  DoneActionsUnit();
  DoneMenusUnit();
  DoneControlsUnit();
}
