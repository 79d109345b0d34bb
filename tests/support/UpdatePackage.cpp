/*
 * Makes signed update packages for tests and runs the program that consumes them. A fresh Ed25519
 * key signs bytes and exports its public half, while zip archives are built through a temporary
 * file and can afterwards have their declared sizes altered. The process part starts a program
 * below a parent that soon ends, adopts the orphan and collects its exit code and error output.
 */
#include "UpdatePackage.h"

#include "PollUntil.h"
#include "TestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qbtest {

// Owns the OpenSSL key. EVP_PKEY_free accepts null, so a failed key generation needs no special
// handling here.
struct UpdateSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

UpdateSigner::UpdateSigner() : key_(new Key)
{
    key_->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

UpdateSigner::~UpdateSigner() = default;

bool UpdateSigner::writePublicKey(const std::string& path) const
{
    if (!key_->pkey)
        return false;
    BIO* bio = BIO_new(BIO_s_mem());
    const bool ok = bio && PEM_write_bio_PUBKEY(bio, key_->pkey) == 1;
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text has to be copied out before BIO_free.
    const long size = ok ? BIO_get_mem_data(bio, &data) : 0;
    const std::string text = size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    BIO_free(bio);
    return ok && writeFile(path, text);
}

std::string UpdateSigner::sign(const std::string& bytes) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // Ed25519 takes the whole message in one call and hashes it internally, hence the null digest.
    // The signature is 64 raw bytes; any failure gives an empty string.
    const bool ok = context && key_->pkey && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->pkey) == 1 &&
                    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size()) == 1;
    EVP_MD_CTX_free(context);
    return ok ? std::string(reinterpret_cast<const char*>(signature), length) : std::string();
}

bool UpdateSigner::writeSigned(const std::string& path, const std::string& bytes) const
{
    return writeFile(path, bytes) && writeFile(path + ".sig", sign(bytes));
}

std::string makeZip(const std::vector<ZipEntry>& entries)
{
    TempDir dir;
    const std::string path = dir.file("made.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return "";
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        if (entry.kind == ZipEntry::kDirectory) {
            ok = ok && zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW) >= 0;
            continue;
        }
        // The final 0 leaves the buffer with the caller: libzip reads it as late as zip_close, so
        // entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            // A successful add takes over the source; after a failed one it still belongs to this
            // function. Freeing null is allowed.
            zip_source_free(source);
            ok = false;
            continue;
        }
        // Unix keeps the file mode in the upper 16 bits of the attributes: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000. The entry's data is then the link's target.
        if (entry.kind == ZipEntry::kSymlink)
            ok = ok && zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                        static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16) == 0;
        // Stored: the sizes in the headers are then plain to patch.
        ok = ok && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
    }
    // A failed zip_close leaves the archive open, so it has to be discarded to release it.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return "";
    }
    return ok ? readFile(path) : std::string();
}

namespace {

// Lowest byte first, as zip headers store numbers: 0x01020304 becomes 04 03 02 01.
void putLittle32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint16_t little16(const std::string& bytes, std::size_t at)
{
    // Without the casts to unsigned char, bytes from 0x80 up would be sign-extended where char is
    // signed. The bytes 2c 01 give 300.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

} // namespace

// Changes only the declared size; the data and the compressed size stay, so the headers then
// contradict the content. The result reports whether a central entry was patched, a local header
// alone does not count.
bool declareUncompressedSize(std::string& zip, const std::string& name, std::uint32_t uncompressedSize)
{
    // Local header: signature, name length at 26, name at 30, uncompressed size at 22.
    // Central header: signature, name length at 28, name at 46, uncompressed size at 24.
    bool found = false;
    // 46 bytes is the fixed part of a central header, so the bound keeps the reads of its length
    // field and the patch inside the string.
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && at + 30 <= zip.size()) {
            const std::size_t length = little16(zip, at + 26);
            if (zip.compare(at + 30, length, name) == 0 && length == name.size())
                putLittle32(zip, at + 22, uncompressedSize);
        } else if (zip.compare(at, 4, "PK\x01\x02") == 0) {
            const std::size_t length = little16(zip, at + 28);
            if (zip.compare(at + 46, length, name) == 0 && length == name.size()) {
                putLittle32(zip, at + 24, uncompressedSize);
                found = true;
            }
        }
    }
    return found;
}

