/*
 * Saves the editor's data set of sections and typed parameters to one binary file and loads it
 * back. Writing flattens the set into a memory buffer, which goes to a temporary file that is then
 * renamed over the real one. Reading goes the other way: the bytes are parsed into plain records
 * first, and these reach the data set only when the whole parse has succeeded. The put functions
 * and the Reader describe the same layout, so a change to one side needs the matching change on
 * the other.
 */
#include "editor/EditorFileIO.h"

#include "utils/Log.h"

#include "services/DataDirectory.h"
#include "utils/FileKind.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kVersion = 1;
// The smallest section (id length and parameter count) and parameter (type and id length).
constexpr size_t kMinSectionBytes = 8;
constexpr size_t kMinParameterBytes = 8;

// ---- writing: fields appended little-endian to a buffer

void putInt(std::string& out, std::int32_t v)
{
    // Shifting is done on the unsigned value, so negative numbers are well defined too. 258 is
    // 0x102 and comes out as the bytes 02 01 00 00.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xffu));
}

// Copies the bit pattern rather than the number, so U must be an unsigned type of the same size as
// T. 1.0f has the bits 0x3F800000 and is written as 00 00 80 3F.
template <class T, class U> void putBits(std::string& out, T v)
{
    U u;
    std::memcpy(&u, &v, sizeof u);
    for (size_t i = 0; i < sizeof u; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xffu));
}

// A length in bytes and then the bytes, with no terminator, so a text may be empty or contain zero
// bytes. "ab" takes six bytes: 02 00 00 00 61 62.
void putText(std::string& out, const std::string& text)
{
    putInt(out, static_cast<std::int32_t>(text.size()));
    out += text;
}

// ---- reading: a cursor over the file's bytes that refuses to run past the end

