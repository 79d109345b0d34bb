#include "net/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace updatesig {

namespace {

// The whole file into out, refusing one larger than limit (checked before reading).
bool readWhole(const std::string& path, std::uint64_t limit, std::string& out, std::string& why)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = path + " cannot be read";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        why = path + " cannot be read";
        return false;
    }
    if (static_cast<std::uint64_t>(size) > limit) {
        why = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(&out[0], size)) {
        why = path + " cannot be read";
        return false;
    }
    return true;
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Far more than any PEM public key needs; a larger file is not a key.
constexpr std::uint64_t kMaxKeyFileBytes = 16 * 1024;

} // namespace

bool verifyFile(const std::string& archivePath, const std::string& signaturePath, const std::string& publicKeyPath,
                std::uint64_t maxArchiveBytes, std::string& why)
{
    std::string keyText;
    if (!readWhole(publicKeyPath, kMaxKeyFileBytes, keyText, why))
        return false;
    std::string signature;
    // One byte more than a signature, so that a longer file is seen as such.
    if (!readWhole(signaturePath, kSignatureBytes + 1, signature, why))
        return false;
    if (signature.size() != kSignatureBytes) {
        why = signaturePath + " is not a signature (" + std::to_string(signature.size()) + " bytes)";
        return false;
    }
    std::string archive;
    if (!readWhole(archivePath, maxArchiveBytes, archive, why))
        return false;
    if (archive.empty()) {
        why = archivePath + " is empty";
        return false;
    }

    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(keyText.data(), static_cast<int>(keyText.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, KeyFree> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key) {
        why = publicKeyPath + " is not a PEM public key";
        return false;
    }
    // Any other kind of key would make the check mean something else (or nothing).
    if (EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        why = publicKeyPath + " is not an Ed25519 key";
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 signs the message itself (no digest beforehand), so the check is one call over
    // the whole archive.
    const bool good =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(archive.data()), archive.size()) == 1;
    if (!good)
        why = "the signature " + signaturePath + " does not match " + archivePath;
    return good;
}

} // namespace updatesig
