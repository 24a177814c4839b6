#pragma once

#include "vantorbusmsgtype.h"

#include <QtGlobal>

// Looks the commands of the detector bus up in its one vocabulary
// (VANTOR_BUS_VOCABULARY): what the link does with them and how frames are
// named in logs and tests.
class VantorBusVocabulary
{
public:
    struct Word
    {
        int command;
        const char* name;
        unsigned senders;
        VantorBusDelivery delivery;
        const char* sentClass;
        const char* receivedClass;
    };

    // The row of a command; nullptr for a code the bus does not know.
    static const Word* find(int command);
    static VantorBusDelivery deliveryOf(int command);
    static bool isSentBy(const Word& word, quint8 node);
    // The catalogue class of a frame between the touch screen and another
    // node; nullptr where there is none (an unknown code, or a node that does
    // not send this code to the touch screen).
    static const char* className(int command, quint8 source, quint8 destination);
};
