#pragma once

#include "vantorbusmsg.h"

#include <QDialog>
#include <QMutex>

#include <memory>

#include <sys/types.h>

class SDCardUpdate;

namespace Ui {
class TscSDCardUpdateDialog;
}

// Leads the user through a software update from the SD card: consent, the
// versions, every step of the update engine with its progress, errors, and
// the restart of the head and the keypad controller at the end. It shows
// pages and passes on the user's choices and the bus's frames; the engine
// runs the protocol and decides.
class TscSDCardUpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TscSDCardUpdateDialog(QWidget* parent = nullptr);
    ~TscSDCardUpdateDialog() override;

signals:
    void checkSD();
    void EepromEraseComplete();
    void EepromWriteComplete(u_int32_t sum);
    void BbmPushComplete();
    void LedPushComplete();
    void ProcessCancel();

public slots:
    void UpdateErrorNotice(QString report);
    void RebootingHead();
    void PushingBBM();
    void PushingLED();
    void DisplayVersion(QString current, QString update);
    void ErrorHandler(int code);
    void CreateFS();
    void SquashUpdate();
    void DisplayErase(QString name);
    void DisplayWrite(QString name);
    void onNewRawMsg(const VantorBusMsg& msg);
    void DisplayComplete();
    void on_cancelButton_clicked();
    void on_okButton_clicked();
    void updateProgress(int progress);

private:
    // What the OK button does next.
    enum Stage { ConsentAsked = 0, VersionsShown = 1, ErrorShown = 2, UpdateComplete = 3 };

    void connectWorker();
    void showPage(const QString& text, bool cancelShown, bool okShown);
    void showError(const QString& text);
    void advanceProgress();

    std::unique_ptr<Ui::TscSDCardUpdateDialog> ui;
    SDCardUpdate* m_worker;
    Stage m_stage = ConsentAsked;
    int m_progress = 0;
    QMutex m_progressLock;
};
