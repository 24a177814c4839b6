/*
 * Ties the three band charts to the bus and to the user's chosen frequency. A chosen frequency
 * from any chart, a step or an auto-scan result goes through updateFreqText2, which clamps it to
 * the TX1 range, stores it, sets it on every chart and recomputes the label and marker bin. Band
 * buttons send the master the matching scan mode. Auto scan sets a flag that do_AutoScan_complete
 * consumes to pick a bin from all three bands' bars, then returns to TX1 scan. Zone replies for
 * the selected region switch the screen between a free and a fixed frequency.
 */
#include "frequencyhistogram.h"
#include "ui_frequencyhistogram.h"

#include "getzonemsg.h"
#include "getzonemsgresp.h"
#include "regionusersetting.h"
#include "setoperatingmodemsg.h"
#include "usersettingsservice.h"
#include "vantorbus.h"

#include <QHBoxLayout>

namespace {
// Base is in megahertz per bin; from 1000 on, labels switch to gigahertz.
constexpr quint16 kGigahertzBase = 1000;
// Signed 64-bit, so products with m_base are signed and the hertz values mixed with them are
// widened to 64 bits.
constexpr qint64 kHzPerBin = FreqScanModel::kHzPerBin;

bool isSelectedRegion(const VantorBusMsg& msg)
{
    return RegionUserSetting().IsSelected(msg.GetSubType());
}
} // namespace

FrequencyHistogram::FrequencyHistogram(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::FrequencyHistogram)
{
    m_ui->setupUi(this);
    m_ui->lblCElocked->hide();
    m_tx1Chart = addChart(m_ui->Plot1stWidget, QColor(0, 159, 0), FreqScan::Tx1Harmonic);
    m_rx2Chart = addChart(m_ui->Plot2ndWidget, QColor(255, 0, 0), FreqScan::Rx2Harmonic);
    m_rx3Chart = addChart(m_ui->Plot3rdWidget, QColor(255, 255, 0), FreqScan::Rx3Harmonic);

    connect(VantorBus::Get(), &VantorBus::newMsg, this, &FrequencyHistogram::onNewRawMsg);
    for (FreqScan* chart : {m_tx1Chart, m_rx2Chart, m_rx3Chart})
        connectChart(chart);
}

FrequencyHistogram::~FrequencyHistogram()
{
    delete m_ui;
}

QString FrequencyHistogram::rangeLabelText(int megahertz, quint16 base)
{
    // Example: base 2400 with 2400 MHz gives "2.400"; base 840 with 840 MHz gives "840.0".
    if (base >= kGigahertzBase)
        return QString::number(megahertz / 1000.0, 'F', 3);
    return QString::number(megahertz, 'F', 1);
}

QString FrequencyHistogram::frequencyLabelText(quint32 hertz, quint16 base)
{
    // Example: 915000000 Hz with base 840 gives "915.00 MHz".
    if (base < kGigahertzBase)
        return QString::number(static_cast<float>(hertz) / 1.0e6f, 'F', 2) + QStringLiteral(" MHz");
    return QString::number(static_cast<float>(hertz) / 1.0e9f, 'F', 3) + QStringLiteral(" GHz");
}

void FrequencyHistogram::onNewRawMsg(const VantorBusMsg& msg)
{
    if (msg.GetMsgType() != MsgGetZoneResp || !isSelectedRegion(msg))
        return;
    const GetZoneMsgResp zone(msg);
    // Equal lowest and highest frequencies mean the zone allows only one, so the value and
    // auto-scan controls give way to the locked label.
    const bool locked = zone.lowestFrequency() == zone.highestFrequency();
    m_ui->lblFreqVal->setVisible(!locked);
    m_ui->btnAutoScan->setVisible(!locked);
    m_ui->lblCElocked->setVisible(locked);
}

void FrequencyHistogram::on_btnHome_clicked()
{
    // m_freqMode is manual after TX1 mode or a step, and auto after an auto scan started here.
    m_freqModeSetting.Set(static_cast<eFreqMode>(m_freqMode));
    doSearchMode();
    // The store follows the master's answer to leaving the scan; should that
    // answer be lost, this one heals it.
    UserSettingsService::Get()->Refresh();
    m_autoScanRequested = false;
    emit homeSelected();
}

