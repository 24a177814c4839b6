#pragma once

#include "settingsubscreenwidget.h"
#include "slidingstackedwidget.h"

#include <QMap>

// Behaviour shared by the region sub-screens: one page per region of the
// master's list, rebuilt whenever a new list comes, and arrows that step
// through the list, storing each region as it comes. Opened without a list,
// it asks the master for one.
class RegionListSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    void RefreshUi() override;
    // Rebuilds the pages when the master's list no longer matches them.
    void refreshPages();

    // The list index the arrows select from `current` in a list of `count`.
    static int nextListIndex(int current, int count);
    static int previousListIndex(int current, int count);

public slots:
    void on_leftButton_clicked();
    void on_rightButton_clicked();

protected:
    explicit RegionListSubscreen(QWidget* parent);

    void addRegionPages(SlidingStackedWidget* stack);

private:
    static QString pageName(int listIndex);
    bool pagesShowTheList() const;
    void removeRegionPages();
    void selectAndSlide(int listIndex, SlidingStackedWidget::t_direction direction);

    SlidingStackedWidget* m_stack = nullptr;
    // List index to stacked-widget index.
    QMap<int, int> m_pages;
};
