#pragma once

#include "simscenario.h"

#include <QString>

// What kind of instrument the simulator plays and how it starts.
struct SimConfig
{
    // The 900 MHz head model instead of the 2.4 GHz one.
    bool band900 = false;
    // Type codes in the status texts of the head and the keypad controller;
    // the update picks its images by them.
    QString headTypeCode = QStringLiteral("01");
    QString keypadTypeCode = QStringLiteral("01");
    SimScenario::Target target = SimScenario::Walk;
    quint32 seed = 1;
    // How long the master takes to pass an image on to the battery board or
    // the head display.
    int flashPushDelayMs = 3000;
    // Detection results a second while the master searches.
    int resultsPerSecond = 25;
    // The head's and the keypad controller's flash, of the order of real NOR
    // flash: erasing one 64 KiB block, programming one 256-byte record.
    int eraseMsPerBlock = 200;
    int recordProgramUs = 250;
    // Records a flash node holds while it programs; more are lost. Four keep
    // up with the line at 921,600 baud, where a record comes every 2.9 ms.
    int flashBufferRecords = 4;
    // The receive buffer of the touch screen's UART: bytes that come while
    // this much waits unread are lost (at most 4095 on a pseudo-terminal).
    int uartBufferBytes = 4096;
    // How long a node is gone after a reset request.
    int rebootMs = 2000;
};
