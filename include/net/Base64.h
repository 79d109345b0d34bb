#pragma once
// Base64 of the course files the online service carries inside its calls: the standard alphabet
// (A-Z a-z 0-9 + /) with "=" padding.

#include <cstddef>
#include <string>

// 4 characters for every 3 bytes; a final 1 or 2 bytes give 2 or 3 characters padded with "="
// to 4. Nothing gives "".
std::string base64Encode(const void* data, std::size_t length);
inline std::string base64Encode(const std::string& bytes)
{
    return base64Encode(bytes.data(), bytes.size());
}

// Decodes up to the first "=" or the first character outside the alphabet (a blank or a line
// end ends it too). A final group of 2 or 3 characters gives 1 or 2 bytes, a single left-over
// character nothing. The result may hold zero bytes.
std::string base64Decode(const std::string& text);
