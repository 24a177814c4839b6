/*
 * A lazily created single instance whose two slots re-emit as volumeBarDone and volumeBarStart.
 */
#include "middleman.h"

namespace {
MiddleMan* m_pMiddleMan = nullptr;
} // namespace

MiddleMan* MiddleMan::Get()
{
    if (!m_pMiddleMan)
        m_pMiddleMan = new MiddleMan;
    return m_pMiddleMan;
}

void MiddleMan::passIconBarStatus()
{
    emit volumeBarDone();
}

void MiddleMan::passVolumeBarStart()
{
    emit volumeBarStart();
}
