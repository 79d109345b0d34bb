/*
 * Reads the metadata of a music file into one flat list of fields, each with its tag kind, name
 * and text value. readTags loads the start of the file, lets parseId3v2 take a leading tag and
 * report its length, looks behind that for an Ogg or FLAC stream, and last tries the final 128
 * bytes as ID3v1. The parsers append to the same vector, so fields found before a damaged spot
 * stay in the result. Lengths read from the file are compared with the bytes at hand before data
 * is taken by them.
 */
#include "sound/layer/TagReader.h"

#include "utils/FileKind.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sndlib {
namespace {

// ---- text conversion -------------------------------------------------------------------------
// The game shows 8-bit text (each byte one character of ISO-8859-1), so every tag text ends up
// there; characters it cannot hold become '?'.

void appendLatin1(std::string& out, uint32_t codePoint)
{
    out.push_back(codePoint < 256 ? static_cast<char>(codePoint) : '?');
}

// UTF-8 up to the first NUL; a malformed byte gives '?'.
std::string utf8ToLatin1(const uint8_t* p, size_t n)
{
    std::string out;
    size_t i = 0;
    while (i < n && p[i]) {
        const uint8_t c = p[i];
        // Continuation bytes announced by the lead byte: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3,
        // and a stray continuation byte such as 0x80 gives -1.
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // The shifted mask leaves the payload bits of the lead byte. For 0xC3 0xA9 the mask is
        // 0x1F, cp starts as 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = extra <= 0 ? c : (c & (0x3F >> extra));
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Only the lead byte is given up, so a good character right after a truncated one is still
        // decoded.
        if (!ok) {
            out.push_back('?');
            ++i;
            continue;
        }
        appendLatin1(out, cp);
        i += extra + 1;
    }
    return out;
}

// UTF-16 up to the first NUL character; bigEndian unless a byte-order mark says otherwise.
std::string utf16ToLatin1(const uint8_t* p, size_t n, bool bigEndian, bool readBom)
{
    std::string out;
    size_t i = 0;
    if (readBom && n >= 2) {
        if (p[0] == 0xFF && p[1] == 0xFE) {
            bigEndian = false;
            i = 2;
        } else if (p[0] == 0xFE && p[1] == 0xFF) {
            bigEndian = true;
            i = 2;
        }
    }
    // Needs two bytes per step; an odd byte at the end is dropped instead of being read past.
    for (; i + 1 < n; i += 2) {
        uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        if (unit == 0)
            break;
        // A high surrogate, below 0xDC00, moves i on by two here and by two more in the loop step,
        // so a pair gives one '?' and not two.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate pair stands for one character beyond ISO-8859-1.
            if (unit < 0xDC00)
                i += 2;
            out.push_back('?');
            continue;
        }
        appendLatin1(out, unit);
    }
    return out;
}

// Also ends at n, since a fixed-width field that is filled completely has no NUL.
std::string latin1UpToNul(const uint8_t* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len])
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// False means the list is full and tells the calling loop to stop; true does not prove that the
// field was stored. The limit covers all tags of a file together, because they share one vector.
bool addField(std::vector<TagField>& out, int type, std::string name, std::string value)
{
    if (out.size() >= kMaxTagFields)
        return false;
    if (value.size() > kMaxTagValue)
        return true; // skipped, the rest may still fit
    out.push_back(TagField{type, std::move(name), std::move(value)});
    return true;
}

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
// Seven payload bits per byte, top bits ignored: 00 00 02 01 gives 2 * 128 + 1 = 257.
uint32_t syncsafe(const uint8_t* p)
{
    return (p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

// ---- ID3v2 -----------------------------------------------------------------------------------

std::vector<uint8_t> removeUnsync(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        // Unsynchronisation puts a zero after 0xFF so that tag bytes do not look like an MPEG
        // frame sync. FF 00 E0 becomes FF E0 again; a 0xFF in last place is kept as it is.
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00)
            ++i;
    }
    return out;
}

