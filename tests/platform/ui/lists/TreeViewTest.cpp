// The tree view: building the hierarchy, expanding and collapsing with their events (a veto
// included), selection by mouse and keys in a mirrored tree, deletion of the selected node,
// and the picture of a Persian tree.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/ui/lists/TreeView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Ink here means all three channels below 110, so (109, 109, 109) counts and pure red (255, 0, 0)
// does not. Pale edge pixels of smoothed letters are left out as well.
bool TreeDark(TColor c) { return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// Finds the smallest box around the pixels of Area that pass Test, in bitmap coordinates with
// Right and Bottom exclusive: one hit at (5, 7) gives (5, 7, 6, 8). The inverted start values let
// the first hit set all four sides.
TRect TreeInkBox(TBitmap* Bmp, const TRect& Area, bool (*Test)(TColor)) {
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x)
      if (Test(Bmp->Canvas()->Pixels(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  // An untouched Left means that no pixel passed. An empty rectangle is returned then, so that a
  // caller can test IsEmpty instead of meeting the inverted start values.
  return box.Left == INT32_MAX ? TRect() : box;
}

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetClientWidth(260);
    Form->SetClientHeight(200);
    Form->SetBiDiMode(bdRightToLeft);
    Tree = new TTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 0, 260, 200);
    Tree->Font()->SetName(u"Tahoma");
    Tree->Font()->SetHeight(-13);
    TTreeNodes* n = Tree->Items();
    Invoices = n->AddChild(nullptr, u"فاکتورها");
    // The data pointer merely carries the number 7 and must not be dereferenced.
    Sales = n->AddChildObject(Invoices, u"فروش", reinterpret_cast<void*>(7));
    n->AddChild(Sales, u"فاکتور ۱۲");
    n->AddChild(Sales, u"فاکتور ۱۳");
    n->AddChild(Invoices, u"خرید");
    // Add makes a sibling of the given node where AddChild makes a child, so this node stands at
    // the root level, after the whole Invoices branch.
    Goods = n->Add(Invoices, u"کالاها");
    Goods->SetImageIndex(3);  // page number kept as data
    Goods->SetStateIndex(40);
    // The handlers are attached after the nodes are built, so Events starts empty in each test. A
    // change to no selection would be logged with a dash.
    Tree->OnChange = [this](TObject*, TTreeNode* Node) { Events.push_back(u"change " + (Node ? Node->Text() : u"-")); };
    // The entry is written before the veto is decided, so a refused collapse leaves a trace too.
    Tree->OnCollapsing = [this](TObject*, TTreeNode* Node, bool& Allow) {
      Events.push_back(u"collapsing " + Node->Text());
      Allow = !VetoCollapse;
    };
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
  }
  // The middle of the node's text in tree coordinates, ready for ClickAt on the tree. The node's
  // ancestors must be expanded, or there is no row to click.
  TPoint NodePoint(TTreeNode* Node) {
    TRect r = Node->DisplayRect(true);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TForm* Form = nullptr;
  TTreeView* Tree = nullptr;
  TTreeNode *Invoices = nullptr, *Sales = nullptr, *Goods = nullptr;
  std::vector<String> Events;
  bool VetoCollapse = false;
};

}  // namespace

TEST_F(TreeViewTest, NodesFormTheHierarchyInDepthFirstOrder) {
  TTreeNodes* n = Tree->Items();
  ASSERT_EQ(n->Count(), 6);
  std::vector<String> order;
  for (Integer i = 0; i < n->Count(); ++i) order.push_back(n->Item(i)->Text());
  EXPECT_EQ(order, (std::vector<String>{u"فاکتورها", u"فروش", u"فاکتور ۱۲", u"فاکتور ۱۳", u"خرید", u"کالاها"}));
  EXPECT_EQ(Sales->Data(), reinterpret_cast<void*>(7));
  EXPECT_EQ(Sales->Level(), 1);
  EXPECT_EQ(Sales->Item(1)->Level(), 2);
  // Absolute indexes follow the depth-first order: Invoices is 0, Sales 1, its first child 2 and
  // this one 3.
  EXPECT_EQ(Sales->Item(1)->AbsoluteIndex(), 3);
  EXPECT_EQ(Goods->ImageIndex(), 3);
  EXPECT_EQ(Goods->StateIndex(), 40);
  EXPECT_TRUE(Sales->Item(0)->HasAsParent(Invoices));
  // These insertions come after the checks of count and order because they change both. Held node
  // pointers stay usable, but Sales is no longer child 0.
  EXPECT_EQ(n->AddChildFirst(Invoices, u"اول")->Index(), 0);
  EXPECT_EQ(n->Insert(Goods, u"پیش از کالاها")->getNextSibling(), Goods);
  EXPECT_THROW(n->Item(99), EListError);
  EXPECT_FALSE(Sales->IsVisible());
  Tree->FullExpand();
  EXPECT_TRUE(Sales->Item(1)->IsVisible());
  Tree->FullCollapse();
  EXPECT_FALSE(Invoices->Expanded());
}

