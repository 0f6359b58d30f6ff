// Text form descriptions: the readable form of the binary component stream (Filer.h).
//
//   object MainForm: TMainForm
//     Caption = 'Invoice'
//     Font.Name = 'Tahoma'
//     Tags = [akLeft, akTop]
//     Lines.Strings = (
//       'first'
//       'second')
//     Columns = <
//       item
//         Width = 64
//       end>
//     Data = {
//       0A0B0C}
//     object OkButton: TButton [2]
//       OnClick = OkButtonClick
//     end
//   end
//
// An entry starts with object, inherited (the component comes from the ancestor form) or inline,
// then "Name: Class" or just "Class", and an optional child position in brackets. Values:
// integers (decimal or $hex), floats (a suffix s marks a single, c a currency, d a date),
// strings in '...' with '' for a quote and #nnn (or #$hex) for a character code, joined by +
// across lines, identifiers (dotted for references to other forms), False/True/nil/Null, sets
// in [ ], lists in ( ), collections in < item ... end >, binary data as hexadecimal in { }.
//
// Malformed text raises EParserError with the line; errors met while applying a description to
// components carry the line of the offending property.
#pragma once

#include "platform/rtl/System.h"

class TStream;
class TComponent;

// Text to the binary stream (signature and one entry). The stream form reads UTF-8 (with or
// without a byte-order mark) or UTF-16 with a byte-order mark.
void ObjectTextToBinary(const String& Text, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
// The binary stream (from its position) to text; the stream form writes UTF-8. Lines end with
// LF and are indented by two blanks per level; converting that text back gives the same bytes.
String ObjectBinaryToText(TStream* Input);
void ObjectBinaryToText(TStream* Input, TStream* Output);

// Reads a description into Instance or, when Instance is nullptr, into a new component of the
// described class (registered with RegisterClass) owned by Owner; returns the component.
TComponent* ReadComponentFromText(const String& Text, TComponent* Instance,
                                  TComponent* Owner = nullptr);
// The description of Instance and the components it streams (GetChildren).
String WriteComponentToText(TComponent* Instance);

// Form descriptions embedded from resources/forms/<Name>.frm (resource type "FORMS").
inline constexpr const Char* RT_FORMS = u"FORMS";
// Reads the form description named ResourceName into Instance. A missing resource raises
// EResNotFound "Resource <Name> not found"; errors name the resource and the line.
void ReadFormResource(TComponent* Instance, const String& ResourceName);
bool FormResourceExists(const String& ResourceName);
