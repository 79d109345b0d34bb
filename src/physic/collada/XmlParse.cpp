/*
 * Reads XML text into a tree of elements and then turns element text into binary fields of
 * objects. parseXmlFile loads a file and hands it to parseXmlBuffer, where a recursive Parser
 * builds the tree; the caller owns the returned root. readMembers matches child tags with the
 * members of a ClassInfo and lets parseTypedData convert the text by the member's format string.
 * Failures are logged and end in a null result or an unchanged field. Limits on file size, depth,
 * element count and value count are checked before the work they bound is done.
 */
#include "physic/collada/XmlParse.h"

#include "ReaderLog.h"
#include "physic/collada/TypedData.h"
#include "utils/Assert.h"
#include "utils/FileKind.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nxml {

// ---------------------------------------------------------------------------------------------
// Element tree

XmlElement::~XmlElement()
{
    // An element owns its children, so deleting the root frees the tree. The recursion goes as
    // deep as the tree, which the parser limits with kMaxXmlDepth.
    for (int i = 0; i < children.count(); ++i)
        delete children[i];
}

// Looks at direct children only, in document order, and gives null when none has the tag.
XmlElement* XmlElement::firstChild(const char* name) const
{
    for (int i = 0; i < children.count(); ++i)
        if (children[i]->tag == name)
            return children[i];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer and element parser

namespace {

const char* const kBlanks = " \t\n\r";
const char* const kSpecials = "<>!?=/";
const char* const kWordEnds = "<>!?=/ \r\t\n";

// Works with one current token. pos_ lies behind that token, so *pos_ serves as a look at the next
// character, while tokenStart_ marks where the token began for text runs and failure positions.
// Tokens point into the input, which must outlive the parser; the tree receives copies.
class Parser {
  public:
    Parser(const char* text, const char* name) : text_(text), pos_(text), tokenStart_(text), name_(name) {}

    XmlElement* parse()
    {
        XmlElement* root = parseElement(0);
        if (!root) {
            // failure_ and failurePos_ are set whenever root is null, because each failing path
            // goes through fail().
            readerLog(LOG_ERROR, "ERROR: malformed XML in %s at byte %ld: %s\n", name_,
                      static_cast<long>(failurePos_ - text_), failure_);
        }
        return root;
    }

  private:
    // Reads the next token. Quoted text is one token (without its quotes); a word runs up to
    // the next special character or blank; a special character is a token of its own. At the end
    // of the text the token is empty.
    void nextToken()
    {
        pos_ = skipChars(pos_, kBlanks);
        tokenStart_ = pos_;
        quoted_ = false;
        if (*pos_ == 0) {
            token_ = pos_;
            tokenLength_ = 0;
        } else if (*pos_ == '"') {
            quoted_ = true;
            token_ = tokenStart_ = pos_ + 1;
            // Without a closing quote the token takes the rest of the text, so that pos_ stops on
            // the closing zero.
            const char* close = std::strchr(token_, '"');
            if (close) {
                tokenLength_ = static_cast<size_t>(close - token_);
                pos_ = close + 1;
            } else {
                tokenLength_ = std::strlen(token_);
                pos_ = token_ + tokenLength_;
            }
        } else if (!isOneOf(*pos_, kSpecials)) {
            token_ = pos_;
            const char* end = skipToChars(pos_, kWordEnds);
            tokenLength_ = static_cast<size_t>(end - pos_);
            // Blanks after a word are skipped at once, so atEnd() is already true when only blanks
            // follow.
            pos_ = skipChars(end, kBlanks);
        } else {
            token_ = pos_;
            tokenLength_ = 1;
            ++pos_;
        }
    }

    // Quoted text never counts as a special character, so an attribute value of ">" does not end
    // the start tag.
    bool is(const char* special) const { return !quoted_ && tokenLength_ == 1 && token_[0] == special[0]; }
    // Tells whether nothing follows the current token; the token itself may still be unexamined.
    bool atEnd() const { return *pos_ == 0; }
    String tokenText() const { return String(token_, static_cast<int>(tokenLength_)); }

    // Keeps the first failure and its position, and returns null so that callers can report and
    // leave in one statement.
    XmlElement* fail(const char* what)
    {
        if (!failure_) {
            failure_ = what;
            failurePos_ = tokenStart_;
        }
        return nullptr;
    }

    // Reads one element with its content. On success the current token is the one after the
    // element, which the parent's loop examines without fetching another; each way out must keep
    // to this. Null means failure, passed up through all levels.
    XmlElement* parseElement(int depth)
    {
        // The root has depth 0, so kMaxXmlDepth levels are accepted. The limit bounds this
        // recursion as well as that of the destructor.
        if (depth >= kMaxXmlDepth)
            return fail("elements nested too deeply");
        // The counter belongs to the parser and covers the whole document, not one level.
        if (++elements_ > kMaxXmlElements)
            return fail("too many elements");

        // Skip the declaration, processing instructions, comments and any other text up to the
        // next element start.
        while (!(is("<") && *pos_ != '!' && *pos_ != '?')) {
            if (atEnd())
                return fail("no element start before the end of the text");
            nextToken();
        }

        // Held by a unique_ptr, so a failure further down frees the element together with the
        // children already attached.
        auto element = std::make_unique<XmlElement>();
        nextToken();
        element->tag = tokenText();

        // Attributes up to ">" or "/".
        while (!atEnd()) {
            nextToken();
            if (is(">") || is("/"))
                break;
            String name = tokenText();
            nextToken();
            if (!is("="))
                return fail("attribute name not followed by \"=\"");
            nextToken();
            // The value is one token: quoted text may contain blanks, an unquoted value is a
            // single word.
            element->attributes[name] = tokenText();
        }

        // An element closed by "/>" has no content, and its text keeps the value it was
        // constructed with.
        if (is("/")) {
            nextToken();
            if (!is(">"))
                return fail("\"/\" not followed by \">\"");
            nextToken(); // the first token after the element, examined by the parent
            return element.release();
        }
        if (!is(">"))
            return fail("start tag not ended by \">\"");

        // Content: text runs, child elements and the closing tag. Text is gathered here and
        // stored once, so that many runs cost linear time.
        std::string text;
        nextToken();
        for (;;) {
            // The current token is "<" and the next character tells a closing tag from a child.
            // The two nextToken() calls step to "/" and then to the tag name.
            if (is("<") && *pos_ == '/') {
                nextToken();
                nextToken();
                if (quoted_ || tokenText() != element->tag)
                    return fail("closing tag differs from the start tag");
                // The last call loads the token after ">" for the parent; for the root it is
                // simply left unused.
                nextToken();
                if (!is(">"))
                    return fail("closing tag not ended by \">\"");
                nextToken();
                element->text = String(text.c_str());
                return element.release();
            }
            if (is("<")) {
                XmlElement* child = parseElement(depth + 1);
                if (!child)
                    return nullptr;
                // The child belongs to this element from here on. parseElement has already loaded
                // the next token, so none is fetched before the loop goes on.
                element->children.append(child);
                continue;
            }
            // A truncated file ends here instead of looping on the empty token.
            if (*tokenStart_ == 0)
                return fail("the text ends inside an element");
            // A run reaches to the next "<", whatever tokens it would split into. Blanks before
            // the run were skipped by nextToken(), those inside and behind it are kept: "<a> 1 2
            // <b/> 3</a>" gathers "1 2 " and "3", giving "1 2 3".
            const char* runEnd = std::strchr(tokenStart_, '<');
            if (!runEnd)
                runEnd = tokenStart_ + std::strlen(tokenStart_);
            text.append(tokenStart_, runEnd);
            pos_ = runEnd;
            nextToken();
        }
    }

    const char* text_;
    const char* pos_;
    const char* tokenStart_;
    const char* token_ = "";
    size_t tokenLength_ = 0;
    bool quoted_ = false;
    const char* name_;
    const char* failure_ = nullptr;
    const char* failurePos_ = nullptr;
    int elements_ = 0;
};

} // namespace

XmlElement* parseXmlBuffer(const char* text, const char* name)
{
    // A null text gives null without a message; malformed text is logged by the parser. name is
    // used for messages only.
    if (!text)
        return nullptr;
    return Parser(text, name ? name : "").parse();
}

XmlElement* parseXmlFile(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // Only regular files: a folder opens for reading too, but holds no text, and a FIFO would
    // block until a writer came.
    auto openFile = [](const std::string& path) -> std::FILE* { return openRegularCFile(path, "Physics asset"); };
    // The name is tried as given, then with ".xml" added; path keeps the form that opened for
    // later messages.
    std::string path = name;
    std::FILE* f = openFile(path);
    if (!f) {
        path += ".xml";
        f = openFile(path);
    }
    if (!f)
        return nullptr;

    // Closes the file on each of the returns below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(f, std::fclose);
    if (std::fseek(f, 0, SEEK_END) != 0)
        return nullptr;
    long length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return nullptr;
    // Checked before the allocation, so the size of a file cannot demand more memory than the
    // limit.
    if (length > kMaxXmlFileBytes) {
        readerLog(LOG_ERROR, "ERROR: %s is larger than %ld bytes, not read\n", path.c_str(), kMaxXmlFileBytes);
        return nullptr;
    }
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]);
    size_t got = std::fread(text.get(), 1, static_cast<size_t>(length), f);
    if (std::ferror(f))
        return nullptr; // a folder or an unreadable file: as if it were missing
    // The parser relies on a closing zero. It goes after the bytes really read, which may be fewer
    // than were measured.
    text[got] = 0;
    // One more readable byte means the file grew after it was measured, and the text in hand would
    // be cut short.
    char extra;
    if (std::fread(&extra, 1, 1, f) != 0) {
        readerLog(LOG_ERROR, "ERROR: %s changed while it was read\n", path.c_str());
        return nullptr;
    }
    return parseXmlBuffer(text.get(), path.c_str());
}

