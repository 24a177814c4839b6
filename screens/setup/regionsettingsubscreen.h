/*
 * Declares a RegionListSubscreen whose pages live in the stacked widget of its own designer form,
 * owned through m_ui.
 */
#pragma once

#include "regionlistsubscreen.h"

#include <memory>

namespace Ui {
class RegionSettingSubscreen;
}

// Region selection for the 900 MHz head (head type 1).
class RegionSettingSubscreen : public RegionListSubscreen
{
    Q_OBJECT
public:
    explicit RegionSettingSubscreen(QWidget* parent);
    ~RegionSettingSubscreen() override;

public slots:
    void AddRegionsToStack();

private:
    std::unique_ptr<Ui::RegionSettingSubscreen> m_ui;
};
