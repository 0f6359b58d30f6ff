// Classes and published properties of the list and tree views.
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/lists/TreeView.h"

// Binds getters and setters declared on the TCustom classes to the concrete TListView and
// TTreeView, so the custom classes themselves publish nothing here. Shared control properties go
// through PublishControlProps in small groups between a view's own ones, which keeps properties
// ahead of events and nearly alphabetical. Keep a new entry in its place in that sequence.
void RegisterViewControls() {
  RegisterClassProps<TListColumn>([](TPropRegistrar<TListColumn>& r) {
    // The columns have their own property table because a list view publishes them as objects of
    // their own, reached through its Columns property.
    r.Property(u"Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
    r.Property(u"Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    r.Property(u"Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
  });
  RegisterClassProps<TListView>([](TPropRegistrar<TListView>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    // The type information is passed explicitly here and for the tree's BorderStyle, while
    // ViewStyle and SortType leave it to the registrar.
    r.Property(u"BorderStyle", &TCustomListView::BorderStyle, &TCustomListView::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    PublishControlProps(r, {cpColor});
    r.Property(u"Columns", &TCustomListView::Columns, &TCustomListView::SetColumns);
    PublishControlProps(r, {cpConstraints, cpEnabled, cpFont});
    r.Property(u"GridLines", &TCustomListView::GridLines, &TCustomListView::SetGridLines).Default(false);
    r.Property(u"HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
    r.Property(u"MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect).Default(false);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint});
    r.Property(u"ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly).Default(false);
    r.Property(u"RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect).Default(false);
    r.Property(u"ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders)
        .Default(true);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
    r.Property(u"SortType", &TCustomListView::SortType, &TCustomListView::SetSortType).Default(stNone);
    PublishControlProps(r, {cpTabOrder, cpTabStop, cpVisible});
    r.Property(u"ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
    PublishControlProps(r, {cpOnClick});
    // For an event the same member is named twice, once for reading and once for writing, where
    // ordinary properties name a getter and a setter.
    r.Property(u"OnColumnClick", &TCustomListView::OnColumnClick, &TCustomListView::OnColumnClick);
    r.Property(u"OnCompare", &TCustomListView::OnCompare, &TCustomListView::OnCompare);
    PublishControlProps(r, {cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
    r.Property(u"OnSelectItem", &TCustomListView::OnSelectItem, &TCustomListView::OnSelectItem);
  });
  RegisterClassProps<TTreeView>([](TPropRegistrar<TTreeView>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    r.Property(u"BorderStyle", &TCustomTreeView::BorderStyle, &TCustomTreeView::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    PublishControlProps(r, {cpColor, cpConstraints, cpEnabled, cpFont});
    r.Property(u"HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
    r.Property(u"Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
    // The tree's defaults repeat the field initialisers in TCustomTreeView: 19 for FIndent, true
    // for FHideSelection, FShowButtons, FShowLines and FShowRoot, false for FReadOnly and
    // FRowSelect, bsSingle for FBorderStyle. Change an initialiser and its default together, or
    // the table no longer describes a new tree.
    r.Property(u"Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent).Default(19);
    PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont, cpParentShowHint});
    r.Property(u"ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
    r.Property(u"RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect).Default(false);
    r.Property(u"ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
    PublishControlProps(r, {cpShowHint});
    r.Property(u"ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
    r.Property(u"ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
    PublishControlProps(r, {cpTabOrder, cpTabStop, cpVisible});
    // OnChange and the other tree events are public std::function fields of TCustomTreeView, so
    // assigning one runs no setter and causes no repaint.
    r.Property(u"OnChange", &TCustomTreeView::OnChange, &TCustomTreeView::OnChange);
    r.Property(u"OnChanging", &TCustomTreeView::OnChanging, &TCustomTreeView::OnChanging);
    PublishControlProps(r, {cpOnClick});
    r.Property(u"OnCollapsed", &TCustomTreeView::OnCollapsed, &TCustomTreeView::OnCollapsed);
    r.Property(u"OnCollapsing", &TCustomTreeView::OnCollapsing, &TCustomTreeView::OnCollapsing);
    PublishControlProps(r, {cpOnContextPopup, cpOnDblClick});
    r.Property(u"OnDeletion", &TCustomTreeView::OnDeletion, &TCustomTreeView::OnDeletion);
    PublishControlProps(r, {cpOnEnter, cpOnExit});
    r.Property(u"OnExpanded", &TCustomTreeView::OnExpanded, &TCustomTreeView::OnExpanded);
    r.Property(u"OnExpanding", &TCustomTreeView::OnExpanding, &TCustomTreeView::OnExpanding);
    PublishControlProps(r, {cpOnKeyDown, cpOnKeyPress, cpOnKeyUp, cpOnMouseDown, cpOnMouseMove, cpOnMouseUp});
  });
  // The classes are registered after their property tables are filled. TListColumns is listed too
  // although it has no table above, and the TCustom bases are left out.
  RegisterClasses({TListColumn::StaticClass(), TListColumns::StaticClass(), TListView::StaticClass(),
                   TTreeView::StaticClass()});
}
