#pragma once

#include "setupsubscreenid.h"

#include <QMap>
#include <QSignalTransition>

// Leaves the setup pages for a sub-screen only when one is registered under
// the selected id: a button whose sub-screen does not exist yet (the region
// before the head has reported) leaves the page as it is.
class SubScreenTransition : public QSignalTransition
{
public:
    template <typename Page>
    SubScreenTransition(const Page* page, const QMap<SetupSubScreenT, int>& subScreens, QState* sourceState)
        : QSignalTransition(page, &Page::SubSelected, sourceState)
        , m_subScreens(subScreens)
    { }

protected:
    bool eventTest(QEvent* event) override;

private:
    const QMap<SetupSubScreenT, int>& m_subScreens;
};
