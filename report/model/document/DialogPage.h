// TfrxDialogPage, a page that is a window of dialog controls shown before a run, driving the
// window that DialogWindow.h's factory makes for it.
#pragma once

#include <memory>

#include "report/model/base/DialogWindow.h"
#include "report/model/document/ReportPages.h"

// A window of dialog controls shown before a run. The window comes from the factory of
// DialogWindow.h; without one the page keeps its settings and cannot be shown.
class TfrxDialogPage : public TfrxPage {
  TESSOR_CLASS(TfrxDialogPage, TfrxPage)
 public:
  explicit TfrxDialogPage(TComponent* AOwner);
  // Holds the report load lock while the page and its window go.
  ~TfrxDialogPage() override;

  String GetDescription() const override;
  // Stored and given to the window in whole pixels. A width or height read while a client size
  // is stored leaves the window to the client size.
  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  void SetWidth(Extended Value) override;
  void SetHeight(Extended Value) override;
  void HandleFontChange() override;

  // Hides a visible window, gives it position and state, and connects its events.
  void Initialize();
  // Shows the window modally and answers its modal result; afterwards it stays on top. Raises
  // EInvalidOperation when there is no window.
  TModalResult ShowModal();

  TfrxDialogWindow* DialogForm() const { return FForm.get(); }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  // Applied when the window is shown.
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }
  // The window's client size (the stored one without a window). Setting it sizes the window
  // and the page takes the window's resulting outer size.
  Extended ClientWidth() const;
  void SetClientWidth(Extended Value);
  Extended ClientHeight() const;
  void SetClientHeight(Extended Value);
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult Value);
  // A client size is stored once it was set.
  bool IsClientWidthStored() const { return FClientWidth != 0; }
  bool IsClientHeightStored() const { return FClientHeight != 0; }

  TfrxNotifyEvent FOnActivate, FOnClick, FOnDeactivate, FOnHide, FOnKeyDown, FOnKeyPress,
      FOnKeyUp, FOnResize, FOnShow, FOnCloseQuery;

 private:
  // The window's bounds into the page.
  void TakeWindowBounds();
  void DoActivate(TObject* Sender);
  void DoCloseQuery(TObject* Sender, bool& CanClose);
  void DoKey(const String& Event, TObject* Sender, Word& Key, TShiftState Shift);
  void DoKeyPress(TObject* Sender, Char& Key);
  void DoShow(TObject* Sender);

  TFormBorderStyle FBorderStyle = bsSizeable;
  String FCaption;
  TColor FColor = clBtnFace;
  std::unique_ptr<TfrxDialogWindow> FForm;
  TPosition FPosition = poScreenCenter;
  TWindowState FWindowState = wsNormal;
  Extended FClientWidth = 0;
  Extended FClientHeight = 0;
  TModalResult FModalResult = mrNone;
};

void RegisterDialogPageProps();
