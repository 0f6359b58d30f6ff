// Adapters of the window layer's events, for the control and form events the window bindings
// publish (EventAdapters.h has the adapter base and those of plain notifications, key presses
// and close queries).
//
// Classes: TfsMouseEvent, TfsMouseMoveEvent, TfsKeyEvent, TfsCloseEvent, TfsCanResizeEvent.
#pragma once

#include "report/script/EventAdapters.h"

#define TFS_EVENT_ADAPTER(Name)                                            \
  class Name : public TfsCustomEvent {                                     \
    TESSOR_CLASS(Name, TfsCustomEvent)                                     \
   public:                                                                 \
    using TfsCustomEvent::TfsCustomEvent;                                  \
    TMethod GetMethod() override;                                          \
    static TfsCustomEvent* New(TObject* AObject, TfsProcVariable* AHandler) { \
      return new Name(AObject, AHandler);                                  \
    }                                                                      \
  };

// (Sender; Button; Shift; X, Y): Button's ordinal, Shift's first eight flags as an integer.
TFS_EVENT_ADAPTER(TfsMouseEvent)
// (Sender; Shift; X, Y)
TFS_EVENT_ADAPTER(TfsMouseMoveEvent)
// (Sender; var Key: Word; Shift)
TFS_EVENT_ADAPTER(TfsKeyEvent)
// (Sender; var Action: TCloseAction), the action as its ordinal
TFS_EVENT_ADAPTER(TfsCloseEvent)
// (Sender; var NewWidth, NewHeight: Integer; var Resize: Boolean)
TFS_EVENT_ADAPTER(TfsCanResizeEvent)

#undef TFS_EVENT_ADAPTER
