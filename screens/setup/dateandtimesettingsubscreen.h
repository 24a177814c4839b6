#pragma once

#include "settingsubscreenwidget.h"

#include <QDateTime>

#include <memory>

namespace Ui {
class DateAndTimeSettingSubscreen;
}

// Sets the date and the time of day. Every change sets the clocks at once;
// hours and minutes wrap on their own without carrying into each other.
class DateAndTimeSettingSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    explicit DateAndTimeSettingSubscreen(QWidget* parent);
    ~DateAndTimeSettingSubscreen() override;

    void RefreshUi() override;
    void RefreshUi(const QDateTime& dateTime);
    void CommonSetAndRefresh(const QDateTime& dateTime);

    // The time the buttons set, from the time `now`: seconds are cleared.
    static QDateTime hourIncremented(const QDateTime& now);
    static QDateTime hourDecremented(const QDateTime& now);
    static QDateTime minuteIncremented(const QDateTime& now);
    static QDateTime minuteDecremented(const QDateTime& now);

private slots:
    void on_hourIncrementButton_clicked();
    void on_hourDecrementButton_clicked();
    void on_minuteIncrement_clicked();
    void on_minuteDecrement_clicked();
    void on_calendarWidget_clicked(const QDate& date);

private:
    static QDateTime withTime(const QDateTime& now, int hour, int minute);

    std::unique_ptr<Ui::DateAndTimeSettingSubscreen> m_ui;
};
