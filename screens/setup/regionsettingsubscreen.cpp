/*
 * Builds the region pages into the stack of its designer form. setupUi must run first, because the
 * stack only exists after it.
 */
#include "regionsettingsubscreen.h"

#include "ui_regionsettingsubscreen.h"

RegionSettingSubscreen::RegionSettingSubscreen(QWidget* parent)
    : RegionListSubscreen(parent)
    , m_ui(std::make_unique<Ui::RegionSettingSubscreen>())
{
    m_ui->setupUi(this);
    AddRegionsToStack();
}

RegionSettingSubscreen::~RegionSettingSubscreen() = default;

void RegionSettingSubscreen::AddRegionsToStack()
{
    addRegionPages(m_ui->stackedWidget);
}
