#pragma once

#include <QString>

// The files of the instrument's platform under the device root that the
// simulator stands for: the folders the program expects, the mount table,
// the SD card slot, and the simulator's own files (bus log, control socket).
class SimDeviceRoot
{
public:
    // Creates what the program expects to find, keeping what a previous run
    // left (settings, version file); the card slot starts empty.
    static bool prepare(QString* error);

    // The card slot: the kernel has seen a card (first step of an insertion)...
    static void setCardPresent(bool present);
    // ...then the platform has mounted its first partition, here a link to
    // the folder that holds the card's files.
    static bool mountCard(const QString& cardFolder);
    static void unmountCard();
    static bool isCardPresent();
    static bool isCardMounted();

    // The build's development key, which signs the simulator's update cards;
    // its public half is what the prepared root trusts.
    static QByteArray developmentSigningKey();
    static QString simulatorFolder();
    static QString defaultCardFolder();
    static QString busLogPath();
    static QString controlSocketPath();
    // Where the stand-in for "date" records every time it is asked to set.
    static QString dateRecordPath();

private:
    static bool writeMountTable(bool withCard);
    static QString cardMountPoint();
};
