// The XML DOM automation server: a read-only document object answering late-bound calls
// ("load", "parseError", "documentElement"; nodes' "nodeName", "nodeType", "text",
// "childNodes", "attributes", "hasChildNodes"; lists' "length" and "item"). It is registered
// under XmlDomProgID.
//
// Loading never reaches the network or loads external entities; entity expansion, nesting and
// file size are bounded, and a document that exceeds a bound fails to load like a malformed
// one. Comments and processing instructions are left out; blank text between elements is
// layout and dropped, the blank text of a leaf is kept.
#pragma once

#include "platform/os/AutomationServers.h"

// The programmatic identifier the server answers to.
extern const String XmlDomProgID;

// Registers (and removes) the server in the automation registry.
void InitXmlDomServer();
void DoneXmlDomServer();

// A new document object of the server (what CreateOleObject gives for XmlDomProgID).
Variant CreateXmlDomDocument();

// Node types as "nodeType" reports them.
constexpr Integer XmlNodeElement = 1;
constexpr Integer XmlNodeAttribute = 2;
constexpr Integer XmlNodeText = 3;

// The bounds of loading.
constexpr Integer XmlDomMaxDepth = 256;
constexpr Int64 XmlDomMaxFileSize = Int64(256) << 20;
