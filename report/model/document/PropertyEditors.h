// Property editors of a report designer: TfrxPropertyEditor edits one property of the selected
// objects as text, offers values and may draw them. This program has no designer; the editors
// are registered at start-up and otherwise idle, and those that would open a dialog (colour,
// font) do nothing on Edit.
#pragma once

#include "platform/ui/controls/Controls.h"

#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/PlatformTypes.h"

class TCanvas;
class TfrxComponent;
class TfrxCustomDesigner;
class TfrxPropertyEditorCollection;

TESSOR_ENUM(TfrxPropertyAttribute, paValueList, paSortList, paDialog, paMultiSelect,
            paSubProperties, paReadOnly, paOwnerDraw)
TESSOR_SET(TfrxPropertyAttributes, TfrxPropertyAttribute)

class TfrxPropertyEditor : public TObject {
  TESSOR_CLASS(TfrxPropertyEditor, TObject)
 public:
  explicit TfrxPropertyEditor(TfrxCustomDesigner* Designer = nullptr);
  ~TfrxPropertyEditor() override;

  // Selects the property PropName of the objects (each must publish it).
  void SetComponents(const std::vector<TPersistent*>& Components, const String& PropName);

  // Steps the value to the next offered one (the first after the last); false when no values
  // are offered.
  virtual bool Edit();
  virtual TfrxPropertyAttributes GetAttributes();
  virtual String GetName();
  virtual Integer GetExtraLBSize();
  virtual String GetValue();
  // Fills Values (sorted with paSortList).
  virtual void GetValues();
  virtual void SetValue(const String& Value);
  virtual void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect);
  virtual void OnDrawItem(TCanvas* Canvas, const TRect& ARect);

  TPersistent* Component() const { return FCompList.empty() ? nullptr : FCompList[0]; }
  TfrxComponent* frComponent() const;
  TfrxCustomDesigner* Designer() const { return FDesigner; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  const TPropInfo* PropInfo() const { return FPropList.empty() ? nullptr : FPropList[0]; }
  String Value() { return GetValue(); }
  TStrings* Values() const { return FValues.get(); }

 protected:
  // Writes to every selected object whose property has a setter.
  void SetOrdValue(Int64 Value);
  void SetStrValue(const String& Value);
  void SetFloatValue(Extended Value);
  Int64 GetOrdValue() const;

  TfrxCustomDesigner* FDesigner;
  std::vector<TPersistent*> FCompList;
  std::vector<const TPropInfo*> FPropList;
  Integer FItemHeight = 0;
  std::unique_ptr<TStringList> FValues;
};

#define TFRX_EDITOR(Name, Base)                                                    \
  class Name : public Base {                                                       \
    TESSOR_CLASS(Name, Base)                                                       \
   public:                                                                         \
    explicit Name(TfrxCustomDesigner* Designer = nullptr) : Base(Designer) {}      \

TFRX_EDITOR(TfrxIntegerProperty, TfrxPropertyEditor)
  String GetValue() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxStringProperty, TfrxPropertyEditor)
  String GetValue() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxClassProperty, TfrxPropertyEditor)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
};
TFRX_EDITOR(TfrxNameProperty, TfrxStringProperty)
  TfrxPropertyAttributes GetAttributes() override;
};
TFRX_EDITOR(TfrxColorProperty, TfrxIntegerProperty)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
  // The colour dialog on the current colour; true when a colour was chosen and set.
  bool Edit() override;
  void OnDrawLBItem(TCanvas* Canvas, Integer Index, const TRect& ARect) override;
  void OnDrawItem(TCanvas* Canvas, const TRect& ARect) override;
};
TFRX_EDITOR(TfrxFontProperty, TfrxClassProperty)
  TfrxPropertyAttributes GetAttributes() override;
  // The font dialog on the current font; true when a font was chosen and given to every
  // selected object.
  bool Edit() override;
};
TFRX_EDITOR(TfrxFontNameProperty, TfrxStringProperty)
  TfrxPropertyAttributes GetAttributes() override;
  void GetValues() override;
};
TFRX_EDITOR(TfrxFontCharsetProperty, TfrxIntegerProperty)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxModalResultProperty, TfrxIntegerProperty)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxShortCutProperty, TfrxPropertyEditor)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxCursorProperty, TfrxIntegerProperty)
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxDateTimeProperty, TfrxPropertyEditor)
  String GetValue() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxDateProperty, TfrxPropertyEditor)
  String GetValue() override;
  void SetValue(const String& Value) override;
};
TFRX_EDITOR(TfrxTimeProperty, TfrxPropertyEditor)
  String GetValue() override;
  void SetValue(const String& Value) override;
};
#undef TFRX_EDITOR


// Types the editors are registered for.
// The modal-result and cursor types are the window layer's (platform/ui/controls/Controls.h).
PTypeInfo ShortCutTypeInfo();

// The eleven editors, in their order.
void RegisterPropertyEditors(TfrxPropertyEditorCollection* Registry);
