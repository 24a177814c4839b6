/*
 * Runs the base showEvent, then the subclass's RefreshUi on each showing.
 */
#include "settingsubscreenwidget.h"

void SettingSubscreenWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshUi();
}
