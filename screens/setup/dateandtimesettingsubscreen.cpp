/*
 * Sets the system date and time through TimeService from a calendar and hour and minute buttons.
 * Each button starts from the current clock time, not from the labels, and computes the new time
 * with the static helpers. CommonSetAndRefresh then sets that value and shows it.
 */
#include "dateandtimesettingsubscreen.h"

#include "hapticservice.h"
#include "timeservice.h"
#include "ui_dateandtimesettingsubscreen.h"

namespace {
const unsigned char kCalendarVibrateMs = 50;
} // namespace

DateAndTimeSettingSubscreen::DateAndTimeSettingSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(std::make_unique<Ui::DateAndTimeSettingSubscreen>())
{
    m_ui->setupUi(this);
}

DateAndTimeSettingSubscreen::~DateAndTimeSettingSubscreen() = default;

void DateAndTimeSettingSubscreen::RefreshUi()
{
    RefreshUi(QDateTime::currentDateTime());
}

void DateAndTimeSettingSubscreen::RefreshUi(const QDateTime& dateTime)
{
    m_ui->calendarWidget->setSelectedDate(dateTime.date());
    m_ui->hourLabel->setText(dateTime.toString(QStringLiteral("hh")));
    m_ui->minuteLabel->setText(dateTime.toString(QStringLiteral("mm")));
}

// Refreshes from the value just set instead of reading the clock back.
void DateAndTimeSettingSubscreen::CommonSetAndRefresh(const QDateTime& dateTime)
{
    TimeService::Get()->SetDateTime(dateTime);
    RefreshUi(dateTime);
}

// Keeps the date and replaces the time of day, clearing seconds and milliseconds.
QDateTime DateAndTimeSettingSubscreen::withTime(const QDateTime& now, int hour, int minute)
{
    return QDateTime(now.date(), QTime(hour, minute, 0, 0));
}

// 23:59:42 becomes 00:59:00 on the same date: the hour wraps without moving the day.
QDateTime DateAndTimeSettingSubscreen::hourIncremented(const QDateTime& now)
{
    return withTime(now, (now.time().hour() + 1) % 24, now.time().minute());
}

QDateTime DateAndTimeSettingSubscreen::hourDecremented(const QDateTime& now)
{
    const int hour = now.time().hour();
    return withTime(now, hour == 0 ? 23 : hour - 1, now.time().minute());
}

QDateTime DateAndTimeSettingSubscreen::minuteIncremented(const QDateTime& now)
{
    return withTime(now, now.time().hour(), (now.time().minute() + 1) % 60);
}

// At 10:00 the minute goes to 59 and the hour stays 10.
QDateTime DateAndTimeSettingSubscreen::minuteDecremented(const QDateTime& now)
{
    const int minute = now.time().minute();
    return withTime(now, now.time().hour(), minute == 0 ? 59 : minute - 1);
}

void DateAndTimeSettingSubscreen::on_hourIncrementButton_clicked()
{
    CommonSetAndRefresh(hourIncremented(QDateTime::currentDateTime()));
}

void DateAndTimeSettingSubscreen::on_hourDecrementButton_clicked()
{
    CommonSetAndRefresh(hourDecremented(QDateTime::currentDateTime()));
}

void DateAndTimeSettingSubscreen::on_minuteIncrement_clicked()
{
    CommonSetAndRefresh(minuteIncremented(QDateTime::currentDateTime()));
}

void DateAndTimeSettingSubscreen::on_minuteDecrement_clicked()
{
    CommonSetAndRefresh(minuteDecremented(QDateTime::currentDateTime()));
}

// The new date keeps the current time of day; the vibration happens only if haptics are enabled.
void DateAndTimeSettingSubscreen::on_calendarWidget_clicked(const QDate& date)
{
    CommonSetAndRefresh(QDateTime(date, QTime::currentTime()));
    HapticService::Get()->OneShotVibrateIfEnabled(kCalendarVibrateMs);
}
