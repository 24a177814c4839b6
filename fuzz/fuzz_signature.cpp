// Reads arbitrary signature files. Whatever the parser accepts must be the
// signature format exactly: the signed part is the file up to its last
// "signature" line and is what the claims print back to, and the signature
// is 64 bytes. The unit's decision on such a file, with keys it does not
// hold, is never to trust it.
#include "updatesignature.h"
#include "updatetrust.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "signature property broken: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    UpdateSignature::Claims claims;
    QByteArray signedPart;
    QByteArray signature;
    if (UpdateSignature::parse(file, &claims, &signedPart, &signature)) {
        require(signature.size() == 64, "signature size");
        require(file.startsWith(signedPart), "signed part is the start of the file");
        require(UpdateSignature::signedText(claims) == signedPart, "claims print back to the signed part");
        require(claims.packageSha256.size() == 32, "package digest size");
        require(claims.scriptSha256.isEmpty() || claims.scriptSha256.size() == 32, "script digest size");
    }
    static const UpdateTrust nobody(QStringLiteral("/nonexistent-update-keys"), false);
    UpdateTrust::Facts facts;
    facts.packageSha256 = claims.packageSha256;
    facts.scriptSha256 = claims.scriptSha256;
    facts.version = claims.version;
    require(nobody.judge(file, facts) != UpdateTrust::Trusted, "trusted without a key");
    return 0;
}
