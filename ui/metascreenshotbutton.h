#pragma once

#include "hapticpushbutton.h"

#include <QPalette>
#include <QTimer>

#include <memory>

class MetaScreenShot;

// The camera button of the status bar: saves a screenshot with the
// measurement data to the SD card, flashing blue as it starts.
class MetaScreenShotButton : public HapticPushButton
{
    Q_OBJECT
public:
    explicit MetaScreenShotButton(QWidget* parent = nullptr);
    MetaScreenShotButton(const QString& text, QWidget* parent = nullptr);
    MetaScreenShotButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    ~MetaScreenShotButton() override;

signals:
    void ScreenShotComplete();
    // The file could not be written (card full or pulled, write error).
    void ScreenShotFailed();

public slots:
    void ConnectWithBaseSignal();
    void TakeMetaScreenShot();
    void RevertColorToNormal();

private:
    void initialise();
    void askForCard();

    QTimer m_revertTimer;
    QPalette m_normalPalette;
    std::unique_ptr<MetaScreenShot> m_metaScreenShot;
};
