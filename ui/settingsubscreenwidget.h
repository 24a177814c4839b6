#pragma once

#include <QWidget>

// Base of the setup pages and setting sub-screens: re-reads the settings
// store every time it is shown, so nothing is cached between showings.
class SettingSubscreenWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void RefreshUi() = 0;

protected:
    void showEvent(QShowEvent* event) override;
};
