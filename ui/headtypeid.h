#pragma once

#include <QMetaType>

// Kind of detector head on the grip, decided by the home screen from the
// master's system information. Type 1 is the 900 MHz head. The fixed
// underlying type keeps other codes representable: the slots ignore them.
enum eHeadTypeId : int {
    eHeadType0 = 0,
    eHeadType900MHz = 1,
    eHeadType2 = 2,
    eHeadType3 = 3,
};
typedef eHeadTypeId eHeadTypeIdT;

Q_DECLARE_METATYPE(eHeadTypeIdT)
