// The published properties a view class takes over from TfrxView, for the registration steps of
// the view units (kept out of Views.h: only those steps need the template).
#pragma once

#include <initializer_list>

#include "report/model/document/Views.h"

// Publishes for the view class C, in the order given, the properties TfrxView keeps public:
// BrushStyle, Color, Cursor, DataField, DataSet, DataSetName, Frame, PlainText, TagStr, URL.
template <class C>
void PublishViewProps(TPropRegistrar<C>& r, std::initializer_list<const char16_t*> Names) {
  for (const char16_t* n : Names) {
    const String name = n;
    if (name == u"BrushStyle")
      r.Property(name, &TfrxView::BrushStyle, &TfrxView::SetBrushStyle).Default(bsSolid);
    else if (name == u"Color")
      r.Property(name, &TfrxView::Color, &TfrxView::SetColor).Type(ColorTypeInfo()).Default(clNone);
    else if (name == u"Cursor")
      r.Property(name, &TfrxView::Cursor, &TfrxView::SetCursor).Default(TCursor(0));
    else if (name == u"DataField")
      r.Property(name, &TfrxView::DataField, &TfrxView::SetDataField);
    else if (name == u"DataSet")
      r.Property(name, &TfrxView::DataSet, &TfrxView::SetDataSet);
    else if (name == u"DataSetName")
      r.Property(name, &TfrxView::DataSetName, &TfrxView::SetDataSetName);
    else if (name == u"Frame")
      r.Property(name, &TfrxView::Frame, &TfrxView::SetFrame);
    else if (name == u"PlainText")
      r.Property(name, &TfrxView::PlainText, &TfrxView::SetPlainText).Default(false);
    else if (name == u"TagStr")
      r.Property(name, &TfrxView::TagStr, &TfrxView::SetTagStr);
    else if (name == u"URL")
      r.Property(name, &TfrxView::URL, &TfrxView::SetURL);
    else
      throw EPropertyError(u"TfrxView keeps no property " + name);
  }
}
