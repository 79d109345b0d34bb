#pragma once
// Helpers every test may use: temporary folders, the generated media tree, the test output
// folder (pictures and logs that a person may want to look at afterwards).

#include <string>
#include <vector>

namespace qbtest {

// A fresh folder under the system temp dir, removed (with its contents) on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

  private:
    std::string path_;
};

// The generated media tree with a trailing slash (run/Media/).
std::string mediaDir();
// A working directory like the game's bin/ whose "../Media/" is the tests' tree of links to the
// generated media (build/Media): what the engine writes there (its playlist) replaces a link and
// never changes run/Media. One per process (its "userdata/" is the process's own), created on
// demand and removed when the process ends; without a trailing slash.
std::string gameWorkingDir();
// The repository root.
std::string sourceDir();
// A folder for files a test leaves for inspection (created on demand), with a trailing slash:
// build/test-output/ (or $QB_TEST_OUTPUT), and with per-case folders on, the running case's own
// folder in it, named Suite.Case.
std::string outputDir();
// End-to-end cases run side by side: each keeps its pictures and logs in a folder of its own, so
// that two cases writing a file of the same name never read each other's.
void setOutputFolderPerCase(bool perCase);
// The game executable.
std::string gameExecutable();

// Writes bytes to a file (creating or replacing it); returns false on failure.
bool writeFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string readFile(const std::string& path);

// Reads a file of /proc through calls that return an error: a process that ends between the
// open and the read gives false, never an exception.
bool readProcFile(const std::string& path, std::string& text);
// The ids of the running processes (the numbered entries of /proc); one that ends meanwhile
// may or may not be among them.
std::vector<int> processIds();
// The state letter and parent of a process from /proc/<pid>/stat, and its command name when
// asked; false when the process has ended or its line cannot be read.
bool processStat(int pid, int& parent, std::string* command = nullptr);

} // namespace qbtest