// ---------------------------------------------------------------------------------------------
// Typed data

int CalcSize(const char* ctype)
{
    // Adds up the sizes of one record without alignment padding: "fff h" gives 4 + 4 + 4 + 2 = 14.
    // Spaces in the format count nothing.
    int size = 0;
    for (const char* c = ctype; *c; ++c) {
        switch (*c) {
        case ' ':
            break;
        case 'b':
        case 'c':
            size += 1;
            break;
        case 'h':
            size += 2;
            break;
        case 'd':
        case 'f':
        case 'p':
        case 'z':
            size += 4;
            break;
        default:
            QB_ASSERT(0);
        }
    }
    return size;
}

namespace {

const char* const kSeparators = " ;,\t\n\r";

// A decimal integer at the start of the token (optional sign), clamped to the int range.
bool scanInt(const char* begin, const char* end, long long& value)
{
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    // Read as unsigned because from_chars then takes no minus, so a second sign as in "+-5" is
    // refused.
    unsigned long long magnitude = 0;
    auto [next, ec] = std::from_chars(begin, end, magnitude);
    if (next == begin)
        return false;
    // The magnitude is capped at 2147483648, which negated is just INT_MIN; the positive case is
    // cut to INT_MAX below. Characters after the digits are ignored, so "3.7" reads as 3.
    if (ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long long>(INT_MAX) + 1)
        magnitude = static_cast<unsigned long long>(INT_MAX) + 1;
    long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (v > INT_MAX)
        v = INT_MAX;
    value = v;
    return true;
}

bool scanFloat(const char* begin, const char* end, float& value)
{
    if (begin < end && *begin == '+')
        ++begin;
    auto [next, ec] = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", which isfinite turns away. value may have been
    // changed even when the result is false, so callers use it only on success.
    return next != begin && ec == std::errc() && std::isfinite(value);
}

} // namespace