class Reader {
  public:
    // Only a reference is kept: the byte vector must outlive the Reader and must not change while
    // it is in use.
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    size_t left() const { return bytes_.size() - pos_; }
    // Moves the cursor only on success; with too few bytes left both u and the position stay as
    // they were.
    template <class U> bool getBits(U& u)
    {
        if (left() < sizeof u)
            return false;
        u = 0;
        // Each byte is widened to U before the shift. For a 64-bit value the last shift is 56,
        // more than an int could hold.
        for (size_t i = 0; i < sizeof u; ++i)
            u |= static_cast<U>(bytes_[pos_ + i]) << (8 * i);
        pos_ += sizeof u;
        return true;
    }
    bool getInt(std::int32_t& v)
    {
        std::uint32_t u = 0;
        if (!getBits(u))
            return false;
        // Copying the bits restores negative numbers without a narrowing conversion.
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    // A count of entries each at least minBytes long: never negative, never more than fit.
    bool getCount(std::int32_t& n, size_t minBytes)
    {
        // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 40
        // bytes left and entries of at least 8, a count of 5 passes and 6 is refused before any
        // loop starts.
        return getInt(n) && n >= 0 && static_cast<size_t>(n) <= left() / minBytes;
    }
    // The length is checked against the bytes left before anything is copied, so a damaged length
    // cannot cause a huge allocation. When only that check fails the cursor is already past the
    // length, which is harmless because parse() stops at the first failure.
    bool getText(std::string& text)
    {
        std::int32_t n = 0;
        if (!getInt(n) || n < 0 || static_cast<size_t>(n) > left())
            return false;
        text.assign(reinterpret_cast<const char*>(bytes_.data()) + pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return true;
    }
    // U comes second and must be named by the caller, since it cannot be deduced; it has to match
    // T in size, as in putBits.
    template <class T, class U> bool getValue(T& v)
    {
        U u = 0;
        if (!getBits(u))
            return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }

  private:
    const std::vector<unsigned char>& bytes_;
    size_t pos_ = 0;
};

// One parameter as read, before it goes into the data set.
struct ReadParameter {
    // Decides which one of the value fields readValue() fills; the others keep their zero or empty
    // start.
    std::int32_t type = 0;
    std::string id;
    std::int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
};
struct ReadSection {
    std::string id;
    std::vector<ReadParameter> parameters;
};

// The type comes straight from the file and can be any number. The cases must mirror the switch in
// write(), or the cursor loses its place for everything that follows.
bool readValue(Reader& in, ReadParameter& p)
{
    switch (p.type) {
    case EditorSectionParameter::kInteger:
        return in.getInt(p.i);
    case EditorSectionParameter::kFloat:
        return in.getValue<float, std::uint32_t>(p.f);
    case EditorSectionParameter::kDouble:
        return in.getValue<double, std::uint64_t>(p.d);
    case EditorSectionParameter::kString:
        return in.getText(p.s);
    default:
        return true; // no value follows, and the parameter is not added
    }
}

// The whole file parsed; false at the first damaged field.
bool parse(const std::vector<unsigned char>& bytes, std::vector<ReadSection>& sections)
{
    Reader in(bytes);
    std::int32_t version = 0, count = 0;
    std::string name;
    // Same order as in write(): version, set name, section count. The name is read to step over it
    // and then dropped, so a loaded set keeps the name it already had.
    if (!in.getInt(version) || !in.getText(name) || !in.getCount(count, kMinSectionBytes))
        return false;
    for (std::int32_t s = 0; s < count; ++s) {
        ReadSection section;
        std::int32_t parameters = 0;
        if (!in.getText(section.id) || !in.getCount(parameters, kMinParameterBytes))
            return false;
        for (std::int32_t k = 0; k < parameters; ++k) {
            ReadParameter p;
            if (!in.getInt(p.type) || !in.getText(p.id) || !readValue(in, p))
                return false;
            section.parameters.push_back(std::move(p));
        }
        sections.push_back(std::move(section));
    }
    // Bytes left over after the last section do not count as damage.
    return true;
}

// Through the capped reader: a FIFO in the data set's place would block a plain open.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::string text;
    if (!readRegularFile(path, static_cast<std::size_t>(EditorFileIO::kMaxFileSize), text, "Editor data set"))
        return false;
    // The bytes become unsigned here, which getBits() relies on: 0xFF must count as 255, not as -1
    // spread over the higher bits.
    bytes.assign(text.begin(), text.end());
    return true;
}

} // namespace

EditorFileIO::EditorFileIO() : EditorFileIO(std::string("Standard")) {}

// The other constructors delegate to this one, so dataSet_ is set before any read or write can
// run.
EditorFileIO::EditorFileIO(const std::string& name)
{
    logOutput(LOG_DEBUG, "EditorFileIO Created\n");
    dataSet_ = std::make_unique<EditorDataSet>();
    dataSet_->setName(name);
}

// A failed read is only logged. The object stays usable, with an empty set under the given name.
EditorFileIO::EditorFileIO(const std::string& name, const std::string& fileName) : EditorFileIO(name)
{
    if (read(fileName) != 1)
        logOutput(LOG_ERROR, "Reading Dataset failed \n");
}

// The path is relative to the working directory of the process. The name is not checked here;
// read() and write() both do that before they call this.
std::string EditorFileIO::buildPath(const std::string& fileName) const
{
    return "./" + directory_ + "/" + fileName;
}

