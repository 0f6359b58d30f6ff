// The database access objects: a connection ("Open" with a connection text, "Close") and a
// forward-only record set ("ActiveConnection", "Open" with a query, "Fields" with "Count" and
// items by index holding "Name", "ActualSize" and "Value", "RecordCount", "Eof", "MoveNext",
// "Close") over Access database files (.mdb), answering late-bound calls. They are registered
// under DatabaseConnectionProgID and DatabaseRecordSetProgID.
//
// The record count is not known before the last record is read: "RecordCount" is -1. Values
// are texts; a null field has actual size 0 and the value Null.
#pragma once

#include <utility>
#include <vector>

#include "platform/os/AutomationServers.h"

// The programmatic identifiers the objects answer to.
extern const String DatabaseConnectionProgID;
extern const String DatabaseRecordSetProgID;

// Registers (and removes) both servers in the automation registry.
void InitDatabaseServers();
void DoneDatabaseServers();

// The key and value pairs of a connection text "Key=Value;Key={Value};Key='Value'": keys trimmed
// (their case kept), a value in braces ends at the brace whose "}}" is not doubled, one in
// quotes at the quote that is not doubled, any other at the next ";" (trimmed). Raises
// EConvertError for a value whose braces or quotes are not closed or a pair without "=".
std::vector<std::pair<String, String>> ParseConnectionText(const String& Text);
// Value in braces, "}" doubled: it reads back as it is whatever it holds.
String QuoteConnectionValue(const String& Value);
