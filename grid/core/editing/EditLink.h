// TEditLink: an application's own control as the editor of edCustom cells, shown in the cell
// (esInplace) or on a borderless pop-up form named "gridform" below it (esPopup). The
// application derives from it, makes and owns the control in CreateEditor and converts between
// the control and the cell's text; the grid drives the link through the virtual steps (create,
// place, show, colour, fill, focus; read back, hide) and the link's key handling stores,
// validates and moves on. Also TEditStyle.
#pragma once

#include "platform/classes/Component.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/window/WindowFunctions.h"

class TRavUvuzovOvaz;
class TForm;

TESSOR_ENUM(TEditStyle, esInplace, esPopup)

class TEditLink : public TComponent {
  TESSOR_CLASS(TEditLink, TComponent)
 public:
  explicit TEditLink(TComponent* AOwner);
  ~TEditLink() override;

  // ---- What a descendant supplies (the base does nothing unless said)
  // The control's key-down goes here: the keys that end the edit (Tab, Enter, Esc, PgUp, PgDn,
  // End and the arrows, less the ones the Want... settings keep for the control) store the value,
  // have the grid validate it and move on; Esc puts the cell's text back.
  virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual TWinControl* GetEditControl() { return nullptr; }
  // Makes the control with AParent (the grid, or the pop-up form) and wires its key-down to
  // EditKeyDown and its exit to EditExit.
  virtual void CreateEditor(TWinControl* AParent) { (void)AParent; }
  // Frees the control when the pop-up closes.
  virtual void DestroyEditor() {}
  // Value: the control (shown and enabled) takes the focus, else the grid does.
  virtual void SetFocus(bool Value);
  // Places the control in R, less the grid's line width.
  virtual void SetRect(TRect R);
  virtual void SetVisible(bool Value);
  virtual void SetProperties() {}
  virtual void SetCellProps(TColor AColor, TFont* AFont) {
    (void)AColor;
    (void)AFont;
  }
  virtual String GetEditorValue() { return String(); }
  virtual void SetEditorValue(const String& s) { (void)s; }

  // ---- Steps for the descendant's handlers
  // The control lost the focus to another window: the value is stored and the edit ends.
  void EditExit(TObject* Sender);
  // The pop-up form lost the activation.
  void FormExit(TObject* Sender);
  // The current cell's text, and a value stored into it.
  String GetCellValue();
  void SetCellValue(const String& s);
  void RestoreWinProc();
  void HideEditor();
  TWinControl* GetParent();
  // The grid that shows the editor (set at every show; null before).
  TRavUvuzovOvaz* Grid() const { return FOwner; }
  TForm* PopupForm() const { return FPopupForm; }
  // The cell being edited (real column, row).
  TPoint EditCell() const { return FEditCell; }

  // ---- Published
  bool WantKeyLeftRight = false;
  bool WantKeyUpDown = false;
  bool WantKeyHomeEnd = false;
  bool WantKeyPriorNext = false;
  bool WantKeyReturn = false;
  bool WantKeyEscape = false;
  TEditStyle EditStyle = esInplace;
  Integer PopupWidth = 0;
  Integer PopupHeight = 0;
  Integer PopupLeft = -1;
  Integer PopupTop = -1;
  bool AutoPopupWidth = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TRavUvuzovOvaz;
  bool IsExitKey(Word Key) const;
  // Hides the pop-up form and lets the descendant free its control.
  void ClosePopup();
  // The grid makes or finds the pop-up form for a show at screen point P.
  void PreparePopup(TPoint P);

  TRavUvuzovOvaz* FOwner = nullptr;
  TForm* FPopupForm = nullptr;
  TPoint FEditCell;
  bool FForcedExit = false;
  bool FShowing = false;  // the grid is showing the editor: the form's activation may come and go
  bool FSubClassed = false;
  TWinControl* FSubClassedControl = nullptr;
  TWndMethod FGridControlWndProc;
};

void RegisterEditLinkProps();
