// Drag and drop's Qt side (platform internal): the data object as Qt's drag data, and the drag
// loop, which tests replace to drive a drag through the events a real one sends.
#pragma once

#include <QMimeData>
#include <functional>

#include "platform/ui/window/DragDrop.h"

// The data object's formats as media types, and back.
QMimeData* MimeFromDataObject(const TDataObject& Data);
void DataObjectFromMime(const QMimeData* Mime, TDataObject& Data);

// Runs a drag of Mime (owned by the drag) allowing Allowed; returns what the target did. The
// default is Qt's own drag loop.
using TDragLoop = std::function<Qt::DropAction(QMimeData* Mime, Qt::DropActions Allowed)>;
TDragLoop SetDragLoop(TDragLoop Loop);

// The source of the drag in progress (DoDragDrop's), asked and told as a drag loop goes on:
// a replaced loop calls these as its pointer moves. Once the source ended the drag (drop or
// cancel) it is asked no more.
HRESULT DragSourceQuery(bool EscapePressed, DWORD KeyState);
void DragSourceFeedback(DWORD Effect);

// The text and named formats of any data object, as a TDataObject.
void DataObjectFromFormats(IDataObject& Source, TDataObject& Data);
