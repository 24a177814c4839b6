#include "applicationsetup.h"
#include "vantorbus.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplicationSetup::applyNames(app);
    ApplicationSetup::loadStyleSheet(app);
    ApplicationSetup::pointSettingsAtPartition();
    ApplicationSetup::hidePointer();
    ApplicationSetup::useInstrumentFont(app);
    VantorBus::Get();
    return app.exec();
}