bool validFrameId(const uint8_t* id, int len)
{
    for (int i = 0; i < len; ++i)
        if (!((id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9')))
            return false;
    return true;
}

// Gives the listed 2.2 frames the names they have in a 2.3 tag, so TT2 is stored as TIT2. An
// identifier outside the map keeps its three letters.
std::string frameName22(const uint8_t* id)
{
    static const char* const map[][2] = {{"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TAL", "TALB"},
                                         {"TYE", "TYER"}, {"TRK", "TRCK"}, {"TCO", "TCON"}, {"COM", "COMM"}};
    std::string name(reinterpret_cast<const char*>(id), 3);
    for (auto& m : map)
        if (name == m[0])
            return m[1];
    return name;
}

// A text frame's value: its encoding byte (0 after decoding) and its first string.
std::string decodeTextFrame(const uint8_t* p, size_t n)
{
    // Even an empty frame yields the leading encoding byte, so a decoded text value has at least
    // one character.
    if (n == 0)
        return std::string(1, '\0');
    std::string text;
    switch (p[0]) {
    case 0:
        text = latin1UpToNul(p + 1, n - 1);
        break;
    case 1:
        text = utf16ToLatin1(p + 1, n - 1, true, true);
        break;
    case 2:
        text = utf16ToLatin1(p + 1, n - 1, true, false);
        break;
    case 3:
        text = utf8ToLatin1(p + 1, n - 1);
        break;
    default:
        text = latin1UpToNul(p + 1, n - 1);
        break;
    }
    // Code 0 stands for ISO-8859-1 in ID3v2, which the text is in by now, whatever encoding the
    // frame used.
    return std::string(1, '\0') + text;
}

// Expects body to start at the first frame, behind the tag header and any extended header. Version
// 2 has 6-byte headers with three-letter names, version 3 has plain 32-bit sizes and version 4
// syncsafe ones. Leaving the loop early keeps the fields added so far.
void parseId3v2Frames(const uint8_t* body, size_t size, int major, std::vector<TagField>& out)
{
    const size_t headerLen = major == 2 ? 6 : 10;
    size_t pos = 0;
    while (pos + headerLen <= size) {
        const uint8_t* h = body + pos;
        if (h[0] == 0)
            break; // padding
        const int idLen = major == 2 ? 3 : 4;
        if (!validFrameId(h, idLen))
            break;
        size_t frameSize = major == 2   ? (size_t(h[3]) << 16 | h[4] << 8 | h[5])
                           : major == 3 ? be32(h + 4)
                                        : syncsafe(h + 4);
        unsigned flags = major == 2 ? 0 : (h[8] << 8 | h[9]);
        pos += headerLen;
        // Written as a subtraction because pos is at most size here, while pos + frameSize could
        // overflow a 32-bit size_t.
        if (frameSize > size - pos)
            break; // damaged: the frame runs past the tag
        const uint8_t* data = body + pos;
        // Has to come before the flag checks: their continue then goes on with the next frame.
        pos += frameSize;

        // data may point into this copy, so it must live until the value has been built.
        std::vector<uint8_t> unsynced;
        size_t dataLen = frameSize;
        if (major == 3) {
            if (flags & 0x00C0)
                continue;         // compressed or encrypted
            if (flags & 0x0020) { // grouping identity byte
                if (dataLen < 1)
                    continue;
                ++data;
                --dataLen;
            }
        } else if (major == 4) {
            if (flags & 0x000C)
                continue; // compressed or encrypted
            // The grouping byte stands in front of the data length, so it has to be removed first.
            if (flags & 0x0040) {
                if (dataLen < 1)
                    continue;
                ++data;
                --dataLen;
            }
            if (flags & 0x0001) { // data length indicator
                if (dataLen < 4)
                    continue;
                data += 4;
                dataLen -= 4;
            }
            if (flags & 0x0002) {
                unsynced = removeUnsync(data, dataLen);
                data = unsynced.data();
                dataLen = unsynced.size();
            }
        }
        std::string name = major == 2 ? frameName22(h) : std::string(reinterpret_cast<const char*>(h), 4);
        // Only plain text frames are decoded. Others, TXXX and COMM among them, hold several
        // parts, so they keep their raw bytes with the encoding byte and embedded zeros.
        std::string value = (name[0] == 'T' && name != "TXXX")
                                ? decodeTextFrame(data, dataLen)
                                : std::string(reinterpret_cast<const char*>(data), dataLen);
        if (!addField(out, kTagId3v2, std::move(name), std::move(value)))
            break;
    }
}

// ---- Ogg -------------------------------------------------------------------------------------

// Reassembles packets of the first logical stream until packet `wanted` is complete.
bool oggPacket(const uint8_t* data, size_t size, int wanted, std::vector<uint8_t>& packet)
{
    size_t pos = 0;
    bool haveSerial = false;
    uint32_t serial = 0;
    // Counts finished packets and is not reset at a page start, which lets a packet run on into
    // the next page.
    int index = 0;
    packet.clear();
    while (pos + 27 <= size) {
        const uint8_t* h = data + pos;
        if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0)
            return false;
        uint32_t pageSerial = le32(h + 14);
        int segments = h[26];
        if (pos + 27 + segments > size)
            return false;
        const uint8_t* table = h + 27;
        size_t bodyPos = pos + 27 + segments;
        size_t bodyLen = 0;
        for (int i = 0; i < segments; ++i)
            bodyLen += table[i];
        if (bodyPos + bodyLen > size)
            return false;
        if (!haveSerial) {
            serial = pageSerial;
            haveSerial = true;
        }
        if (pageSerial == serial) {
            size_t off = bodyPos;
            for (int i = 0; i < segments; ++i) {
                if (index == wanted) {
                    if (packet.size() + table[i] > kMaxTagArea)
                        return false;
                    packet.insert(packet.end(), data + off, data + off + table[i]);
                }
                off += table[i];
                // A segment of 255 bytes means that the packet goes on; a shorter one ends it. A
                // packet of 600 bytes is stored as 255, 255, 90 and one of 510 bytes as 255, 255,
                // 0.
                if (table[i] < 255) {
                    if (index == wanted)
                        return true;
                    ++index;
                }
            }
        }
        pos = bodyPos + bodyLen;
    }
    return false;
}

} // namespace

// Returns the space the tag takes in the file, so the caller can find what follows, or 0 if there
// is no usable header. The result can exceed size, and it is also given for a tag whose contents
// are skipped.
size_t parseId3v2(const uint8_t* data, size_t size, std::vector<TagField>& out)
{
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0)
        return 0;
    const int major = data[3];
    const unsigned flags = data[5];
    if (major < 2 || major > 4 || data[4] == 0xFF)
        return 0;
    // Syncsafe size bytes have a clear top bit; a set one means that this is no valid header.
    if ((data[6] | data[7] | data[8] | data[9]) & 0x80)
        return 0;
    const size_t tagSize = syncsafe(data + 6);
    // Header, contents and the footer that version 4 announces with flag 0x10: a content size of
    // 257 gives 267, or 277 with the footer.
    const size_t whole = 10 + tagSize + ((major == 4 && (flags & 0x10)) ? 10 : 0);
    // A tag longer than the bytes we have is parsed as far as it goes.
    size_t bodyLen = std::min(tagSize, size - 10);
    const uint8_t* body = data + 10;

    std::vector<uint8_t> unsynced;
    // In versions 2 and 3 the frame sizes do not count the inserted zeros, so these go before the
    // frames are walked. In version 4 the sizes do count them, and parseId3v2Frames removes them
    // frame by frame.
    if ((flags & 0x80) && major < 4) {
        unsynced = removeUnsync(body, bodyLen);
        body = unsynced.data();
        bodyLen = unsynced.size();
    }
    if (major == 2 && (flags & 0x40))
        return whole; // compressed 2.2 tag: nothing readable
    if (major >= 3 && (flags & 0x40)) {
        if (bodyLen < 4)
            return whole;
        // The version 3 size leaves out its own four bytes and the version 4 size includes them: a
        // stored 6 means 10 bytes to skip in version 3.
        size_t ext = major == 3 ? be32(body) + 4 : syncsafe(body);
        if (ext > bodyLen)
            return whole;
        body += ext;
        bodyLen -= ext;
    }
    parseId3v2Frames(body, bodyLen, major, out);
    return whole;
}

