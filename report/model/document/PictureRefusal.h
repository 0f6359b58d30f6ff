// How a picture that cannot be read is said to the user.
#pragma once

#include "platform/rtl/System.h"

// A picture's refusal as the user reads it, in Persian: the picture's name, where it was read
// from (a file's or a field's name, kept left to right; empty: a picture of the prepared
// report) and the reader's reason said in Persian by its kind (more than its file pays for,
// damaged, of a kind no reader knows, a file that cannot be opened).
String PictureRefusalText(const String& Picture, const String& Source, const String& Reason);
