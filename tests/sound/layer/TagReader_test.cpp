/*
 * Checks the tag parsers against tags assembled byte by byte, so that each test controls every
 * size, flag and text encoding. Small helpers build the pieces (integers, frames, whole tags,
 * comment blocks, Ogg pages), the tests join them and hand the bytes to a parser, and the fields
 * that come back are compared by name. Besides well-formed tags there are cut, lying and foreign
 * ones, for which the parsers must keep what they read before the damage. Only the last test goes
 * through a real file.
 */
#include "sound/layer/TagReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using sndlib::TagField;

namespace {

using Bytes = std::string;

// The pointer is valid only while the string lives and stays unchanged, so the callers keep their
// bytes in a named variable.
const uint8_t* u8(const Bytes& b)
{
    return reinterpret_cast<const uint8_t*>(b.data());
}

// Most significant byte first: 4 becomes 0, 0, 0, 4. The brace list keeps zero bytes, where a
// plain literal would end at the first one.
Bytes be32(uint32_t v)
{
    return Bytes{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
Bytes le32(uint32_t v)
{
    return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
// Seven bits a byte with the top bit clear, as ID3v2 writes its tag size: 300 = 2 * 128 + 44
// becomes 0, 0, 2, 44. Values of 2^28 and above lose their upper bits.
Bytes syncsafe(uint32_t v)
{
    return Bytes{char((v >> 21) & 127), char((v >> 14) & 127), char((v >> 7) & 127), char(v & 127)};
}

// Version 2 has a three-letter id, a three-byte size and no flags. Versions 3 and 4 have a
// four-letter id and two flag bytes, with a plain size in 3 and a syncsafe one in 4. The caller
// must pass an id of the right length and data that begins with the encoding byte.
Bytes id3Frame(int major, const Bytes& id, const Bytes& data)
{
    if (major == 2)
        return id + Bytes{char(data.size() >> 16), char(data.size() >> 8), char(data.size())} + data;
    return id + (major == 4 ? syncsafe(data.size()) : be32(data.size())) + Bytes(2, '\0') + data;
}

// The size in the header counts frames and padding but not the ten header bytes, so the whole tag
// is ten bytes longer than the number it states.
Bytes id3Tag(int major, const Bytes& frames, size_t padding = 16)
{
    Bytes body = frames + Bytes(padding, '\0');
    return Bytes("ID3") + char(major) + '\0' + '\0' + syncsafe(body.size()) + body;
}

// Checks the type of every field on the way. If a name occurs twice, the last value wins; looking
// up a missing name gives an empty string, which then fails the comparison.
std::map<std::string, std::string> byName(const std::vector<TagField>& fields, int type)
{
    std::map<std::string, std::string> m;
    for (auto& f : fields) {
        EXPECT_EQ(f.type, type) << f.name;
        m[f.name] = f.value;
    }
    return m;
}

// Exactly 128 bytes: 3 + 30 + 30 + 30 + 4 + 28 + 3. The zero after the 28-byte comment is what
// marks the next byte as a track number. Longer texts are cut by the padding step.
Bytes id3v1(const Bytes& title, const Bytes& artist, int track)
{
    Bytes t = "TAG";
    auto pad = [](Bytes s, size_t n) {
        s.resize(n, '\0');
        return s;
    };
    t += pad(title, 30) + pad(artist, 30) + pad("Album", 30) + "1999" + pad("nice", 28);
    t += '\0';
    t += char(track);
    t += char(17);
    return t;
}

// Vendor text, entry count, then the entries, each text preceded by its length in little-endian
// order. The count matches the entries here; a lying one is built by hand in the test.
Bytes vorbisComments(const std::vector<Bytes>& entries)
{
    Bytes b = le32(6) + "vendor" + le32(entries.size());
    for (auto& e : entries)
        b += le32(e.size()) + e;
    return b;
}

// One Ogg page carrying the given packet pieces; `continued` marks a page that goes on with the
// previous page's last packet. Lacing: 255-byte segments, a short one ends a packet unless
// `open` says the last packet goes on in the next page.
Bytes oggPage(uint32_t serial, const std::vector<Bytes>& packets, bool continued, bool open)
{
    Bytes table, body;
    for (size_t p = 0; p < packets.size(); ++p) {
        size_t n = packets[p].size();
        const bool last = p + 1 == packets.size();
        while (n >= 255) {
            table += char(255);
            n -= 255;
        }
        // The closing segment is written even when it is 0: a packet of 510 bytes gives 255, 255,
        // 0. An open last packet has no such segment, so its piece must be a multiple of 255 bytes
        // long, or the table would not cover it.
        if (!(last && open))
            table += char(n);
        body += packets[p];
    }
    Bytes h = "OggS";
    h += '\0';
    h += char(continued ? 1 : 0);
    // Position, page number and checksum stay zero, so these pages are readable only to a parser
    // that does not verify them.
    h += Bytes(8, '\0') + le32(serial) + le32(0) + le32(0);
    h += char(table.size());
    return h + table + body;
}

} // namespace

TEST(TagReader, Id3v2TextFramesInEveryEncodingReadAsLatin1)
{
    struct Case {
        int major;
        Bytes titleFrame, artistFrame;
    };
    // The explicit lengths are needed because the texts contain zero bytes, at which a string
    // built from the bare literal would stop.
    const Bytes utf16le = Bytes("\x01\xFF\xFE", 3) + Bytes("S\0n\0\xF6\0w\0", 8); // "Snöw" with BOM
    const Bytes utf16be = Bytes("\x02", 1) + Bytes("\0R\0i\0d\0e", 8);            // "Ride"
    const Bytes utf8 = Bytes("\x03", 1) + "Gl\xC3\xA4tscher \xE2\x82\xAC";        // "Glätscher €"
    const Case cases[] = {
        {3, id3Frame(3, "TIT2", utf16le), id3Frame(3, "TPE1", Bytes("\0Plain Artist", 13))},
        {3, id3Frame(3, "TIT2", utf16be), id3Frame(3, "TPE1", utf8)},
        {4, id3Frame(4, "TIT2", utf8), id3Frame(4, "TPE1", Bytes("\0Two\0Strings", 12))},
        {2, id3Frame(2, "TT2", Bytes("\0Old Title", 10)), id3Frame(2, "TP1", utf16le)},
    };
    // The euro sign has no place in ISO-8859-1 and becomes '?'. Of the two strings in one version
    // 4 frame only the first is kept. The version 2 names TT2 and TP1 are looked up below as TIT2
    // and TPE1.
    const std::pair<Bytes, Bytes> expected[] = {
        {"Sn\xF6w", "Plain Artist"}, {"Ride", "Gl\xE4tscher ?"}, {"Gl\xE4tscher ?", "Two"}, {"Old Title", "Sn\xF6w"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        Bytes tag = id3Tag(cases[i].major, cases[i].titleFrame + cases[i].artistFrame);
        std::vector<TagField> fields;
        // The return value is the length of the whole tag, header and padding included, which is
        // where the data after it would begin.
        EXPECT_EQ(sndlib::parseId3v2(u8(tag), tag.size(), fields), tag.size()) << i;
        auto m = byName(fields, sndlib::kTagId3v2);
        // The value keeps a leading encoding byte (0: the text is ISO-8859-1 now).
        EXPECT_EQ(m["TIT2"], Bytes(1, '\0') + expected[i].first) << i;
        EXPECT_EQ(m["TPE1"], Bytes(1, '\0') + expected[i].second) << i;
    }
}

TEST(TagReader, Id3v2DamageKeepsWhatCameBeforeAndNeverReadsPastTheData)
{
    Bytes good = id3Frame(3, "TIT2", Bytes("\0First", 6));
    // The frame claims 100000 bytes and has 5. It must be dropped without costing the good frame
    // before it.
    Bytes liar = Bytes("TPE1") + be32(100000) + Bytes(2, '\0') + "short";
    Bytes tag = id3Tag(3, good + liar, 0);
    std::vector<TagField> fields;
    sndlib::parseId3v2(u8(tag), tag.size(), fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].name, "TIT2");

    // A header that claims more bytes than there are: parsed as far as the data goes.
    Bytes cut = id3Tag(3, good + id3Frame(3, "TPE1", Bytes("\0Second", 7)), 500).substr(0, 50);
    // The frames end at byte 10 + 16 + 17 = 43, so both are whole within the 50 bytes kept,
    // although the header promises 533 bytes after itself.
    fields.clear();
    sndlib::parseId3v2(u8(cut), cut.size(), fields);
    ASSERT_EQ(fields.size(), 2u);

    // Not a tag at all, or a bad version: nothing.
    for (Bytes b : {Bytes("ID3"), Bytes("XYZ\x03\0\0\0\0\0\x10", 10), Bytes("ID3\x09\0\0\0\0\0\x10", 10)}) {
        fields.clear();
        EXPECT_EQ(sndlib::parseId3v2(u8(b), b.size(), fields), 0u);
        EXPECT_TRUE(fields.empty());
    }
}

TEST(TagReader, Id3v2UnsynchronisedTagIsRestored)
{
    // "\0A\xFFB" (4 bytes, the frame size counts them) written with a 0 after the 0xFF.
    Bytes body = Bytes("TIT2") + be32(4) + Bytes(2, '\0') + Bytes("\0A\xFF\0B", 5);
    // 0x80 is the unsynchronisation flag. The tag size counts the 15 bytes as stored, with the
    // inserted zero, while the frame size of 4 holds only once that zero is removed.
    Bytes tag = Bytes("ID3\x03\0\x80", 6) + syncsafe(body.size()) + body;
    std::vector<TagField> fields;
    sndlib::parseId3v2(u8(tag), tag.size(), fields);
    ASSERT_EQ(fields.size(), 1u);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(fields[0].value, Bytes("\0A\xFF"
                                     "B",
                                     4));
}

TEST(TagReader, Id3v1FieldsWithTrackNumber)
{
    Bytes t = id3v1("Old School", "Nobody Known", 7);
    std::vector<TagField> fields;
    ASSERT_TRUE(sndlib::parseId3v1(u8(t), t.size(), fields));
    auto m = byName(fields, sndlib::kTagId3v1);
    EXPECT_EQ(m["TITLE"], "Old School");
    EXPECT_EQ(m["ARTIST"], "Nobody Known");
    EXPECT_EQ(m["YEAR"], "1999");
    EXPECT_EQ(m["COMMENT"], "nice");
    EXPECT_EQ(m["TRACK"], "7");
    EXPECT_EQ(m["GENRE"], "17");
    // One byte short of the fixed 128 is no tag.
    EXPECT_FALSE(sndlib::parseId3v1(u8(t), 127, fields));
}

TEST(TagReader, VorbisCommentsFromOggPagesAndFlacBlocks)
{
    Bytes comments = vorbisComments(
        {"title=Deep Powder", "ARTIST=The Fictional Firns", "broken entry", "COMMENT=" + Bytes(300, 'c')});
    // The packet is the type byte 3, "vorbis", the comment block and a closing framing byte. The
    // 300-byte comment makes it longer than the 255 bytes that go on the first page.
    Bytes commentPacket = Bytes("\x03vorbis", 7) + comments + "\x01";
    Bytes ident = Bytes("\x01vorbis", 7) + Bytes(23, 'i');
    // The comment packet starts on the first page (255 bytes) and ends on the second.
    Bytes ogg = oggPage(77, {ident, commentPacket.substr(0, 255)}, false, true) +
                oggPage(99, {Bytes(40, 'x')}, false, false) + // another logical stream: ignored
                oggPage(77, {commentPacket.substr(255)}, true, false);
    std::vector<TagField> fields;
    ASSERT_TRUE(sndlib::parseOggVorbisComments(u8(ogg), ogg.size(), fields));
    auto m = byName(fields, sndlib::kTagVorbisComment);
    // Three of the four entries: the one without '=' is skipped. Names come back in upper case, so
    // "title" is found as TITLE.
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m["TITLE"], "Deep Powder");
    EXPECT_EQ(m["COMMENT"], Bytes(300, 'c'));
    EXPECT_EQ(m["ARTIST"], "The Fictional Firns");

    // After the marker comes a block of type 0 with 4 bytes, to be stepped over. 0x84 is the
    // last-block bit plus type 4, the comments, followed by a three-byte big-endian length.
    Bytes flac = Bytes("fLaC") + Bytes("\x00\x00\x00\x04", 4) + "info" + Bytes("\x84", 1) +
                 Bytes{char(0), char(comments.size() >> 8), char(comments.size())} + comments;
    fields.clear();
    ASSERT_TRUE(sndlib::parseFlacComments(u8(flac), flac.size(), fields));
    EXPECT_EQ(byName(fields, sndlib::kTagVorbisComment)["TITLE"], "Deep Powder");

    // A count that promises more entries than the block holds keeps what is there.
    Bytes lying = le32(0) + le32(1000) + le32(5) + "A=bcd";
    fields.clear();
    // False does not mean that nothing was read: the one complete entry is still in the list.
    EXPECT_FALSE(sndlib::parseVorbisCommentBlock(u8(lying), lying.size(), fields));
    EXPECT_EQ(fields.size(), 1u);
}

TEST(TagReader, FileWithBothId3Versions)
{
    qbtest::TempDir dir;
    // ID3v2 stands at the front and ID3v1 in the last 128 bytes, with 300 filler bytes between
    // them. The result keeps that order, so the fuller ID3v2 fields come first.
    Bytes file = id3Tag(3, id3Frame(3, "TIT2", Bytes("\0New", 4))) + Bytes(300, '\x55') + id3v1("Old", "Someone", 1);
    ASSERT_TRUE(qbtest::writeFile(dir.file("x.mp3"), file));
    auto fields = sndlib::readTags(dir.file("x.mp3"));
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(fields[0].type, sndlib::kTagId3v2);
    EXPECT_EQ(fields[0].name, "TIT2");
    EXPECT_EQ(fields.back().type, sndlib::kTagId3v1);
    EXPECT_TRUE(sndlib::readTags(dir.file("missing.mp3")).empty());
}
