// Drag and drop: the data object's formats as other programs see them, drop targets fed with
// the drag events a real drag sends to their window, DoDragDrop through a replaced drag loop,
// and dragging one control onto another with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>

#include "platform/rtl/CodePages.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/DragDrop.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/window/internal/DragDropInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// A drop target that logs its calls in order and keeps copies of what it was given, so a test can
// check them after the drag. Each call masks the offered effects with Answer: copy and move (1 | 2
// = 3) against a move answer (2) leaves 2, while copy alone (1) against it leaves 0, which is a
// refusal.
struct TRecordingTarget : TDropTarget {
  std::vector<std::string> Calls;
  DWORD Answer = DROPEFFECT_COPY;  // what the target takes
  // Written by DragEnter and DragOver but not by Drop, so after a drop it still holds the keys of
  // the last move.
  DWORD LastKeys = 0;
  TPoint LastPoint;
  String Text;
  std::vector<String> Files;
  std::string Cells;
  HRESULT DragEnter(TDataObject* Data, DWORD Keys, TPoint Pt, DWORD* Effect) override {
    Calls.push_back("enter");
    LastKeys = Keys;
    LastPoint = Pt;
    Text = Data->Text();
    *Effect &= Answer;
    return S_OK;
  }
  HRESULT DragOver(DWORD Keys, TPoint Pt, DWORD* Effect) override {
    Calls.push_back("over");
    LastKeys = Keys;
    LastPoint = Pt;
    *Effect &= Answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    Calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(TDataObject* Data, DWORD, TPoint Pt, DWORD* Effect) override {
    Calls.push_back("drop");
    LastPoint = Pt;
    Text = Data->Text();
    Files = Data->Files();
    // The result is ignored because some of the drags here carry no such format.
    Data->GetData(u"Grid Cells", Cells);
    *Effect &= Answer;
    return S_OK;
  }
};

// The lookup result is dereferenced unchecked, so the control must have a live window.
QWidget* WidgetOf(TWinControl* Control) { return LiveWindow(Control->Handle())->Widget; }

// What a drag from another program does to a window: enter, a move, then a drop or a leave.
Qt::DropAction DragOnto(QWidget* W, QMimeData* Mime, Qt::DropActions Allowed, QPoint At, bool DropIt = true,
                        Qt::KeyboardModifiers Mods = Qt::NoModifier) {
  // Events go through sendEvent, which returns after the widget has handled them, so each answer
  // can be read on the next line and the event objects can live on the stack.
  QDragEnterEvent enter(At, Allowed, Mime, Qt::LeftButton, Mods);
  QApplication::sendEvent(W, &enter);
  // One pixel away from the enter point, so a test can tell which event set the last point:
  // entering at (10, 20) moves and drops at (11, 21).
  QDragMoveEvent move(At + QPoint(1, 1), Allowed, Mime, Qt::LeftButton, Mods);
  QApplication::sendEvent(W, &move);
  // A refused move ends the drag with a leave and no drop event, so the target must clean up in
  // DragLeave.
  if (!move.isAccepted()) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(W, &leave);
    return Qt::IgnoreAction;
  }
  if (!DropIt) {
    QDragLeaveEvent leave;
    QApplication::sendEvent(W, &leave);
    return Qt::IgnoreAction;
  }
  QDropEvent drop(QPointF(At + QPoint(1, 1)), Allowed, Mime, Qt::NoButton, Mods);
  QApplication::sendEvent(W, &drop);
  // An unaccepted drop counts as no action, whatever action the event itself still holds.
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// A borderless form with two panels side by side. Left covers x 0 to 139 and Right 160 to 299, so
// there is a 20 pixel gap that belongs to neither. Tests drop on Right, and drag from Left when
// the source is a control.
class DragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetClientWidth(300);
    Form->SetClientHeight(120);
    Left = new TPanel(Form);
    Left->SetParent(Form);
    Left->SetBounds(0, 0, 140, 120);
    Right = new TPanel(Form);
    Right->SetParent(Form);
    Right->SetBounds(160, 0, 140, 120);
    ShowAndActivate(Form);
  }
  void TearDown() override {
    // The panels were created with the form as owner, so they go with it and are not freed one by
    // one.
    Form->Free();
    Pump(1);
  }
  TForm* Form = nullptr;
  TPanel *Left = nullptr, *Right = nullptr;
};

}  // namespace