// Converts count records, each laid out by ctype, and returns target or, when target is null, a
// new block that the caller owns. Null has two meanings: with count 0 it is no error, otherwise
// *error holds the reason. Values are gathered in a scratch buffer and copied at the end, so a
// failure leaves target as it was.
void* parseTypedData(const char* text, int count, const char* ctype, void* target, const char** error)
{
    auto failed = [error](const char* why) -> void* {
        if (error)
            *error = why;
        return nullptr;
    };
    if (error)
        *error = nullptr;
    if (count == 0)
        return nullptr;
    if (count < 0)
        return failed("negative count");
    if (!text)
        text = "";

    const int recordSize = CalcSize(ctype);
    size_t fields = 0;
    for (const char* c = ctype; *c; ++c)
        if (*c != ' ')
            ++fields;
    // Every value takes a character and all but the last a separator: a count the text cannot
    // hold is refused before anything is allocated.
    const size_t textLength = std::strlen(text);
    // Nine fields need at least 17 characters, nine values and eight separators: (17 + 1) / 2 = 9
    // passes, while 16 characters give 8 and are refused. The 64-bit product keeps a large count
    // from wrapping.
    if (fields > 0 && static_cast<uint64_t>(count) * fields > (textLength + 1) / 2)
        return failed("the text ends before all values were read");

    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(recordSize);
    std::vector<unsigned char> scratch(total);
    unsigned char* out = scratch.data();
    const char* p = text;

    for (int record = 0; record < count; ++record) {
        for (const char* c = ctype; *c; ++c) {
            if (*c == ' ')
                continue;
            // A run of separators counts as one, so "1, 2;3" holds three values.
            p = skipChars(p, kSeparators);
            if (*p == 0)
                return failed("the text ends before all values were read");
            const char* tokenEnd = skipToChars(p, kSeparators);
            long long iv = 0;
            switch (*c) {
            case 'b': {
                if (!scanInt(p, tokenEnd, iv))
                    return failed("a value is not an integer");
                // Only the low 8 bits are kept: 300 is stored as 44 and -1 as 255.
                uint8_t b = static_cast<uint8_t>(iv & 0xff);
                std::memcpy(out, &b, 1);
                out += 1;
                break;
            }
            // Takes the first character of the token; the rest of the token is skipped.
            case 'c':
                *out = static_cast<unsigned char>(*p);
                out += 1;
                break;
            case 'h': {
                if (!scanInt(p, tokenEnd, iv))
                    return failed("a value is not an integer");
                // Only the low 16 bits are kept: 70000 is stored as 4464 and -1 as 65535.
                uint16_t h = static_cast<uint16_t>(iv & 0xffff);
                std::memcpy(out, &h, 2);
                out += 2;
                break;
            }
            case 'd': {
                int32_t d;
                // A number is tried first; otherwise the first letter alone decides, so "true" and
                // "T" both give 1.
                if (scanInt(p, tokenEnd, iv))
                    d = static_cast<int32_t>(iv);
                else if (*p == 't' || *p == 'T')
                    d = 1;
                else if (*p == 'f' || *p == 'F')
                    d = 0;
                else
                    return failed("a value is neither an integer nor true or false");
                std::memcpy(out, &d, 4);
                out += 4;
                break;
            }
            case 'f': {
                float f;
                if (!scanFloat(p, tokenEnd, f))
                    return failed("a value is not a finite number");
                std::memcpy(out, &f, 4);
                out += 4;
                break;
            }
            case 'p': {
                // A 32-bit field cannot hold an address here: the record number is kept, 0 for
                // none (the indices -1 and 0).
                if (!scanInt(p, tokenEnd, iv))
                    return failed("a record reference is not an integer");
                // Checked against count, not against the records read so far, so a record may
                // refer to a later one. With count 4, 3 is kept and 4 is refused.
                if (iv < -1 || iv >= count)
                    return failed("a record reference is outside the block");
                int32_t v = iv > 0 ? static_cast<int32_t>(iv) : 0;
                std::memcpy(out, &v, 4);
                out += 4;
                break;
            }
            case 'z':
                // Stores zeros whatever the text says, but the token must be there and is used up
                // like the others.
                std::memset(out, 0, 4);
                out += 4;
                break;
            default:
                QB_ASSERT(0);
            }
            // Moves on by whole tokens, even when the conversion used only the start of one.
            p = tokenEnd;
        }
    }
    // Leftover values mean that count or format does not match the text, so the block is refused
    // as a whole.
    if (*skipChars(p, kSeparators) != 0)
        return failed("values are left over after the last record");
    QB_ASSERT(static_cast<size_t>(out - scratch.data()) == total);

    // The block comes from ::operator new and has to be released with ::operator delete.
    void* result = target ? target : ::operator new(total > 0 ? total : 1);
    if (total > 0)
        std::memcpy(result, scratch.data(), total);
    return result;
}

