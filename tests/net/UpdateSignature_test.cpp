// The signature check of game updates: only the exact signature of the whole archive under an
// Ed25519 key passes.
#include "net/UpdateSignature.h"

#include "support/TestSupport.h"
#include "support/UpdatePackage.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

namespace {

// A PEM public key of another kind (X25519: same length, not a signing key).
bool writeOtherKindOfKey(const std::string& path)
{
    // Key generation returns null on failure; the && chain below then skips the write and the
    // function reports false.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    std::FILE* out = std::fopen(path.c_str(), "w");
    const bool ok = key && out && PEM_write_PUBKEY(out, key) == 1;
    // fclose must not be given null, so it needs this guard, while EVP_PKEY_free accepts null.
    if (out)
        std::fclose(out);
    EVP_PKEY_free(key);
    return ok;
}

struct SignatureCase {
    const char* name;
    std::string archive;   // the bytes checked
    std::string signature; // "" : the signature of the archive; "-": no signature file
    std::string key;       // "good", "other signer", "other kind", "missing"
    // Largest archive size in bytes that the check may accept.
    std::uint64_t cap;
    // Otherwise a part of the expected message, not its full text.
    const char* why; // "" when it passes
};

TEST(UpdateSignature, OnlyTheSignerOfTheWholeArchivePasses)
{
    qbtest::TempDir dir;
    qbtest::UpdateSigner signer, stranger;
    ASSERT_TRUE(signer.writePublicKey(dir.file("good.pem")));
    ASSERT_TRUE(stranger.writePublicKey(dir.file("other signer.pem")));
    ASSERT_TRUE(writeOtherKindOfKey(dir.file("other kind.pem")));
    // 24 bytes with no NUL among them, so the string takes in the whole literal; that is over the
    // cap of 8 in the last case.
    const std::string bytes = "PK\x03\x04 the archive's bytes";
    const std::string good = signer.sign(bytes);
    std::string flipped = good;
    // XOR with 1 always changes the byte and keeps the length at 64, so this case gets past the
    // length check and fails on the match.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);

    const SignatureCase cases[] = {
        {"signed", bytes, "", "good", 1024, ""},
        {"one byte of the signature changed", bytes, flipped, "good", 1024, "does not match"},
        {"archive one byte longer", bytes + "x", good, "good", 1024, "does not match"},
        {"archive truncated", bytes.substr(0, 10), good, "good", 1024, "does not match"},
        {"signature cut short", bytes, good.substr(0, 63), "good", 1024, "not a signature"},
        {"signature too long", bytes, good + "x", "good", 1024, "not a signature"},
        {"no signature", bytes, "-", "good", 1024, "cannot be read"},
        {"another signer", bytes, "", "other signer", 1024, "does not match"},
        {"not a signing key", bytes, "", "other kind", 1024, "not an Ed25519 key"},
        {"no key", bytes, "", "missing", 1024, "cannot be read"},
        {"empty archive", "", "", "good", 1024, "is empty"},
        {"archive over the cap", bytes, "", "good", 8, "larger than 8 bytes"},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = dir.file("beta_update.zip");
        ASSERT_TRUE(qbtest::writeFile(archive, c.archive));
        // Every case reuses one archive path. Without this, "no signature" would find the file
        // left by the case before it. The result is ignored because the first case has nothing to
        // remove.
        std::remove((archive + ".sig").c_str());
        if (c.signature != "-") {
            // An empty field signs this case's own archive with signer, whatever the key, so
            // "another signer" and "empty archive" are refused despite a genuine signature.
            ASSERT_TRUE(
                qbtest::writeFile(archive + ".sig", c.signature.empty() ? signer.sign(c.archive) : c.signature));
        }
        std::string why;
        // No missing.pem is ever written, which makes the "no key" case.
        const bool ok = updatesig::verifyFile(archive, archive + ".sig", dir.file(c.key + ".pem"), c.cap, why);
        EXPECT_EQ(ok, std::string(c.why).empty()) << why;
        // Searching for "" finds it at 0, so passing cases meet this with any text in why.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

} // namespace