TEST(DataObject, FormatsTravelAsMediaTypesAndBack) {
  TDataObject d;
  d.SetText(u"فاکتور ۱۲ total");
  d.SetFiles({u"/tmp/a b.txt", u"/tmp/فاکتور.pdf"});
  // The length is given because of the zero byte: 3 bytes plus "cells" make 8, where a plain C
  // string would stop after 1. The literal is split because the c and e of "cells" are hex digits
  // and would be read as part of \xff.
  const std::string cells("\x01\x00\xff" "cells", 8);
  d.SetData(u"Grid Cells", cells);
  d.SetData(u"text/html", "<b>x</b>");
  std::unique_ptr<QMimeData> mime(MimeFromDataObject(d));
  EXPECT_EQ(mime->text().toStdU16String(), u"فاکتور ۱۲ total");
  ASSERT_EQ(mime->urls().size(), 2);
  EXPECT_EQ(mime->urls()[1].toLocalFile().toStdU16String(), u"/tmp/فاکتور.pdf");
  // A format whose name is already a media type keeps that name on the way out.
  EXPECT_EQ(mime->data("text/html"), QByteArray("<b>x</b>"));
  TDataObject back;
  DataObjectFromMime(mime.get(), back);
  EXPECT_EQ(back.Text(), d.Text());
  EXPECT_EQ(back.Files(), d.Files());
  std::string got;
  ASSERT_EQ(back.GetData(u"Grid Cells", got), S_OK);
  EXPECT_EQ(got, cells);
  EXPECT_TRUE(back.HasFormat(u"text/html"));
  EXPECT_EQ(back.GetData(u"Rich Text Format", got), DV_E_FORMATETC);
}

