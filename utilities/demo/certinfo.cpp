/*
 * Reads certificate.pem from the folder and prints its version, serial number, signature
 * algorithm, subject and issuer.
 */
#include "certinfo.h"

#include "certfiles.h"

#include <openssl/objects.h>
#include <openssl/pem.h>

namespace {
void printName(FILE* out, const char* label, const X509_NAME* name)
{
    // With no buffer given, OpenSSL allocates the text, which must be released with OPENSSL_free;
    // a null result prints as empty.
    char* text = X509_NAME_oneline(name, nullptr, 0);
    std::fprintf(out, "%s: %s\n", label, text ? text : "");
    OPENSSL_free(text);
}
} // namespace

int printCertificateInfo(const std::string& folder, FILE* out)
{
    const FilePtr file = openForReading(folder + "/certificate.pem");
    if (!file) {
        // A missing file is reported on `out` with status 0; a file that isn't a readable
        // certificate gives status 1 on standard error.
        std::fprintf(out, "certificate.pem can't be opened. Please run Certificate Generation demo first\n");
        return 0;
    }
    const CertificatePtr certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    if (!certificate) {
        std::fprintf(stderr, "certificate.pem can't be read\n");
        return 1;
    }
    const long version = X509_get_version(certificate.get());
    // The stored version is zero-based: a version 3 certificate stores 2 and prints "3(0x2)".
    std::fprintf(out, "Version: %d(0x%x)\n", static_cast<int>(version + 1), static_cast<unsigned>(version));
    std::fprintf(out, "SerialNumber: %ld\n", ASN1_INTEGER_get(X509_get0_serialNumber(certificate.get())));
    std::fprintf(out, "Signature Algorithm: %s\n", OBJ_nid2ln(X509_get_signature_nid(certificate.get())));
    printName(out, "Subject", X509_get_subject_name(certificate.get()));
    printName(out, "Issuer", X509_get_issuer_name(certificate.get()));
    return 0;
}
