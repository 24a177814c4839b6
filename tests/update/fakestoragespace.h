#pragma once

#include <QtGlobal>

// The free space every card reports in these tests (the platform's reading
// is replaced at link time).
namespace FakeStorageSpace {
extern qint64 freeBytes;
}