TEST_F(DragDropTest, ATargetSeesADragFromOutsideAndTakesTheDrop) {
  TRecordingTarget target;
  ASSERT_EQ(RegisterDragDrop(Right->Handle(), &target), S_OK);
  // A window holds one registration at a time; even the same target is refused until it is
  // revoked.
  EXPECT_EQ(RegisterDragDrop(Right->Handle(), &target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisterDragDrop(nullptr, &target), DRAGDROP_E_INVALIDHWND);
  QMimeData mime;
  mime.setText(QString::fromUtf8("مداد"));
  mime.setUrls({QUrl::fromLocalFile("/tmp/list.csv")});
  Qt::DropAction done = DragOnto(WidgetOf(Right), &mime, Qt::CopyAction | Qt::MoveAction, QPoint(10, 20), true,
                                 Qt::ControlModifier);
  // Both actions were offered, but 3 & 1 leaves only copy.
  EXPECT_EQ(done, Qt::CopyAction);
  EXPECT_EQ(target.Calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(target.Text, u"مداد");
  EXPECT_EQ(target.Files, std::vector<String>{u"/tmp/list.csv"});
  EXPECT_TRUE(target.LastKeys & MK_CONTROL);
  // Targets get screen coordinates, while the Qt events carry widget ones, so the expected point
  // is the client point (11, 21) converted.
  TPoint screen = Right->ClientToScreen(TPoint(11, 21));
  EXPECT_EQ(target.LastPoint.X, screen.X);
  EXPECT_EQ(target.LastPoint.Y, screen.Y);

  // A target that takes nothing: the drag leaves without a drop.
  target.Calls.clear();
  target.Answer = DROPEFFECT_NONE;
  EXPECT_EQ(DragOnto(WidgetOf(Right), &mime, Qt::CopyAction, QPoint(5, 5)), Qt::IgnoreAction);
  EXPECT_EQ(target.Calls, (std::vector<std::string>{"enter", "over", "leave"}));

  EXPECT_EQ(RevokeDragDrop(Right->Handle()), S_OK);
  EXPECT_EQ(RevokeDragDrop(Right->Handle()), DRAGDROP_E_NOTREGISTERED);
  // Revoking also turns off the widget's own acceptance of drops.
  EXPECT_FALSE(WidgetOf(Right)->acceptDrops());
}

TEST_F(DragDropTest, DoDragDropReportsWhatTheTargetDid) {
  TRecordingTarget target;
  target.Answer = DROPEFFECT_MOVE;
  ASSERT_EQ(RegisterDragDrop(Right->Handle(), &target), S_OK);
  QWidget* w = WidgetOf(Right);
  // The replaced loop plays a whole drag onto Right at once and returns its action. It refers to
  // the local w, so the old loop is put back before Right is freed.
  TDragLoop old = SetDragLoop([&](QMimeData* Mime, Qt::DropActions Allowed) { return DragOnto(w, Mime, Allowed, QPoint(3, 3)); });
  TDataObject data;
  data.SetText(u"ردیف ۳");
  data.SetData(u"Grid Cells", std::string("\0\1", 2));
  // Starts at a value no check expects, so the next checks prove that the call wrote it.
  DWORD effect = 99;
  EXPECT_EQ(DoDragDrop(&data, nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(target.Text, u"ردیف ۳");
  EXPECT_EQ(target.Cells, std::string("\0\1", 2));
  // The target wants a move the source does not allow: nothing happens.
  EXPECT_EQ(DoDragDrop(&data, nullptr, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  // The previous call left a move here; a cancelled drag must overwrite it with none.
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, &effect), E_INVALIDARG);
  EXPECT_EQ(DoDragDrop(&data, nullptr, DROPEFFECT_NONE, &effect), E_INVALIDARG);
  SetDragLoop(std::move(old));
  // A window freed without a revoke leaves nothing behind.
  HWND h = Right->Handle();
  // The handle was taken beforehand, since it can't be asked of a freed control.
  Right->Free();
  Right = nullptr;
  EXPECT_NE(RevokeDragDrop(h), S_OK);
}

TEST_F(DragDropTest, AControlDraggedOntoAnotherIsDroppedThere) {
  std::vector<std::string> seen;
  TObject* droppedSource = nullptr;
  TPoint droppedAt;
  Right->OnDragOver = [&](TObject*, TObject* Source, Integer X, Integer, TDragState State, bool& Accept) {
    seen.push_back(State == dsDragEnter ? "enter" : State == dsDragMove ? "move" : "leave");
    // With this limit a release at x 10 is refused, and those at 30 and 60 are accepted.
    Accept = Source == Left && X > 20;  // the near edge refuses
  };
  Right->OnDragDrop = [&](TObject*, TObject* Source, Integer X, Integer Y) {
    droppedSource = Source;
    droppedAt = TPoint(X, Y);
  };
  // Starts as the form so that the null seen after the refused drag proves OnEndDrag ran and was
  // given no target.
  TObject* endTarget = Form;
  Left->OnEndDrag = [&](TObject*, TObject* Target, Integer, Integer) { endTarget = Target; };

  // Released over the refusing edge: no drop.
  MoveMouseTo(Left, TPoint(50, 50));
  // True starts the drag at once, so Dragging holds before the mouse has moved.
  Left->BeginDrag(true);
  EXPECT_TRUE(Left->Dragging());
  ClickAt(Right, TPoint(10, 40));
  EXPECT_FALSE(Left->Dragging());
  EXPECT_EQ(droppedSource, nullptr);
  EXPECT_EQ(endTarget, nullptr);
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "leave");

  // Released further in: dropped, in the target's client coordinates.
  seen.clear();
  Left->BeginDrag(true);
  MoveMouseTo(Right, TPoint(30, 40));
  ClickAt(Right, TPoint(60, 45));
  EXPECT_EQ(droppedSource, Left);
  // Client coordinates of Right: the same point is x 220 on the form.
  EXPECT_EQ(droppedAt.X, 60);
  EXPECT_EQ(droppedAt.Y, 45);
  EXPECT_EQ(endTarget, Right);
  EXPECT_EQ(seen.front(), "enter");

  // Escape cancels; a drag that waits for the threshold asks nobody before it.
  droppedSource = nullptr;
  seen.clear();
  MoveMouseTo(Left, TPoint(50, 50));
  Left->BeginDrag(false, 200);
  // From (50, 50) on the form to (190, 40): 140 across and 10 up, short of the threshold even
  // though the pointer is already over Right.
  MoveMouseTo(Right, TPoint(30, 40));  // within 200 pixels of the start
  EXPECT_TRUE(seen.empty());
  PressKey(VK_ESCAPE);
  Pump(1);
  EXPECT_FALSE(Left->Dragging());
  EXPECT_EQ(droppedSource, nullptr);
}

namespace {

// Returns the whole block served for a format, terminators and zero bytes included, because the
// length comes from GlobalSize. The bytes are copied out before the block is unlocked and
// released.
std::string BlockOf(IDataObject& D, CLIPFORMAT F) {
  FORMATETC f;
  f.cfFormat = F;
  STGMEDIUM m;
  if (D.GetData(f, m) != S_OK) return "<refused>";
  std::string b(static_cast<const char*>(GlobalLock(m.hGlobal)), GlobalSize(m.hGlobal));
  GlobalUnlock(m.hGlobal);
  ReleaseStgMedium(&m);
  EXPECT_EQ(m.hGlobal, nullptr);
  return b;
}

// The bytes of a wide string with its two-byte terminator: "/tmp/a" gives (6 + 1) * 2 = 14, and an
// empty string gives 2.
std::string Wide(const String& S) { return std::string(reinterpret_cast<const char*>(S.c_str()), (S.size() + 1) * 2); }

}  // namespace

TEST(DataObject, ServesItsContentsByClipboardFormat) {
  TDataObject d;
  d.SetText(u"مداد");
  d.SetFiles({u"/tmp/a", u"/ب"});
  d.SetData(u"Grid Column", std::string("\x02\0\0\0", 4));
  // Registering the same name again yields the same number, so this can be compared with what the
  // data object lists.
  const CLIPFORMAT col = CLIPFORMAT(RegisterClipboardFormat(u"Grid Column"));
  std::unique_ptr<IEnumFORMATETC> e;
  ASSERT_EQ(d.EnumFormatEtc(DATADIR_GET, e), S_OK);
  std::vector<CLIPFORMAT> listed;
  FORMATETC f;
  while (e->Next(1, &f, nullptr) == S_OK) listed.push_back(f.cfFormat);
  // One SetText is offered in two forms, wide and ANSI; the program's own format comes last.
  EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{CF_UNICODETEXT, CF_TEXT, CF_HDROP, col}));
  EXPECT_EQ(BlockOf(d, CF_UNICODETEXT), Wide(u"مداد"));
  EXPECT_EQ(BlockOf(d, CF_TEXT), AnsiOf(u"مداد") + '\0');
  EXPECT_EQ(BlockOf(d, col), std::string("\x02\0\0\0", 4));
  // The file list: a DROPFILES head (names at 20, wide), the names, an empty name.
  const std::string drop = BlockOf(d, CF_HDROP);
  ASSERT_GE(drop.size(), 20u);
  // The offset of the names, 20, as a little-endian 32-bit number. The wide flag sits at 16, after
  // the offset (4), a point (8) and another flag (4).
  EXPECT_EQ(drop.substr(0, 4), std::string("\x14\0\0\0", 4));
  EXPECT_EQ(drop.substr(16, 4), std::string("\x01\0\0\0", 4));
  // 14 bytes for the first name, 6 for the second and 2 for the closing empty name. Without that
  // last one a reader would not know where the list ends.
  EXPECT_EQ(drop.substr(20), Wide(u"/tmp/a") + Wide(u"/ب") + std::string(2, '\0'));
  EXPECT_EQ(BlockOf(d, CLIPFORMAT(RegisterClipboardFormat(u"Nothing Here"))), "<refused>");
  f = FORMATETC();
  f.cfFormat = CF_UNICODETEXT;
  // The text is there, but an aspect other than the content one is refused.
  f.dwAspect = 4;
  STGMEDIUM m;
  EXPECT_EQ(d.GetData(f, m), DV_E_FORMATETC);
}

TEST(DataObject, RichTextAndAddressesAsOtherProgramsSeeThem) {
  TDataObject d;
  // The clipboard form ends in a zero byte; the media type must arrive without it.
  d.SetData(u"Rich Text Format", std::string("{\\rtf1 x}") + '\0');
  std::unique_ptr<QMimeData> mime(MimeFromDataObject(d));
  EXPECT_EQ(mime->data("text/rtf"), QByteArray("{\\rtf1 x}"));
  // Rich text and a web address from another program.
  QMimeData other;
  other.setData("text/rtf", "{\\rtf1 y}");
  other.setUrls({QUrl("https://example.org/a?b=1"), QUrl::fromLocalFile("/tmp/f.csv")});
  TDataObject back;
  DataObjectFromMime(&other, back);
  std::string got;
  ASSERT_EQ(back.GetData(u"Rich Text Format", got), S_OK);
  EXPECT_EQ(got, "{\\rtf1 y}");
  EXPECT_TRUE(back.HasFormat(u"UniformResourceLocator"));
  // No text was set, so the web address serves as the text too, while the local file goes only to
  // the file list.
  EXPECT_EQ(back.Text(), u"https://example.org/a?b=1");
  EXPECT_EQ(back.Files(), std::vector<String>{u"/tmp/f.csv"});
}

namespace {

// Logs what the drag asks of its source and leaves the decision to go on, drop or cancel to the
// base class.
struct TCountingSource : TDropSource {
  std::vector<std::string> Calls;
  HRESULT QueryContinueDrag(bool Escape, DWORD Keys) override {
    Calls.push_back(Escape ? "escape" : (Keys & MK_LBUTTON) ? "held" : "released");
    return TDropSource::QueryContinueDrag(Escape, Keys);
  }
  HRESULT GiveFeedback(DWORD Effect) override {
    // The effect is part of the entry, so "feedback1" means the target would take a copy.
    Calls.push_back("feedback" + std::to_string(Effect));
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

}  // namespace

TEST_F(DragDropTest, TheSourceIsAskedAsTheDragGoes) {
  TRecordingTarget target;
  ASSERT_EQ(RegisterDragDrop(Right->Handle(), &target), S_OK);
  TDragRunner old = SetDragRunner([&](TDataObject& Carried, DWORD Ok) {
    return DeliverDrag(Right->Handle(), Carried, Ok, TPoint(5, 5), 0);
  });
  TDataObject data;
  data.SetText(u"x");
  TCountingSource source;
  DWORD effect = 0;
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // Two rounds of feedback and question: the button is still held in the first, and its release in
  // the second leads to the drop.
  EXPECT_EQ(source.Calls, (std::vector<std::string>{"feedback1", "held", "feedback1", "released"}));
  EXPECT_EQ(target.Text, u"x");
  // Escape: the target sees the drag leave, the source is asked no more.
  source.Calls.clear();
  target.Calls.clear();
  // The runner returned here is the one set above and is let go; old already holds the one to
  // restore.
  SetDragRunner([&](TDataObject& Carried, DWORD Ok) {
    return DeliverDrag(Right->Handle(), Carried, Ok, TPoint(5, 5), 0, true);
  });
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(source.Calls, (std::vector<std::string>{"feedback1", "held", "feedback1", "escape"}));
  EXPECT_EQ(target.Calls, (std::vector<std::string>{"enter", "over", "leave"}));
  SetDragRunner(std::move(old));
  // The target is a local, so its registration must end before the test returns.
  RevokeDragDrop(Right->Handle());
}
