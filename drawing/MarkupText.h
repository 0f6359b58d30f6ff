// String routines around the mini-HTML markup of cell texts, hints and notes: case-insensitive
// search and replace, entity encoding and decoding, pre-pass clean-ups, markup to plain text,
// marking and unmarking search matches with a tag, and reading and rewriting CONTROL elements.
// Positions count from 1 (0: absent). Nothing here raises; results are out parameters.
#pragma once

#include "platform/rtl/System.h"

// ASCII letters are case-folded; other characters compare exactly.
Integer HTMLPosNoCase(const String& Sub, const String& Text);
Integer HTMLPosVar(const String& Sub, const String& Text, Integer& P);
// Sub must already be in upper case.
Integer HTMLPosUpperVar(const String& Sub, const String& Text, Integer& P);
bool HTMLReplaceNoCase(const String& Old, const String& New, String& Text);

void HTMLStripMarkers(const String& Text, String& Result);
void HTMLLineBreaksToBR(const String& Text, bool ConvertCR, String& Result);

void HTMLDecodeEntities(const String& Text, String& Result);
void HTMLEncodeEntities(const String& Text, String& Result);
void HTMLEncodeSpaces(const String& Text, String& Result);

void HTMLToPlainText(const String& Text, String& Result);
void HTMLStripTags(const String& Text, String& Result);
Integer HTMLVisibleIndexToPos(const String& Text, Integer N);
Integer HTMLFindFrom(const String& Sub, const String& Text, Integer From, Integer& Found,
                     bool CaseSensitive);
void HTMLMarkMatches(const String& Text, const String& Search, const String& Tag, bool CaseSensitive,
                     String& Result);
void HTMLUnmarkMatches(const String& Text, const String& Tag, String& Result);

void HTMLParseControlTag(const String& Tag, String& Type, String& ID, String& Value, String& Width,
                         String& Height, String& Prop, String& MaxLen);
bool HTMLHasControls(const String& Text);
void HTMLNextEditControlID(const String& Text, const String& ID, String& NextID);
void HTMLClearRadioControls(const String& Text, String& Result);
bool HTMLGetControlValue(const String& Text, const String& ID, String& Value);
void HTMLGetControlProp(const String& Text, const String& ID, String& Prop);
Integer HTMLGetControlMaxLen(const String& Text, const String& ID);
bool HTMLSetControlValue(String& Text, const String& ID, const String& Value);
void HTMLPasswordMask(const String& Text, String& Result);

// The entity table: names with their characters. The first HTMLEntityCodedCount entries take
// part in encoding and decoding.
constexpr Integer HTMLEntityCount = 55;
constexpr Integer HTMLEntityCodedCount = 51;
const String& HTMLEntityName(Integer Index);
Char HTMLEntityChar(Integer Index);