std::string updaterStubProgram()
{
    return std::string(QB_BINARY_DIR) + "/tests/qb_updater_stub";
}

std::string updaterProgram()
{
    return std::string(QB_BINARY_DIR) + "/bin/QuelbyUpdater";
}

std::vector<std::string> stubRecord(const std::string& program, double timeoutSeconds)
{
    const std::string record = program + ".argv";
    // The program leaves its record next to itself as <program>.argv. A timeout gives an empty
    // list, just as an empty record does.
    if (!pollUntil([&] { return ::access(record.c_str(), F_OK) == 0; }, timeoutSeconds, 20))
        return {};
    std::vector<std::string> lines;
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Returns the program's exit code, -2 when a signal ended it, and -1 when it could not be started
// or ran out of time. A program whose working directory or exec fails shows up as 127.
int runOrphaned(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir,
                double timeoutSeconds, std::string* stderrOut, const Parent& parent)
{
    // Orphans of this process come back to it, so the program can be waited for after its
    // first parent ended (as the game ends after starting the updater).
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    TempDir errDir;
    const std::string errPath = errDir.file("stderr");
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), arguments.begin(), arguments.end());

    int pidPipe[2];
    if (::pipe(pidPipe) != 0)
        return -1;
    if (parent.kind == Parent::kStandIn)
        copies.insert(copies.begin(),
                      {parent.path, "--start-then-end", std::to_string(parent.lifeMs), std::to_string(pidPipe[1])});
    // These pointers refer into copies, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& text : copies)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);
    // In the forked process: stderr into the file, the working directory, then the first program.
    const auto execInPlace = [&] {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0 && ::dup2(err, 2) == 2 && err != 2)
            ::close(err);
        // The directory changes before the exec, so a relative program path is resolved against
        // workingDir.
        if (::chdir(workingDir.c_str()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(127);
    };

    const pid_t first = ::fork();
    if (first < 0)
        return -1;
    if (first == 0 && parent.kind == Parent::kStandIn) {
        // The stand-in starts the program and hands its pid over.
        ::close(pidPipe[0]);
        execInPlace();
    }
    // Every way out of this branch is an exec or _exit. A normal return would run the destructors
    // in the copy and delete the temporary folder that this test still needs.
    if (first == 0) {
        // The short-lived parent: starts the program, then ends (before or after the program runs).
        const pid_t self = ::getpid();
        // The write end closes by itself when the child's exec succeeds or the child ends, which
        // the read below sees as end of file. This process must close its own copy first, or the
        // read would never return.
        int execPipe[2];
        if (::pipe2(execPipe, O_CLOEXEC) != 0)
            ::_exit(1);
        const pid_t child = ::fork();
        if (child == 0) {
            if (parent.kind == Parent::kEndedFirst) {
                // Handed to this test (the subreaper) before the program's first instruction.
                pollUntil([self] { return ::getppid() != self; }, kPollForever, 1);
            }
            execInPlace();
        }
        ::close(execPipe[1]);
        const int childPid = static_cast<int>(child);
        // The pid goes out before this process ends, since the test cannot learn it otherwise. A
        // failed fork sends -1, which the test turns down below.
        if (::write(pidPipe[1], &childPid, sizeof childPid) != sizeof childPid)
            ::_exit(1);
        if (parent.kind == Parent::kEndedFirst)
            ::_exit(0);
        char byte = 0;
        // Returns when the program's exec closed the pipe.
        while (::read(execPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::usleep(300 * 1000); // time for the program to note this process as its parent before it ends
        ::_exit(0);
    }
    ::close(pidPipe[1]);
    int child = -1;
    // With this process's write end closed, a first process that dies without reporting yields a
    // short read instead of a lasting wait.
    if (::read(pidPipe[0], &child, sizeof child) != sizeof child)
        child = -1;
    ::close(pidPipe[0]);
    // Once the first process has ended, the program becomes a child of this one, and only then can
    // waitpid succeed on it. The timeout therefore starts after the parent's life.
    int status = 0;
    ::waitpid(first, &status, 0);
    if (child <= 0)
        return -1;
    int result = -1;
    if (pollUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, timeoutSeconds, 20)) {
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    } else {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // Read after the program has ended or been killed, so what it wrote itself is complete.
    if (stderrOut)
        *stderrOut = readFile(errPath);
    return result;
}

} // namespace qbtest