// Reads up to max floats and returns how many were stored. It stops quietly at the first token
// that is no finite number: "1 2 x 4" gives 2, and the rest of out is left untouched.
int readFloats(const char* text, float* out, int max)
{
    if (!text)
        return 0;
    const char* p = text;
    int n = 0;
    while (n < max) {
        p = skipChars(p, kSeparators);
        if (*p == 0)
            break;
        const char* tokenEnd = skipToChars(p, kSeparators);
        float f;
        if (!scanFloat(p, tokenEnd, f))
            break;
        out[n++] = f;
        p = tokenEnd;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Members

void* readMember(XmlElement* child, void* object, const ClassInfo& cls)
{
    // Null is returned only for a tag the class does not know. A malformed value is logged here
    // and still returns the field, so readMembers does not also report the child as unexpected.
    const MemberInfo* m = cls.findMember(child->tag);
    if (!m)
        return nullptr;
    void* field = m->field(object);
    const char* error = nullptr;
    if (m->isArray) {
        int n = child->attribute("count").asInt(); // 0 without a count: an empty array
        if (n < 0)
            n = 0;
        void* block = parseTypedData(child->text.c_str(), n, m->format.c_str(), nullptr, &error);
        if (error)
            readerLog(LOG_ERROR, "ERROR: malformed value in <%s>: %s\n", child->tag.c_str(), error);
        // After a failure the block is null and the count goes to 0 with it, so the member never
        // gets a count without data.
        m->adoptArray(field, block, block ? n : 0);
    } else {
        // Written straight into the field, so the format must describe exactly its bytes. A
        // malformed value leaves the field's former content.
        parseTypedData(child->text.c_str(), 1, m->format.c_str(), field, &error);
        if (error)
            readerLog(LOG_ERROR, "ERROR: malformed value in <%s>: %s\n", child->tag.c_str(), error);
    }
    return field;
}

// An unknown child only causes a warning and the remaining children are still read. Returns the
// object it was given.
void* readMembers(XmlElement* element, void* object, const ClassInfo& cls)
{
    for (int i = 0; i < element->children.count(); ++i) {
        XmlElement* child = element->children[i];
        if (!readMember(child, object, cls))
            readerLog(LOG_WARNING, "WARNING: Unexpected child node <%s> found in <%s>\n", child->tag.c_str(),
                      element->tag.c_str());
    }
    return object;
}

} // namespace nxml