// Insists on exactly 128 bytes, which keeps the fixed offsets below inside the data.
bool parseId3v1(const uint8_t* data, size_t size, std::vector<TagField>& out)
{
    if (size != 128 || std::memcmp(data, "TAG", 3) != 0)
        return false;
    auto field = [&](const char* name, size_t off, size_t len) {
        // Fields are padded with zeros or blanks; both are cut off, and a field with nothing left
        // is not stored.
        std::string v = latin1UpToNul(data + off, len);
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        if (!v.empty())
            addField(out, kTagId3v1, name, v);
    };
    field("TITLE", 3, 30);
    field("ARTIST", 33, 30);
    field("ALBUM", 63, 30);
    field("YEAR", 93, 4);
    if (data[125] == 0 && data[126] != 0) { // ID3v1.1: the track number in the comment's last byte
        field("COMMENT", 97, 28);
        addField(out, kTagId3v1, "TRACK", std::to_string(data[126]));
    } else {
        field("COMMENT", 97, 30);
    }
    // 255 means that no genre is set. Any other value is stored as its number, not as a genre
    // name.
    if (data[127] != 0xFF)
        addField(out, kTagId3v1, "GENRE", std::to_string(data[127]));
    return true;
}

bool parseVorbisCommentBlock(const uint8_t* data, size_t size, std::vector<TagField>& out)
{
    // Room for the vendor length and the entry count. It also keeps size - 8 from wrapping in the
    // next check.
    if (size < 8)
        return false;
    size_t vendorLen = le32(data);
    if (vendorLen > size - 8)
        return false;
    size_t pos = 4 + vendorLen;
    uint32_t count = le32(data + pos);
    pos += 4;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never passes size, so the subtraction cannot wrap. An overstated count ends here
        // once the bytes run out.
        if (size - pos < 4)
            return false;
        size_t len = le32(data + pos);
        pos += 4;
        if (len > size - pos)
            return false;
        const uint8_t* entry = data + pos;
        pos += len;
        const uint8_t* eq = static_cast<const uint8_t*>(std::memchr(entry, '=', len));
        if (!eq)
            continue;
        std::string name(reinterpret_cast<const char*>(entry), eq - entry);
        // Vorbis field names ignore case, so artist and ARTIST are stored alike; only ASCII
        // letters change, whatever the locale.
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // The value is what remains behind the '=': for TITLE=Abc, len is 9 and the '=' lies at 5,
        // which leaves 9 - 6 = 3 bytes.
        if (!addField(out, kTagVorbisComment, name, utf8ToLatin1(eq + 1, len - (eq + 1 - entry))))
            break;
    }
    return true;
}

