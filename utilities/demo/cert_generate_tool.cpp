// Makes a key pair and a self-signed certificate in the device's /home/root.
#include "certgenerate.h"

#include "devicepaths.h"

#include <QFile>

int main()
{
    const std::string home = QFile::encodeName(DevicePaths::homeRoot()).toStdString();
    return generateCertificate(home, stdout, stderr);
}
