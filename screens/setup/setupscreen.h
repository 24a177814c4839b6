#pragma once

#include "headtypeid.h"
#include "setupsubscreenid.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class Page1SetupSubScreen;
class Page2SetupSubscreen;
class Page3SetupSubscreen;
class QStateMachine;
class RegionListSubscreen;

namespace Ui {
class SetupScreen;
}

// Where the user changes settings: three pages of buttons, each opening a
// sub-screen, all in one sliding stack. A state machine remembers the last
// page, so that "back" and "home" return to it.
class SetupScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SetupScreen(QWidget* parent);
    ~SetupScreen() override;

signals:
    void homeSelected();

public slots:
    void onSubScreenSelected(SetupSubScreenT whichSub);
    void configureForTopPage();
    void configureForSubPage();
    void HomeSelectedActions();
    void matchCountryScreenToHeadType(eHeadTypeIdT headType);

private:
    void AddSettingSubscreens();
    void CreateStatemachine();
    void addSubScreen(SetupSubScreenT id, QWidget* subScreen);
    void showLeftArrow(const QString& icon);
    RegionListSubscreen* createRegionSubscreen(eHeadTypeIdT headType);
    void retireRegionSubscreen();
    void dropRetiredRegionSubscreen();
    void dropSubScreen(QWidget* subScreen);
    void mapRegionSubscreen();

    std::unique_ptr<Ui::SetupScreen> m_ui;
    Page1SetupSubScreen* m_page1;
    Page2SetupSubscreen* m_page2;
    Page3SetupSubscreen* m_page3;
    QStateMachine* m_stateMachine;
    // Sub-screen id to its index in the stack.
    QMap<SetupSubScreenT, int> m_subScreens;
    // One region sub-screen, for the head type last reported.
    RegionListSubscreen* m_regionSubscreen = nullptr;
    eHeadTypeIdT m_regionHeadType = eHeadType0;
    // The one a new head type replaced while it was shown: it goes once left.
    QPointer<RegionListSubscreen> m_retiredRegionSubscreen;
};
