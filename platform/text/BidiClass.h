// TBidiStrength and CharBidiStrength: a character's bidirectional class, reduced to what
// ordering text needs (for text handed to other programs in reading order).
#pragma once

// A strong left-to-right or right-to-left letter (Arabic letters included), a number (European
// or Arabic digits, and the signs that go with them: + - . , : / % $ and the like), or anything
// else (spaces, brackets, other punctuation, marks, controls).
enum class TBidiStrength { Left, Right, Number, Neutral };
TBidiStrength CharBidiStrength(char32_t Ch);