void FrequencyHistogram::on_btnRx3_clicked()
{
    doRX3ScanMode();
}

void FrequencyHistogram::on_btnRx2_clicked()
{
    doRX2ScanMode();
}

void FrequencyHistogram::on_btnTx1_clicked()
{
    doTX1ScanMode();
}

void FrequencyHistogram::updateFreqText2(quint32 hertz)
{
    // 0 is a frequency not known yet: nothing to show, store or send.
    if (hertz == 0)
        return;
    const FreqScanModel& tx1 = m_tx1Chart->model();
    // Example: with a range of 840000000 to 2472000000, 2500000000 is stored as 2472000000.
    const quint32 frequency = qBound(tx1.startFrequency(), hertz, tx1.endFrequency());
    m_freqValueSetting.Set(frequency);
    // Every chart stands on it, so that none brings back an older one.
    for (FreqScan* chart : {m_tx1Chart, m_rx2Chart, m_rx3Chart})
        chart->setCurrentFrequency(frequency);
    showFrequency(frequency);
}

void FrequencyHistogram::showFrequency(quint32 hertz)
{
    const FreqScanModel& tx1 = m_tx1Chart->model();
    m_ui->lblFreqVal->setText(frequencyLabelText(hertz, m_base));
    // Signed, so that a frequency below the first bin lands on the start.
    const qint64 bin = (hertz - m_base * kHzPerBin) / kHzPerBin;
    // Example: base 840 and 915000000 Hz give bin 75, then kept within TX1's start and end
    // indices.
    m_markerIndex = static_cast<int>(qBound<qint64>(tx1.startIndex(), bin, tx1.endIndex()));
}

void FrequencyHistogram::on_btnRight_clicked()
{
    stepFrequency(m_tx1Chart->model().step());
}

void FrequencyHistogram::on_btnLeft_clicked()
{
    // Widened before negating, so the step does not wrap as an unsigned value.
    stepFrequency(-static_cast<qint64>(m_tx1Chart->model().step()));
}

void FrequencyHistogram::do_AutoScan_complete()
{
    // Only a scan started by this screen's button counts; the mode switches clear the flag.
    if (!m_autoScanRequested)
        return;
    const int bin = FreqScanModel::autoScanWinner(
        {m_tx1Chart->model().bars(), m_rx2Chart->model().bars(), m_rx3Chart->model().bars()}, m_binCount);
    // Example: base 840 and winning bin 12 give 852000000 Hz.
    updateFreqText2(static_cast<quint32>((m_base + bin) * kHzPerBin));
    emit autoMarkerPosition(bin);
    doTX1ScanMode();
}

void FrequencyHistogram::initializeFrequencyValue()
{
    m_freqMode = m_freqModeSetting.Get();
    doTX1ScanMode();
}

void FrequencyHistogram::on_btnAutoScan_clicked()
{
    m_autoScanRequested = true;
    doAutoScanMode();
}

void FrequencyHistogram::manualChangeDetected(int)
{
    m_freqMode = FreqModeManual;
}

void FrequencyHistogram::setHeadType(eHeadTypeIdT headType)
{
    // Head types outside 0..3 are ignored; the others ask for the zone, and onNewRawMsg takes the
    // reply.
    if (headType < eHeadType0 || headType > eHeadType3)
        return;
    VantorBus::Get()->sendMsg(GetZoneMsg(static_cast<quint8>(RegionUserSetting().Get())));
}

void FrequencyHistogram::setNewFreqRange(quint16 base, quint8 binCount)
{
    // A repeat of the current range changes nothing.
    if (base == m_base && binCount == m_binCount)
        return;
    m_base = base;
    m_binCount = binCount;
    showRangeLabels(1);
    // The chosen frequency stays; its text and bin follow the new range.
    if (const quint32 hertz = m_tx1Chart->model().currentFrequency())
        showFrequency(hertz);
}

