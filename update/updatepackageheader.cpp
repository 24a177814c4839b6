/*
 * Decodes the five header field bytes into a version and two flags, formats the version line and
 * supplies the key the package digest is made with.
 */
#include "updatepackageheader.h"

namespace {
const char* const kHashKey = "Seven wild geese go\n";

quint8 byteAt(const QByteArray& bytes, int index)
{
    // Missing bytes read as 0, so a short field array gives a zero version with both flags off.
    return index < bytes.size() ? static_cast<quint8>(bytes.at(index)) : 0;
}
} // namespace

UpdatePackageHeader UpdatePackageHeader::fromFields(const QByteArray& fields)
{
    UpdatePackageHeader header;
    header.m_major = byteAt(fields, 0);
    header.m_minor = byteAt(fields, 1);
    header.m_build = byteAt(fields, 2);
    header.m_imageFlag = byteAt(fields, 3);
    header.m_manifestFlag = byteAt(fields, 4);
    return header;
}

QByteArray UpdatePackageHeader::hashKey()
{
    return QString::fromLatin1(kHashKey).toUtf8();
}

QString UpdatePackageHeader::versionText() const
{
    return QStringLiteral("%1.%2.%3\n").arg(m_major).arg(m_minor).arg(m_build);
}
