// Describes the certificate in the device's /home/root.
#include "certinfo.h"

#include "devicepaths.h"

#include <QFile>

int main()
{
    const std::string home = QFile::encodeName(DevicePaths::homeRoot()).toStdString();
    return printCertificateInfo(home, stdout);
}
