#pragma once
// Tag fields of music files: ID3v2 (2.2, 2.3, 2.4) at the start of a file, ID3v1 in its last
// 128 bytes, Vorbis comments in Ogg Vorbis and FLAC files. Every parser is bounded: it reads
// only inside the bytes it is given, caps sizes and counts, and on damage keeps the fields it
// read before the damage and stops.

#include "sound/layer/SoundLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sndlib {

// At most this many fields are kept per file, and no value longer than kMaxTagValue bytes.
constexpr size_t kMaxTagFields = 256;
constexpr size_t kMaxTagValue = 64 * 1024;
// Bytes read from the start of a file for ID3v2, Ogg and FLAC tags.
constexpr size_t kMaxTagArea = 1024 * 1024;

// An ID3v2 tag at the start of data; appends its frames (type kTagId3v2). Returns the tag's
// whole size in bytes (header included) or 0 when data does not start with a tag.
size_t parseId3v2(const uint8_t* data, size_t size, std::vector<TagField>& out);
// An ID3v1 tag: exactly 128 bytes starting "TAG"; appends its non-empty fields (type kTagId3v1).
bool parseId3v1(const uint8_t* data, size_t size, std::vector<TagField>& out);
// A Vorbis comment block (vendor string, count, "NAME=value" entries, little-endian lengths);
// appends the entries (type kTagVorbisComment).
bool parseVorbisCommentBlock(const uint8_t* data, size_t size, std::vector<TagField>& out);
// An Ogg Vorbis file's start: reassembles the first logical stream's second packet (the comment
// header) from its pages and parses it.
bool parseOggVorbisComments(const uint8_t* data, size_t size, std::vector<TagField>& out);
// A FLAC file's start: walks the metadata blocks to the Vorbis comment block.
bool parseFlacComments(const uint8_t* data, size_t size, std::vector<TagField>& out);

// Every tag of a file, ID3v2 fields first. Missing or unreadable files give no fields.
std::vector<TagField> readTags(const std::string& fileName);

} // namespace sndlib
