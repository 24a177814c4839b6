/*
 * Fills an offscreen form with the current mode, frequency, output power, model picture, screen
 * grab and time, renders it to an RGB image on the GUI thread, and writes the file in a
 * QtConcurrent pool thread. A 50 ms timer polls the future and turns its bool result into
 * SaveComplete or SaveFailed. The static text helpers take plain values, so they can be used
 * without a form.
 */
#include "metascreenshot.h"

#include "adminoptionssettings.h"
#include "audiomodeusersetting.h"
#include "freqvalueusersetting.h"
#include "operatingmodeusersetting.h"
#include "powerlevelusersetting.h"
#include "rawscreenshot.h"
#include "saveimagetofileandsync.h"
#include "ui_metascreenshot.h"

#include <QLocale>
#include <QtConcurrent>

namespace {
// The end of a save is noticed at most 50 ms late.
constexpr int kPollIntervalMs = 50;
// Level 20 shows as 100%, and level 1 as 5%.
constexpr int kPercentPerPowerLevel = 5;
} // namespace

MetaScreenShot::MetaScreenShot(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::MetaScreenShot>())
{
    m_ui->setupUi(this);
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &MetaScreenShot::CheckSaveProgress);
}

MetaScreenShot::~MetaScreenShot() = default;

QString MetaScreenShot::modeText(int operatingMode, const QString& audioModeName)
{
    switch (operatingMode) {
    case OperatingModeStandby:
        return tr("Standby");
    case OperatingModeAmbient:
        return tr("Ambient");
    case OperatingModeCw:
        return tr("CW");
    case OperatingModeEcho:
        return tr("Echo");
    case OperatingModeSearch:
        return tr("Search: ") + audioModeName;
    default:
        // Left untranslated, unlike the known modes.
        return QStringLiteral("Unknown - Error");
    }
}

QString MetaScreenShot::frequencyText(quint32 hertz)
{
    // Uses US English digit grouping whatever the device locale: 900000 becomes 900,000.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qulonglong>(hertz));
}

QString MetaScreenShot::outputPowerText(quint8 powerLevel)
{
    return QString::number(static_cast<quint8>(powerLevel * kPercentPerPowerLevel)) + QLatin1Char('%');
}

QString MetaScreenShot::modelPicture(unsigned short adminOptions)
{
    if (adminOptions & AdminOptionsSettings::Head900MHz)
        return QStringLiteral(":/:/images/images/nomenclature_900.png");
    return QStringLiteral(":/:/images/images/nomenclature_qz.png");
}

QString MetaScreenShot::fileName(const QString& folder, const QDateTime& stamp)
{
    // The quoted parts are literal; the stamp has second resolution with 24-hour hours, and the
    // extension follows the literal dot.
    return folder + stamp.toString(QStringLiteral("'qvx_'yyyy_MM_dd_hh_mm_ss'.'")) + QStringLiteral("png");
}

void MetaScreenShot::Save(const QString& folder)
{
    const QDateTime stamp = QDateTime::currentDateTime();
    // The same stamp names the file and is printed on the form, so the two agree.
    fillForm(stamp);
    // A later save replaces the one being watched: one notice for the latest.
    m_saving = QtConcurrent::run(SaveImageToFileAndSync, fileName(folder, stamp), renderImage(), QStringLiteral("png"));
    m_pollTimer.start();
}

void MetaScreenShot::fillForm(const QDateTime& stamp)
{
    m_ui->modeLabel->setText(modeText(OperatingModeUserSetting().Get(), AudioModeUserSetting().toString()));
    m_ui->freqLabel->setText(frequencyText(FreqValueUserSetting().Get()));
    m_ui->vantorTitleLabel->setPixmap(QPixmap(modelPicture(AdminOptionsSettings().Get())));
    m_ui->screenShotLabel->setPixmap(RawScreenShot().GetScreenShot());
    m_ui->dateTimeLabel->setText(stamp.toString());
    m_ui->outputPowerLabel->setText(outputPowerText(PowerLevelUserSetting().Get()));
}

QImage MetaScreenShot::renderImage()
{
    // Never shown, so the layout is brought up to date by hand.
    ensurePolished();
    layout()->activate();
    // RGB888 has no alpha channel, so the rendered image is fully opaque.
    QImage image(size(), QImage::Format_RGB888);
    render(&image);
    return image;
}

void MetaScreenShot::CheckSaveProgress()
{
    // Still writing: the timer fires again in 50 ms.
    if (!m_saving.isFinished())
        return;
    m_pollTimer.stop();
    if (m_saving.result())
        emit SaveComplete();
    else
        emit SaveFailed();
}
