// Host events bound to script procedures: a script assigns a procedure's name to an event member
// of a host object (Button1.OnClick := 'Button1Click'), and an adapter of the event's signature
// runs the procedure when the host fires the event.
//
// An adapter belongs to the program's item table. It unbinds its event when it is freed (the
// program cleared or destroyed) if the host object is still alive and the event still holds it,
// and the function stored in the host's event reaches the adapter only through a handle, so an
// event fired after the adapter went away does nothing.
//
// Adapters here take only what the class library knows; those of window events (mouse, keys,
// closing, resizing) come with the window bindings.
//
// Classes: TfsCustomEvent, TfsEventHelper, TfsNotifyEvent, TfsKeyPressEvent, TfsCloseQueryEvent.
#pragma once

#include <initializer_list>

#include "platform/classes/TypInfo.h"
#include "report/script/Variables.h"

class TfsCustomEvent : public TObject {
  TESSOR_CLASS(TfsCustomEvent, TObject)
 public:
  TfsCustomEvent(TObject* AObject, TfsProcVariable* AHandler);
  ~TfsCustomEvent() override;

  // The method pointer to store in the host's event property.
  virtual TMethod GetMethod() = 0;
  // Runs the handler with the arguments (nothing while it is already running, or when the
  // procedure is gone); the handler, for reading var arguments back, or nullptr.
  TfsProcVariable* RunHandler(std::initializer_list<Variant> Args);

  TfsProcVariable* Handler;  // reached through HandlerHandle: the program may drop it first
  Variant HandlerHandle;
  Variant Instance;  // the host object's handle
  String PropName;   // the bound event property

 protected:
  // A handle to this adapter, for the functions stored in host events.
  Variant Self();
  template <class A>
  static A* Resolve(const Variant& Handle) {
    try {
      return dynamic_cast<A*>(VarToObject(Handle));
    } catch (const Exception&) {
      return nullptr;
    }
  }
};

using TfsEventClass = TfsCustomEvent* (*)(TObject* AObject, TfsProcVariable* AHandler);

// The event member of a host class: a String member; assigning a procedure name binds, 0 or nil
// unbinds.
class TfsEventHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsEventHelper, TfsCustomHelper)
 public:
  TfsEventHelper(const String& AName, TfsEventClass AEvent);
  Variant GetValue() override { return Variant(String()); }
  void SetValue(const Variant& AValue) override;

  TClass FClassRef = nullptr;
  TfsEventClass FEvent;
};

// (Sender)
class TfsNotifyEvent : public TfsCustomEvent {
  TESSOR_CLASS(TfsNotifyEvent, TfsCustomEvent)
 public:
  using TfsCustomEvent::TfsCustomEvent;
  TMethod GetMethod() override;
  static TfsCustomEvent* New(TObject* AObject, TfsProcVariable* AHandler) {
    return new TfsNotifyEvent(AObject, AHandler);
  }
};

// (Sender; var CanClose: Boolean)
class TfsCloseQueryEvent : public TfsCustomEvent {
  TESSOR_CLASS(TfsCloseQueryEvent, TfsCustomEvent)
 public:
  using TfsCustomEvent::TfsCustomEvent;
  TMethod GetMethod() override;
  static TfsCustomEvent* New(TObject* AObject, TfsProcVariable* AHandler) {
    return new TfsCloseQueryEvent(AObject, AHandler);
  }
};

// (Sender; var Key: Char)
class TfsKeyPressEvent : public TfsCustomEvent {
  TESSOR_CLASS(TfsKeyPressEvent, TfsCustomEvent)
 public:
  using TfsCustomEvent::TfsCustomEvent;
  TMethod GetMethod() override;
  static TfsCustomEvent* New(TObject* AObject, TfsProcVariable* AHandler) {
    return new TfsKeyPressEvent(AObject, AHandler);
  }
};
