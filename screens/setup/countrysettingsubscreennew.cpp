/*
 * Builds this region screen from its own designer form, then lets RegionListSubscreen fill the
 * form's stacked widget with region pages; setupUi must run first so that widget exists.
 */
#include "countrysettingsubscreennew.h"

#include "ui_countrysettingsubscreennew.h"

CountrySettingSubscreenNew::CountrySettingSubscreenNew(QWidget* parent)
    : RegionListSubscreen(parent)
    , m_ui(std::make_unique<Ui::CountrySettingSubscreenNew>())
{
    m_ui->setupUi(this);
    AddCountriesToStack();
}

CountrySettingSubscreenNew::~CountrySettingSubscreenNew() = default;

void CountrySettingSubscreenNew::AddCountriesToStack()
{
    addRegionPages(m_ui->stackedWidget);
}
