// The word-processor automation server: an application with its documents, the selection,
// bookmarks, paragraphs, ranges and tables, answering late-bound calls by name over documents
// held in memory and saved as .docx (WordDocument.h). It is registered under WordProgID.
//
// An application runs from its creation until it quits or its last holder lets it go; the
// latest one running is what GetActiveWordApplication gives, the way a running instance is
// found on the original platform.
#pragma once

#include "platform/os/AutomationServers.h"

// The programmatic identifier the server answers to.
extern const String WordProgID;

// Registers (and removes) the server in the automation registry; Done also stops counting
// the applications still alive as running.
void InitWordServer();
void DoneWordServer();

// A new application object of the server (what CreateOleObject gives for WordProgID).
Variant CreateWordApplication();
// The latest application that is alive and has not quit; Empty when none runs.
Variant GetActiveWordApplication();

class TWordDocument;
// The document model behind a document object (nullptr for another object), for tests and
// tools that look at what the calls built.
const TWordDocument* WordDocumentOf(const Variant& Document);

// Constants of the object model.
constexpr Integer WordGoToBookmark = -1;
constexpr Integer WordGoToLine = 3;
constexpr Integer WordGoToFirst = 1;
constexpr Integer WordGoToLast = -1;
constexpr Integer WordFormatXmlDocument = 12;
constexpr Integer WordFormatDocumentDefault = 16;
