/*
 * Generates an RSA key while printing progress marks, builds a self-signed certificate for it,
 * prints both as text and PEM and writes them to two PEM files. makeKey must succeed before
 * makeCertificate runs, and generateCertificate chains every later step with && so the first
 * failure skips the rest.
 */
#include "certgenerate.h"

#include "certfiles.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {
const int keyBits = 1024;
const unsigned publicExponent = 65537;
// One year of 365 days: 365 × 24 × 60 × 60 = 31,536,000 seconds.
const long validSeconds = 365L * 24 * 60 * 60;

// Deleters so the OpenSSL context, BIO and bignum are freed on every return path.
struct KeyContextFree
{
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BignumFree
{
    void operator()(BIGNUM* number) const { BN_free(number); }
};

int showProgress(EVP_PKEY_CTX* context)
{
    static const char marks[] = {'.', '+', '*', '\n'};
    // Events 0 to 3 print '.', '+', '*' and a line break, any other event 'B'; the stream is the
    // context's app data set in makeKey. Returning 1 lets generation go on.
    const int event = EVP_PKEY_CTX_get_keygen_info(context, 0);
    const char mark = event >= 0 && event < 4 ? marks[event] : 'B';
    std::fputc(mark, static_cast<FILE*>(EVP_PKEY_CTX_get_app_data(context)));
    return 1;
}

KeyPtr makeKey(FILE* progress)
{
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    std::unique_ptr<BIGNUM, BignumFree> exponent(BN_new());
    EVP_PKEY* key = nullptr;
    // Any setup failure returns a null key; the unique pointers free the context and exponent.
    if (!context || !exponent || !BN_set_word(exponent.get(), publicExponent)
        || EVP_PKEY_keygen_init(context.get()) <= 0 || EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), keyBits) <= 0
        || EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), exponent.get()) <= 0)
        return nullptr;
    EVP_PKEY_CTX_set_app_data(context.get(), progress);
    EVP_PKEY_CTX_set_cb(context.get(), &showProgress);
    // If generation fails, key stays null, and the caller reports the failure since no certificate
    // is made without a key.
    EVP_PKEY_keygen(context.get(), &key);
    return KeyPtr(key);
}

bool addNameEntries(X509_NAME* name)
{
    static const char* const entries[][2]
        = {{"C", "US"}, {"ST", "Virginia"}, {"L", "Springfield"}, {"O", "Vantor Detection"}, {"OU", "Touch Controller"},
            {"CN", "Vantor Controller/emailAddress=support@vantor.example"}};
    for (const auto& entry : entries) {
        const auto* value = reinterpret_cast<const unsigned char*>(entry[1]);
        // Length -1 takes the value up to its terminator and location -1 appends, so entries keep
        // this order.
        if (!X509_NAME_add_entry_by_txt(name, entry[0], MBSTRING_ASC, value, -1, -1, 0))
            return false;
    }
    return true;
}

CertificatePtr makeCertificate(EVP_PKEY* key)
{
    CertificatePtr certificate(X509_new());
    X509* cert = certificate.get();
    // Valid from now for validSeconds; the issuer is set to the subject and the certificate is
    // signed with its own key, which makes it self-signed. Any failing step gives null.
    const bool made = cert && X509_set_version(cert, X509_VERSION_3) && ASN1_INTEGER_set(X509_get_serialNumber(cert), 0)
        && X509_gmtime_adj(X509_getm_notBefore(cert), 0) && X509_gmtime_adj(X509_getm_notAfter(cert), validSeconds)
        && X509_set_pubkey(cert, key) && addNameEntries(X509_get_subject_name(cert))
        && X509_set_issuer_name(cert, X509_get_subject_name(cert)) && X509_sign(cert, key, EVP_md5()) > 0;
    return made ? std::move(certificate) : nullptr;
}

bool printAsText(FILE* out, EVP_PKEY* key, X509* certificate)
{
    // BIO_NOCLOSE keeps `out` open when the BIO is freed.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_fp(out, BIO_NOCLOSE));
    return bio && EVP_PKEY_print_private(bio.get(), key, 0, nullptr) > 0 && X509_print_fp(out, certificate);
}
} // namespace

int generateCertificate(const std::string& folder, FILE* out, FILE* progress)
{
    const KeyPtr key = makeKey(progress);
    const CertificatePtr certificate = key ? makeCertificate(key.get()) : nullptr;
    if (!certificate) {
        std::fprintf(stderr, "Can't make the key and certificate\n");
        return 1;
    }
    const PemWriter writeKey
        = [&key](FILE* file) { return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr); };
    const PemWriter writeCertificate = [&certificate](FILE* file) { return PEM_write_X509(file, certificate.get()); };
    // On `out`: key text, certificate text, key PEM, and the certificate PEM only after both files
    // are written; the key file is owner-only.
    const bool done = printAsText(out, key.get(), certificate.get()) && writeKey(out)
        && writePemFile(folder + "/privatekey.pem", writeKey, true)
        && writePemFile(folder + "/certificate.pem", writeCertificate) && writeCertificate(out);
    return done ? 0 : 1;
}
