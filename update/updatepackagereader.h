#pragma once

#include "updatepackageheader.h"
#include "updatesectiontable.h"

#include <cstdio>

// Reads the parts of an update package from an open stream, in the order the
// update takes them. Every read is exact: a package that ends early, or whose
// numbers point outside it, is refused rather than waited for.
class UpdatePackageReader
{
public:
    // Everything a package declares, read from memory (no widget, no thread).
    struct Contents
    {
        bool valid = false;
        UpdatePackageHeader header;
        qint64 imageLength = 0;
        UpdateSectionTable table;
        qint64 dataBase = 0;
    };

    // The stream stays the caller's.
    explicit UpdatePackageReader(FILE* stream);

    static Contents inspect(const QByteArray& package, const QByteArray& key, bool band900);

    // Compares the stored digest with the one computed over the rest of the package.
    bool checkDigest(const QByteArray& key);
    bool readHeader(UpdatePackageHeader* header);
    // Reads the image length that follows the header; it must fit the package.
    bool readImageLength(qint64* length);
    // Reads the manifest that follows the image (if any) and checks that every
    // section it names lies inside the package; `dataBase` is where the
    // section data area starts.
    bool readManifest(bool band900, UpdateSectionTable* table, qint64* dataBase);
    bool seek(qint64 position);
    bool read(char* buffer, qint64 size);

private:
    qint64 size() const;
    qint64 remaining() const;
    bool readManifestText(QByteArray* text);

    FILE* m_stream;
};