TEST_F(TreeViewTest, CollapsingCanBeRefusedAndMovesAHiddenSelectionUp) {
  Tree->FullExpand();
  TTreeNode* leaf = Sales->Item(0);
  Tree->SetSelected(leaf);
  EXPECT_EQ(Events, std::vector<String>{u"change فاکتور ۱۲"});
  Events.clear();
  VetoCollapse = true;
  Sales->Collapse(false);
  EXPECT_TRUE(Sales->Expanded());
  EXPECT_EQ(Tree->Selected(), leaf);
  VetoCollapse = false;
  Sales->Collapse(false);
  EXPECT_FALSE(Sales->Expanded());
  EXPECT_EQ(Tree->Selected(), Sales);
  // Two collapsing entries, one refused and one allowed, but a single change: the selection moves
  // only when its node is really hidden.
  EXPECT_EQ(Events, (std::vector<String>{u"collapsing فروش", u"collapsing فروش", u"change فروش"}));
  // Deleting the selected node hands the selection to its neighbour.
  Events.clear();
  // The two children go with Sales. The next sibling takes the selection and is by then child 0 of
  // Invoices.
  Sales->Delete();
  EXPECT_EQ(Tree->Selected(), Invoices->Item(0));
  EXPECT_EQ(Events, std::vector<String>{u"change خرید"});
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
}

TEST_F(TreeViewTest, MouseAndMirroredArrowKeysDriveTheTree) {
  ShowAndActivate(Form);
  // The button of a right-to-left tree is right of the text.
  TRect btn = Tree->ButtonRect(Invoices);
  ASSERT_FALSE(btn.IsEmpty());
  // Right is exclusive, so the last text column is Right - 1 and the button may begin exactly at
  // Right.
  EXPECT_GT(btn.Left, Invoices->DisplayRect(true).Right - 1);
  ClickAt(Tree, TPoint((btn.Left + btn.Right) / 2, (btn.Top + btn.Bottom) / 2));
  EXPECT_TRUE(Invoices->Expanded());
  EXPECT_EQ(Tree->Selected(), nullptr);  // the button does not select
  ClickAt(Tree, NodePoint(Sales));
  EXPECT_EQ(Tree->Selected(), Sales);
  // Left points at the children in a mirrored tree.
  PressKey(VK_LEFT);
  Pump(1);
  EXPECT_TRUE(Sales->Expanded());
  // The node is open already, so the same key now steps to its first child; Right then leads from
  // that leaf back to the parent.
  PressKey(VK_LEFT);
  Pump(1);
  EXPECT_EQ(Tree->Selected(), Sales->Item(0));
  PressKey(VK_RIGHT);
  Pump(1);
  EXPECT_EQ(Tree->Selected(), Sales);
  PressKey(VK_DOWN);
  Pump(1);
  EXPECT_EQ(Tree->Selected(), Sales->Item(0));
  // A child's text stands further left than its parent's.
  EXPECT_LT(Sales->Item(0)->DisplayRect(true).Right, Sales->DisplayRect(true).Right);

  Tree->SetHideSelection(false);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(260, 200);
  Form->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/treeview-rtl.png").string()));
  // With false the rectangle covers the row and not just the text; only its top and bottom are
  // used, and the search spans the full width of 260.
  TRect root = Invoices->DisplayRect(false);
  TRect ink = TreeInkBox(bmp.get(), TRect(0, root.Top, 260, root.Bottom), TreeDark);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GT(ink.Right, 230);  // the root hugs the right edge
}
