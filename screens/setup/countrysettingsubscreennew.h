/*
 * Declares a region screen that owns its generated form through a unique_ptr; the destructor is
 * defined in the .cpp, where the form class is complete.
 */
#pragma once

#include "regionlistsubscreen.h"

#include <memory>

namespace Ui {
class CountrySettingSubscreenNew;
}

// Region selection for head type 2.
class CountrySettingSubscreenNew : public RegionListSubscreen
{
    Q_OBJECT
public:
    explicit CountrySettingSubscreenNew(QWidget* parent);
    ~CountrySettingSubscreenNew() override;

private:
    void AddCountriesToStack();

    std::unique_ptr<Ui::CountrySettingSubscreenNew> m_ui;
};
