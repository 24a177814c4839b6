/*
 * Builds a region screen from its designer form, then lets RegionListSubscreen fill the form's
 * stacked widget with region pages; setupUi must run first so that widget exists.
 */
#include "countrysettingsubscreen.h"

#include "ui_countrysettingsubscreen.h"

CountrySettingSubscreen::CountrySettingSubscreen(QWidget* parent)
    : RegionListSubscreen(parent)
    , m_ui(std::make_unique<Ui::CountrySettingSubscreen>())
{
    m_ui->setupUi(this);
    AddCountriesToStack();
}

CountrySettingSubscreen::~CountrySettingSubscreen() = default;

void CountrySettingSubscreen::AddCountriesToStack()
{
    addRegionPages(m_ui->stackedWidget);
}
