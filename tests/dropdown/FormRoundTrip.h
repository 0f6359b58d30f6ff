// A form holding one control named Edit1, the form's description and a second form read from it:
// the round trip the editors' streaming tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/FormText.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

template <class T>
struct RoundTrip {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TForm> Back = std::make_unique<TForm>(nullptr);
  T* Edit = nullptr;
  String Text;
  RoundTrip() {
    Form->SetName(u"Form1");
    Edit = new T(Form.get());
    Edit->SetName(u"Edit1");
    Edit->SetParent(Form.get());
    Edit->SetBounds(120, 30, 180, 22);
  }
  T* Read() {
    Text = WriteComponentToText(Form.get());
    ReadComponentFromText(Text, Back.get());
    T* e = dynamic_cast<T*>(Back->FindComponent(u"Edit1"));
    EXPECT_NE(e, nullptr) << ToUtf8(Text);
    return e;
  }
  bool Has(const char16_t* Line) const { return Text.find(Line) != String::npos; }
};
