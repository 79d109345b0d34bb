#pragma once
// Signed game updates made by a test: an Ed25519 key pair of the test's own (the private half
// never leaves memory), zip archives with any entry the test wants (unsafe ones included), the
// recording stand-in of the updater and the real updater, started as the game starts it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qbtest {

class UpdateSigner {
  public:
    UpdateSigner(); // a fresh key pair
    ~UpdateSigner();
    UpdateSigner(const UpdateSigner&) = delete;
    UpdateSigner& operator=(const UpdateSigner&) = delete;

    // The public half as a PEM file.
    bool writePublicKey(const std::string& path) const;
    // The 64-byte signature of bytes.
    std::string sign(const std::string& bytes) const;
    // Writes bytes to path and their signature to path + ".sig".
    bool writeSigned(const std::string& path, const std::string& bytes) const;

  private:
    struct Key;
    std::unique_ptr<Key> key_;
};

struct ZipEntry {
    enum Kind { kFile, kDirectory, kSymlink };
    std::string name;
    std::string data; // a link's target for kSymlink
    Kind kind = kFile;
};

// The bytes of a zip archive holding entries as given (names are not checked); empty on failure.
std::string makeZip(const std::vector<ZipEntry>& entries);
// The zip's entry name declared with uncompressedSize in its local and central headers
// (a "bomb" that claims more than it holds); false when the entry is not found.
bool declareUncompressedSize(std::string& zip, const std::string& name, std::uint32_t uncompressedSize);

// The recording stand-in of the updater (and of the game it restarts): it writes its
// arguments, one a line, and its working directory into "<its own path>.argv" (written last),
// and the descriptors it was started with into "<its own path>.fds", then ends. Started with
// "--start-then-end <ms> <fd> <program> [arguments]" it records nothing and stands in for the
// game that starts the updater: it starts the program, writes the program's pid (an int) into
// the descriptor fd, and ends ms later (a negative ms: once the program has ended, its status
// left for the subreaper).
std::string updaterStubProgram();
// The lines the stand-in at program wrote; waits up to timeoutSeconds for them. Empty when it
// never ran. The first line is the working directory, then one line per argument.
std::vector<std::string> stubRecord(const std::string& program, double timeoutSeconds);
// The real updater built beside the game.
std::string updaterProgram();

// Who starts the program, and when that parent ends.
struct Parent {
    enum Kind {
        kEndsSoon,   // a copy of the test process, ending 300 ms after the program started
        kEndedFirst, // a copy of the test process that has ended before the program runs at all
        kStandIn,    // the recording stand-in at path (a copy, as the game), ending lifeMs later
                     // (a negative lifeMs: once the program has ended)
    };
    Kind kind = kEndsSoon;
    std::string path;
    int lifeMs = 300;
};

// Runs program with arguments in workingDir the way the game does, as the child of a parent
// that ends soon, and waits for it; its exit status (-1 when it did not end within
// timeoutSeconds after its parent ended, -2 when it died from a signal). stderrOut gets what it
// wrote on stderr.
int runOrphaned(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir,
                double timeoutSeconds, std::string* stderrOut = nullptr, const Parent& parent = {});

} // namespace qbtest
