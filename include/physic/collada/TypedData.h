#pragma once
// Packed records parsed from lists of numbers. A type code string gives one character per field
// of a record, in field order; the record is packed without alignment:
//   ' ' no field, no value read          'b' integer stored in one byte
//   'c' one character                    'd' 32-bit integer ("true"/"false" words give 1/0)
//   'f' 32-bit float                     'h' 16-bit integer
//   'p' 32-bit number of another record of the same block (0 when the index is 0 or -1)
//   'z' a value is read and ignored; the field is stored as zero
// Values are separated by any mix of space, semicolon, comma, tab, line feed and carriage return.

namespace nxml {

// Record size in bytes of a type code. Any other character is a programming error.
int CalcSize(const char* ctype);

// Parses count records from text. With a target the records are written there (only when the
// whole value is well formed; the target is untouched otherwise) and target is answered; without
// one a block of count * CalcSize(ctype) bytes is allocated with ::operator new (the caller owns
// it). A count of 0 reads nothing and answers null.
//
// Malformed input answers null and sets *error (when given) to a short reason: the text ends
// before count records, a token fails its format (non-finite floats included), values are left
// over after the last record, or count is negative or larger than the text could possibly hold
// (checked before anything is allocated).
void* parseTypedData(const char* text, int count, const char* ctype, void* target, const char** error = nullptr);

// Reads up to max numbers from text (same separators) into out, stopping at the end of the text
// or at the first token that is not a finite number; the rest of out is left as it was. Answers
// how many numbers were read. For values whose missing numbers have defaults (transforms).
int readFloats(const char* text, float* out, int max);

} // namespace nxml
