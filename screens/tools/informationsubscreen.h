#pragma once

#include "settingsubscreenwidget.h"

namespace Ui {
class InformationSubscreen;
}

// What is inside the instrument: every processor's software version, the
// smart battery's data and how to reach the maker.
class InformationSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    explicit InformationSubscreen(QWidget* parent);
    ~InformationSubscreen() override;

public slots:
    void RefreshUi() override;

private:
    Ui::InformationSubscreen* m_ui;
};
