#pragma once
// The updater: installs a signed game update over the game's tree and starts the game again.
//
//   QuelbyUpdater --nogui=1 --archive=../beta_update.zip --post_run=/abs/path/quelbyrider
//
// Started by the game (in the game's working directory, the game's "bin" folder) just before
// the game ends. The game tree is the folder that holds the archive. Steps: wait up to 10 s for
// the game to end (while the parent runs the --post_run program; any other parent means the
// game has ended already); check the archive's Ed25519 signature (archive + ".sig") against the public
// key named by "update_public_key" in the working directory's settings file (default
// "update_key.pem" beside this program); unpack every entry into a staging folder inside the
// tree, refusing unsafe names, links and oversized archives; move the staged files over the
// tree, file by file; start --post_run without arguments. Any refusal leaves the tree as it
// was, writes one line on standard error and ends with status 1.

#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// Limits of an archive.
constexpr std::uint64_t kMaxEntries = 10000;
constexpr std::uint64_t kMaxUnpackedBytes = 1ull << 30;
constexpr std::uint64_t kDefaultMaxArchiveBytes = 256ull << 20;
// How long the game may take to end.
constexpr int kGameEndWaitMs = 10000;

struct Options {
    std::string archive;
    std::string postRun;
};

// The options of the command line (argv[1..]); false with the reason in why for anything
// missing or unknown.
bool parseArguments(const std::vector<std::string>& arguments, Options& options, std::string& why);

// True when an archive entry name may become a path below the tree: relative, no "..", "."
// or empty segment, no backslash, no drive letter or ':' at all, no control character.
bool isSafeEntryName(const std::string& name);

// The first value of key in a settings file's "key=value" lines, unquoted ("" when missing).
std::string settingValue(const std::string& settingsFile, const std::string& key);

// Checks and installs the archive into the folder that holds it (protecting the working
// directory's "userdata/"); false with the reason in why. The tree is unchanged unless every
// staged file was moved.
bool install(const std::string& archive, const std::string& publicKey, std::uint64_t maxArchiveBytes, std::string& why);

} // namespace updater