bool parseOggVorbisComments(const uint8_t* data, size_t size, std::vector<TagField>& out)
{
    std::vector<uint8_t> packet;
    // Packet 0 of a Vorbis stream is the identification header; the comments are in packet 1.
    if (!oggPacket(data, size, 1, packet))
        return false;
    // Type byte 3 and the word vorbis open a comment header; an Ogg stream of another codec is
    // turned away here.
    if (packet.size() < 7 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
        return false;
    return parseVorbisCommentBlock(packet.data() + 7, packet.size() - 7, out);
}

bool parseFlacComments(const uint8_t* data, size_t size, std::vector<TagField>& out)
{
    if (size < 4 || std::memcmp(data, "fLaC", 4) != 0)
        return false;
    size_t pos = 4;
    while (pos + 4 <= size) {
        const uint8_t* h = data + pos;
        const bool last = h[0] & 0x80;
        const int type = h[0] & 0x7F;
        size_t len = size_t(h[1]) << 16 | h[2] << 8 | h[3];
        pos += 4;
        if (len > size - pos)
            return false;
        // Type 4 is the Vorbis comment block. Other blocks are stepped over by their length until
        // one carries the last-block bit.
        if (type == 4)
            return parseVorbisCommentBlock(data + pos, len, out);
        pos += len;
        if (last)
            break;
    }
    return false;
}

std::vector<TagField> readTags(const std::string& fileName)
{
    std::vector<TagField> fields;
    // A FIFO named by a player's playlist would block a plain open.
    std::FILE* f = openRegularCFile(fileName, "Music file");
    if (!f)
        return fields;
    std::vector<uint8_t> head(kMaxTagArea);
    size_t got = std::fread(head.data(), 1, head.size(), f);
    head.resize(got);

    size_t offset = parseId3v2(head.data(), head.size(), fields);
    // False when the leading tag fills or exceeds the loaded bytes, as a large embedded picture
    // can cause; then only ID3v1 is still tried.
    if (offset < head.size()) {
        const uint8_t* rest = head.data() + offset;
        size_t restLen = head.size() - offset;
        if (restLen >= 4 && std::memcmp(rest, "OggS", 4) == 0)
            parseOggVorbisComments(rest, restLen, fields);
        else if (restLen >= 4 && std::memcmp(rest, "fLaC", 4) == 0)
            parseFlacComments(rest, restLen, fields);
    }

    uint8_t tail[128];
    // The seek fails for a file shorter than 128 bytes, which then simply has no ID3v1 fields.
    // They are appended last, behind those of the other tags.
    if (std::fseek(f, -128, SEEK_END) == 0 && std::fread(tail, 1, 128, f) == 128)
        parseId3v1(tail, 128, fields);
    std::fclose(f);
    return fields;
}

} // namespace sndlib
