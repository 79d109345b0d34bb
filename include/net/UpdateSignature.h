#pragma once
// The check every game update passes before anything of it is run or unpacked: the archive's
// bytes carry an Ed25519 signature (64 raw bytes, in a file of its own beside the archive) made
// with the service's private key; the public half is a PEM file installed with the game. The
// game checks it after the download, the updater again before it unpacks.
//
// Used by the game and by the updater program (which compiles this file on its own), so it
// needs nothing but the standard library and the crypto library.

#include <cstdint>
#include <string>

namespace updatesig {

// Length of an Ed25519 signature.
constexpr std::size_t kSignatureBytes = 64;

// True when signaturePath holds exactly the Ed25519 signature of the whole file archivePath
// under the Ed25519 public key in the PEM file publicKeyPath. False, with the reason in why,
// when any of the three is missing, unreadable or damaged, the archive is empty or larger than
// maxArchiveBytes, the key is of another kind, or the signature does not match.
bool verifyFile(const std::string& archivePath, const std::string& signaturePath, const std::string& publicKeyPath,
                std::uint64_t maxArchiveBytes, std::string& why);

} // namespace updatesig
