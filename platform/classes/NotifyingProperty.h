// TESSOR_LOOK_PROP: a property of a settings object that tells its owner of a change: a getter,
// a setter that stores a changed value and calls the class's Changed(), and the field.
#pragma once

#define TESSOR_LOOK_PROP(Type, Name, Default)          \
 public:                                               \
  Type Name() const { return F##Name; }                \
  void Set##Name(Type Value) {                         \
    if (F##Name == Value) return;                      \
    F##Name = Value;                                   \
    Changed();                                         \
  }                                                    \
                                                       \
 private:                                              \
  Type F##Name = Default;
