#include "frostgui/core/XMLArchive.h"

#include "utils/FileKind.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>

namespace Frost {
namespace Core {

namespace {
// Numbers as a standard stream reads them: leading white space skipped, the longest valid
// prefix taken; false (field unchanged) when nothing parses.
template <class T> bool parseNumber(const char* text, T& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T v{};
    if (!(in >> v))
        return false;
    out = v;
    return true;
}

// Far beyond any skin the game ships (a few hundred kilobytes, about eight levels deep): the
// parser recurses once per level, so an unbounded depth would overflow the stack.
constexpr std::size_t kMaxSkinFileBytes = 16u << 20;
constexpr int kMaxSkinNesting = 64;

// The deepest element nesting of an XML text, stopping as soon as it passes `cap`. One pass,
// nothing built: comments, CDATA sections, declarations and quoted attribute values are
// skipped whole.
int elementDepth(const std::string& text, int cap)
{
    int depth = 0, deepest = 0;
    std::size_t i = text.find('<');
    while (i != std::string::npos && deepest <= cap) {
        std::size_t end;
        if (text.compare(i, 4, "<!--") == 0) {
            end = text.find("-->", i + 4);
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            end = text.find("]]>", i + 9);
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            end = text.find('>', i + 2);
        } else if (text.compare(i, 2, "</") == 0) {
            end = text.find('>', i + 2);
            depth = depth > 0 ? depth - 1 : 0;
        } else {
            // A start tag: its '>' is the first one outside quotes.
            end = i + 1;
            char quote = 0;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= text.size())
                end = std::string::npos;
            else if (text[end - 1] != '/')
                deepest = std::max(deepest, ++depth);
        }
        if (end == std::string::npos)
            break;
        i = text.find('<', end);
    }
    return deepest;
}

enum class SkinText { Missing, Refused, Read };

// The text of a skin file with line ends made "\n" (as the parser's own file reading does).
// A missing file is Missing; a file that is not a regular file (a FIFO would block the open),
// is too large or nests too deep is Refused, with the reason in `text`.
SkinText readSkinText(const std::string& fileName, std::string& text)
{
    std::string bytes;
    std::string why;
    if (!readRegularFile(fileName, kMaxSkinFileBytes, bytes, "Skin file", &why)) {
        if (why.empty())
            return SkinText::Missing;
        text = "it is " + why;
        return SkinText::Refused;
    }
    text.clear();
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    if (elementDepth(text, kMaxSkinNesting) > kMaxSkinNesting) {
        text = "its elements nest deeper than " + std::to_string(kMaxSkinNesting) + " levels";
        return SkinText::Refused;
    }
    return SkinText::Read;
}

// The last parse of each skin file with the bytes it was parsed from. A look load compares the
// file's bytes (one read, no allocation) before it reuses a tree, so a rewritten file is always
// read and checked again.
struct ParsedFile {
    std::string bytes;
    std::shared_ptr<TiXmlDocument> document;
};

std::mutex parsedFilesMutex;
std::map<std::string, ParsedFile>& parsedFiles()
{
    static std::map<std::string, ParsedFile> files;
    return files;
}

// The bytes of a regular file of at most kMaxSkinFileBytes into `bytes` (its capacity is kept
// between calls); false otherwise.
bool readSkinBytes(const std::string& fileName, std::string& bytes)
{
    std::string why; // the look load that follows reports the file
    return readRegularFile(fileName, kMaxSkinFileBytes, bytes, "Skin file", &why);
}

template <class T> std::string formatNumber(T v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v; // default: six significant digits for floats
    return out.str();
}
} // namespace

// --- reading

XMLInputArchive::XMLInputArchive(const std::string& fileName)
    : fileName_(fileName), document_(std::make_shared<TiXmlDocument>(fileName)), current_(document_.get())
{
    std::lock_guard<std::mutex> lock(parsedFilesMutex);
    static std::string bytes; // guarded by the mutex
    const bool cacheable = readSkinBytes(fileName, bytes);
    const auto cached = parsedFiles().find(fileName);
    if (cacheable && cached != parsedFiles().end() && cached->second.bytes == bytes) {
        document_ = cached->second.document;
    } else {
        std::string text;
        const SkinText read = readSkinText(fileName, text);
        if (read == SkinText::Missing)
            return;
        if (read == SkinText::Refused) {
            logMessage(LOG_WARNING, "GUI: skin file \"%s\" is refused: %s", fileName.c_str(), text.c_str());
            return;
        }
        document_->Parse(text.c_str());
        if (cacheable)
            parsedFiles()[fileName] = ParsedFile{bytes, document_};
    }
    current_ = document_.get();
    // Every look read from a damaged file says so, from a shared tree too.
    loaded_ = !document_->Error();
    if (!loaded_) {
        logMessage(LOG_WARNING, "GUI: skin file \"%s\" is damaged (%s, row %d); reading what came before",
                   fileName.c_str(), document_->ErrorDesc(), document_->ErrorRow());
    }
}

bool XMLInputArchive::enterTopLevel(const std::string& name)
{
    TiXmlElement* element = document_->FirstChildElement(name);
    if (!element)
        return false;
    current_ = element;
    lookName_ = name;
    readClassName(element);
    return true;
}

void XMLInputArchive::readClassName(const TiXmlElement* element)
{
    const TiXmlAttribute* first = element->FirstAttribute();
    if (first && std::strcmp(first->Name(), "className") == 0)
        className_ = first->Value();
}

XMLInputArchive::Scope::Scope(XMLInputArchive& a, const char* name) : archive(a), previous(a.current_)
{
    TiXmlElement* element = a.current_->FirstChildElement(name);
    if (!element)
        return;
    found = true;
    a.current_ = element;
    a.readClassName(element);
}

XMLInputArchive::Scope::~Scope()
{
    archive.current_ = previous;
}

const char* XMLInputArchive::text() const
{
    const TiXmlNode* first = current_->FirstChild();
    if (!first || first->Type() != TiXmlNode::TINYXML_TEXT)
        return nullptr;
    return first->Value();
}

void XMLInputArchive::value(const char* name, bool& field)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    if (const char* t = text())
        field = std::strcmp(t, "True") == 0 || std::strcmp(t, "true") == 0 || std::strcmp(t, "TRUE") == 0;
}

