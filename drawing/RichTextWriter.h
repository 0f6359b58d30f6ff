// Writes a rich text document as RTF that ParseRichText reads back to the same paragraphs and
// runs (runs of the same looks next to each other read back as one run), on one line.
#pragma once

#include "drawing/RichText.h"

String WriteRichText(const TRichTextDocument& Doc);
