/*
 * Declares a region screen that owns its generated form through a unique_ptr; the destructor is
 * defined in the .cpp, where the form class is complete.
 */
#pragma once

#include "regionlistsubscreen.h"

#include <memory>

namespace Ui {
class CountrySettingSubscreen;
}

// Region selection for head types 0 and 3.
class CountrySettingSubscreen : public RegionListSubscreen
{
    Q_OBJECT
public:
    explicit CountrySettingSubscreen(QWidget* parent);
    ~CountrySettingSubscreen() override;

private:
    void AddCountriesToStack();

    std::unique_ptr<Ui::CountrySettingSubscreen> m_ui;
};