FreqScan* FrequencyHistogram::addChart(QWidget* host, const QColor& colour, FreqScan::HarmonicData harmonic)
{
    auto* chart = new FreqScan(colour, harmonic, host);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    return chart;
}

void FrequencyHistogram::connectChart(FreqScan* chart)
{
    // Needs all three chart pointers set, so it runs only after every addChart; a chart's marker
    // moves reach its two siblings, never itself.
    for (FreqScan* sibling : {m_tx1Chart, m_rx2Chart, m_rx3Chart}) {
        if (sibling != chart)
            connect(chart, &FreqScan::setMarkerPosition, sibling, &FreqScan::moveMarkerPosition);
    }
    connect(chart, &FreqScan::setFreqValue, this, &FrequencyHistogram::updateFreqText2);
    connect(chart, &FreqScan::setMarkerPosition, this, &FrequencyHistogram::manualChangeDetected);
    // The system data that completes a scan still carries the frequency from
    // before it: the winner is taken once every chart has handled that message.
    connect(chart, &FreqScan::finishAutoScan, this, &FrequencyHistogram::do_AutoScan_complete, Qt::QueuedConnection);
    connect(chart, &FreqScan::newFreqRange, this, &FrequencyHistogram::setNewFreqRange);
    // Every chart follows the bin this screen announces.
    connect(this, &FrequencyHistogram::autoMarkerPosition, chart, &FreqScan::moveMarkerPosition);
}

void FrequencyHistogram::doTX1ScanMode()
{
    // Re-applies the current frequency, so that the label, the store and the marker bin match it
    // before the master switches.
    updateFreqText2(m_tx1Chart->model().currentFrequency());
    checkBandButtons(true, false, false);
    showRangeLabels(1);
    m_freqMode = FreqModeManual;
    // Moves every chart's marker to the bin showFrequency just computed.
    emit autoMarkerPosition(m_markerIndex);
    m_autoScanRequested = false;
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterTx1Scan));
}

void FrequencyHistogram::doRX2ScanMode()
{
    checkBandButtons(false, true, false);
    showRangeLabels(2);
    m_autoScanRequested = false;
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterRx2Scan));
}

void FrequencyHistogram::doRX3ScanMode()
{
    checkBandButtons(false, false, true);
    showRangeLabels(3);
    m_autoScanRequested = false;
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterRx3Scan));
}

void FrequencyHistogram::doAutoScanMode()
{
    checkBandButtons(true, true, true);
    showRangeLabels(1);
    m_freqMode = FreqModeAuto;
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterAutoScan));
}

void FrequencyHistogram::doSearchMode()
{
    VantorBus::Get()->sendMsg(SetOperatingModeMsg(MasterSearch));
}

void FrequencyHistogram::checkBandButtons(bool tx1, bool rx2, bool rx3)
{
    m_ui->btnTx1->setChecked(tx1);
    m_ui->btnRx2->setChecked(rx2);
    m_ui->btnRx3->setChecked(rx3);
}

void FrequencyHistogram::showRangeLabels(int multiplier)
{
    m_ui->lblStartFreq->setText(rangeLabelText(m_base * multiplier, m_base));
    // Example: base 840 and 69 bins give "840.0" to "908.0"; with multiplier 2 the labels read
    // "1680.0" to "1816.0".
    m_ui->lblStopFreq->setText(rangeLabelText((m_base + m_binCount - 1) * multiplier, m_base));
}

void FrequencyHistogram::stepFrequency(qint64 delta)
{
    const FreqScanModel& tx1 = m_tx1Chart->model();
    // No range yet: no bin to step to.
    if (tx1.binCount() == 0)
        return;
    const qint64 current = tx1.currentFrequency();
    const qint64 target = current + delta;
    // A step that would leave the range keeps the current frequency, yet still counts as manual
    // and re-announces the marker.
    const bool withinRange = delta < 0 ? target >= tx1.startFrequency() : target <= tx1.endFrequency();
    m_freqMode = FreqModeManual;
    updateFreqText2(static_cast<quint32>(withinRange ? target : current));
    emit autoMarkerPosition(m_markerIndex);
}
