// Exports the public key of the private key in the device's /home/root.
#include "pubkeyexport.h"

#include "devicepaths.h"

#include <QFile>

int main()
{
    const std::string home = QFile::encodeName(DevicePaths::homeRoot()).toStdString();
    return exportPublicKey(home, stdout);
}