void XMLInputArchive::value(const char* name, int& field)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    if (const char* t = text())
        parseNumber(t, field);
}

void XMLInputArchive::value(const char* name, float& field)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    if (const char* t = text())
        parseNumber(t, field);
}

void XMLInputArchive::value(const char* name, std::string& field)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    if (const char* t = text())
        field = t;
}

void XMLInputArchive::value(const char* name, Color& field)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    value("red", field.red);
    value("green", field.green);
    value("blue", field.blue);
    value("alpha", field.alpha);
}

void XMLInputArchive::readEnum(const char* name, int& field, const EnumNames& names)
{
    Scope scope(*this, name);
    if (!scope.found)
        return;
    std::string valueName = field >= 0 && field < names.count ? names.names[field] : "";
    value("enum", valueName);
    for (int i = 0; i < names.count; ++i) {
        if (valueName == names.names[i]) {
            field = i;
            return;
        }
    }
    throw "Name cannot be converted to enum value";
}

void XMLInputArchive::reportWrongKind(const char* field, const std::string& createdClass) const
{
    logMessage(LOG_WARNING, "GUI: skin \"%s\", look \"%s\": field \"%s\" cannot hold a %s; it keeps its value",
               fileName_.c_str(), lookName_.c_str(), field, createdClass.c_str());
}

// --- writing

XMLOutputArchive::XMLOutputArchive(const std::string& fileName)
    : fileName_(fileName), document_(fileName), current_(&document_)
{
}

XMLOutputArchive::~XMLOutputArchive()
{
    save();
}

bool XMLOutputArchive::save()
{
    const bool ok = document_.SaveFile();
    if (!ok)
        logMessage(LOG_WARNING, "GUI: skin file \"%s\" cannot be written", fileName_.c_str());
    return ok;
}

void XMLOutputArchive::beginTopLevel(const std::string& name)
{
    current_ = document_.LinkEndChild(new TiXmlElement(name));
}

void XMLOutputArchive::endTopLevel()
{
    current_ = &document_;
}

TiXmlElement* XMLOutputArchive::append(const char* name)
{
    return static_cast<TiXmlElement*>(current_->LinkEndChild(new TiXmlElement(name)));
}

void XMLOutputArchive::writeText(const char* name, const std::string& text)
{
    TiXmlElement* element = append(name);
    if (!text.empty())
        element->LinkEndChild(new TiXmlText(text));
}

void XMLOutputArchive::value(const char* name, const bool& field)
{
    writeText(name, field ? "True" : "False");
}
void XMLOutputArchive::value(const char* name, const int& field)
{
    writeText(name, formatNumber(field));
}
void XMLOutputArchive::value(const char* name, const float& field)
{
    writeText(name, formatNumber(field));
}
void XMLOutputArchive::value(const char* name, const std::string& field)
{
    writeText(name, field);
}

void XMLOutputArchive::value(const char* name, const Color& field)
{
    TiXmlElement* element = append(name);
    TiXmlNode* previous = current_;
    current_ = element;
    value("red", field.red);
    value("green", field.green);
    value("blue", field.blue);
    value("alpha", field.alpha);
    current_ = previous;
}

void XMLOutputArchive::writeEnum(const char* name, int v, const EnumNames& names)
{
    TiXmlElement* element = append(name);
    TiXmlNode* previous = current_;
    current_ = element;
    writeText("enum", v >= 0 && v < names.count ? names.names[v] : "");
    current_ = previous;
}

} // namespace Core
} // namespace Frost
