/*
 * Fills form labels with each processor's software version and the smart battery's identification.
 * The constructor sets the TSC version once and ties RefreshUi to the battery monitor. From then
 * on, every charge or mains change rewrites all the other labels from VersionInfo and
 * BatteryStatusMonitor.
 */
#include "informationsubscreen.h"
#include "ui_informationsubscreen.h"

#include "batterystatusmonitor.h"
#include "versioninfo.h"

InformationSubscreen::InformationSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_ui(new Ui::InformationSubscreen)
{
    m_ui->setupUi(this);
    // What the nodes send (version texts, the battery's names) is shown as it
    // came, never interpreted as rich text.
    for (QLabel* label : {m_ui->swVerMstLabel, m_ui->swVerBbmLabel, m_ui->swVerHdcLabel, m_ui->swVerRadLabel,
             m_ui->swVerHeadLabel, m_ui->swVerKccLabel, m_ui->batChemType, m_ui->batMfgModel, m_ui->batMfgName})
        label->setTextFormat(Qt::PlainText);
    // Set only here. The other version labels keep their form text until the first RefreshUi.
    m_ui->swVerTscLabel->setText(VersionInfo::Get()->tscVersion());
    // StatusChanged fires only when the charge or the mains flag changes, so a refresh also
    // follows every such change.
    connect(BatteryStatusMonitor::Get(), &BatteryStatusMonitor::StatusChanged, this, &InformationSubscreen::RefreshUi);
}

InformationSubscreen::~InformationSubscreen()
{
    // m_ui is a raw pointer owned by this widget since the constructor allocated it.
    delete m_ui;
}

void InformationSubscreen::RefreshUi()
{
    const VersionInfo* versions = VersionInfo::Get();
    m_ui->swVerMstLabel->setText(versions->masterVersion());
    m_ui->swVerBbmLabel->setText(versions->batteryBoardVersion());
    m_ui->swVerHdcLabel->setText(versions->headDisplayVersion());
    m_ui->swVerRadLabel->setText(versions->radioVersion());
    m_ui->swVerHeadLabel->setText(versions->headControllerVersion());
    m_ui->swVerKccLabel->setText(versions->keypadVersion());

    BatteryStatusMonitor* battery = BatteryStatusMonitor::Get();
    // Every refresh that still finds chemistry empty starts the register chain again from its
    // first register.
    m_ui->batChemType->setText(QStringLiteral("Chem: ") + battery->chemistry());
    // An empty chemistry means the register chain never finished: run it again.
    if (battery->chemistry().isEmpty())
        battery->InitiateSmartBatteryRegisterInfoGather();
    m_ui->batCycleCount->setText(QStringLiteral("Cycle Cnt: %1").arg(battery->cycleCount()));
    m_ui->batMfgDate->setText(battery->MfgDateString());
    m_ui->batMfgModel->setText(battery->deviceName());
    m_ui->batMfgName->setText(battery->manufacturerName());
    // The serial number arrives as decimal text of the register word, so a word of 0x1234 shows as
    // "SN: 4660".
    m_ui->batMfgSN->setText(QStringLiteral("SN: ") + battery->serialNumber());
    // Hexadecimal in lower case with no prefix or padding, so a raw status of 0x00C0 shows as
    // "Sts: c0".
    m_ui->batRawStatus->setText(QStringLiteral("Sts: %1").arg(battery->MfgRawStatus(), 0, 16));
    m_ui->batCharge->setText(QStringLiteral("Charge: %1%").arg(battery->GetBatteryPercent()));
}