// Returns 1 on success and -1 on failure. The file is assembled in memory first, so no file is
// opened until the contents are complete.
int EditorFileIO::write(const std::string& fileName)
{
    if (!isSafeDataName(fileName)) {
        logOutput(LOG_WARNING, "Editor Dataset: unusable file name\n");
        return -1;
    }
    EditorDataSet& set = *dataSet_;
    const std::vector<std::string> ids = set.getSectionIds();
    set.print();
    std::string out;
    putInt(out, kVersion);
    putText(out, set.getName());
    // This count has to equal the number of ids the loop below writes, because the reader trusts
    // it to know where the sections end.
    putInt(out, set.getSectionCount());
    for (const std::string& id : ids) {
        putText(out, id);
        logOutput(LOG_DEBUG, " section id to write %s\n", id.c_str());
        // Two sections of one id both write the first one's parameters.
        const EditorSectionObject* section = set.findSection(id);
        putInt(out, section->getParameterCount());
        for (const auto& p : section->parameters()) {
            putInt(out, p->getType());
            putText(out, p->getId());
            switch (p->getType()) {
            case EditorSectionParameter::kInteger:
                putInt(out, p->getInteger());
                break;
            case EditorSectionParameter::kFloat:
                putBits<float, std::uint32_t>(out, p->getFloat());
                break;
            case EditorSectionParameter::kDouble:
                putBits<double, std::uint64_t>(out, p->getDouble());
                break;
            case EditorSectionParameter::kString:
                putText(out, p->getString());
                break;
            // A parameter of another type is written as type and id alone. It is still in the
            // parameter count, and readValue() likewise expects no value for it.
            default:
                break;
            }
        }
    }

    // The old file stays whole until the new one is complete on disk.
    const std::string path = buildPath(fileName);
    // In the same directory as the target, so the rename stays within one file system.
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        logOutput(LOG_ERROR, "Editor Dataset could not be written to %s\n", path.c_str());
        return -1;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The call stands before "&& ok" so that it runs even after a failed write; fclose below must
    // run in every case to release the handle. A full disk may show only here or at the close, as
    // fwrite can succeed into the buffer.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        // The unfinished temporary file is removed, and the target path has not been written to.
        std::remove(temporary.c_str());
        logOutput(LOG_ERROR, "Editor Dataset could not be written to %s\n", path.c_str());
        return -1;
    }
    logOutput(LOG_PROGRESS, "Editor Dataset written to %s\n", path.c_str());
    return 1;
}

// Returns 1 on success and -1 on failure, and each failure leaves the data set untouched. Loading
// adds to what the set already holds; call reset() first for a set with only the file's contents.
int EditorFileIO::read(const std::string& fileName)
{
    logOutput(LOG_PROGRESS, " read Editor Dataset from File %s\n", fileName.c_str());
    if (!isSafeDataName(fileName))
        return -1;
    std::vector<unsigned char> bytes;
    if (!readFile(buildPath(fileName), bytes))
        return -1;
    std::vector<ReadSection> sections;
    if (!parse(bytes, sections)) {
        logOutput(LOG_WARNING, "Editor Dataset %s is damaged\n", fileName.c_str());
        return -1;
    }
    // Only a whole file reaches the set; a section id already present gets a second section,
    // while the parameters fill the first.
    EditorDataSet& set = *dataSet_;
    for (const ReadSection& s : sections) {
        set.registerSection(s.id);
        EditorSectionObject* target = set.findSection(s.id);
        for (const ReadParameter& p : s.parameters) {
            switch (p.type) {
            case EditorSectionParameter::kInteger:
                target->addParameter(p.id);
                target->setInteger(p.id, p.i);
                break;
            case EditorSectionParameter::kFloat:
                target->addParameter(p.id);
                target->setFloat(p.id, p.f);
                break;
            case EditorSectionParameter::kDouble:
                target->addParameter(p.id);
                target->setDouble(p.id, p.d);
                break;
            case EditorSectionParameter::kString:
                target->addParameter(p.id);
                target->setString(p.id, p.s);
                break;
            // Matches readValue(): a type without a value is passed over, so it will not be in the
            // file when the set is saved again.
            default:
                break;
            }
        }
    }
    set.print();
    return 1;
}

// Drops the sections and keeps the name, which is copied first because the old set is destroyed
// below. Pointers to the old set or its sections are invalid afterwards.
void EditorFileIO::reset()
{
    const std::string name = dataSet_->getName();
    dataSet_->clear();
    dataSet_ = std::make_unique<EditorDataSet>();
    dataSet_->setName(name);
    dataSet_->print();
}
