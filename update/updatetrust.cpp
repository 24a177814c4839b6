/*
 * Judges an update against its signature file in fixed steps. First it asks whether there is a
 * signature file at all. Then it checks that the file parses and verifies with the keyring, and
 * that the claims match what the unit found. Band and version order come last. When several things
 * are wrong, this order picks the verdict: a signed package for the other band that is also older
 * reports OtherBand. Versions compare as three numbers, so 1.10.0 is newer than 1.9.0.
 */
#include "updatetrust.h"

#include "updatesignature.h"

#include <QFile>
#include <QRegularExpression>

#include <array>

namespace {
constexpr qint64 kMaxDefaultsSize = 65536;

bool parseVersion(const QString& text, std::array<int, 3>* parts)
{
    // One to three digits per part, so toInt cannot overflow; surrounding whitespace is trimmed
    // first.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    for (int i = 0; i < 3; ++i)
        (*parts)[static_cast<size_t>(i)] = match.captured(i + 1).toInt();
    return true;
}
} // namespace

UpdateTrust::UpdateTrust(const QString& keysFolder, bool unsignedAllowed)
    : m_keys(keysFolder)
    , m_unsignedAllowed(unsignedAllowed)
{ }

UpdateTrust::Verdict UpdateTrust::judge(const QByteArray& signatureFile, const Facts& facts) const
{
    if (signatureFile.isEmpty())
        return m_unsignedAllowed ? UnsignedAllowed : NotSigned;
    UpdateSignature::Claims claims;
    QByteArray signedPart;
    QByteArray signature;
    if (!UpdateSignature::parse(signatureFile, &claims, &signedPart, &signature)
        || !m_keys.verify(claims.keyId, signedPart, signature))
        return NotSigned;
    // Without an image no script runs, so its hash is not checked; with one, the claim must give a
    // hash equal to the staged script's.
    const bool scriptMatches
        = !facts.hasImage || (!claims.scriptSha256.isEmpty() && claims.scriptSha256 == facts.scriptSha256);
    // An empty package hash in the facts is refused outright. Otherwise both hashes and the
    // version must equal the claims.
    if (facts.packageSha256.isEmpty() || claims.packageSha256 != facts.packageSha256 || !scriptMatches
        || compareVersions(claims.version, facts.version) != 0)
        return NotSigned;
    if (facts.band900 ? !claims.band900 : !claims.band2400)
        return OtherBand;
    // Only a version lower than the one installed is a downgrade. An unreadable installed version
    // counts as the oldest, so no package is older than it.
    if (compareVersions(facts.version, facts.installedVersion) < 0 && !claims.downgrade)
        return Older;
    return Trusted;
}

bool UpdateTrust::unsignedAllowedBy(const QString& defaultsFile)
{
    QFile file(defaultsFile);
    // A file over 64 KiB is refused unread.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDefaultsSize)
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Surrounding whitespace is ignored, but the line must otherwise be exactly this, so a
        // commented-out line does not count.
        if (line.trimmed() == "DETECTOR_UI_UNSIGNED_UPDATES=allow")
            return true;
    }
    return false;
}

int UpdateTrust::compareVersions(const QString& a, const QString& b)
{
    // -1 in every part puts an unparsed version below any parsed one, since parsed parts are never
    // negative; std::array compares part by part.
    std::array<int, 3> first {-1, -1, -1};
    std::array<int, 3> second {-1, -1, -1};
    parseVersion(a, &first);
    parseVersion(b, &second);
    return first < second ? -1 : (second < first ? 1 : 0);
}
