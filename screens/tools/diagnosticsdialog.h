#pragma once

#include "vantorbusmsg.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QTimer>

namespace Ui {
class DiagnosticsDialog;
}

// Self-test of the bus partners and the storage: asks each partner for an
// answer, writes a file to the settings partition and the SD card, and lists
// what passed; five seconds after the last result it reports what did not.
class DiagnosticsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DiagnosticsDialog(QWidget* parent = nullptr);
    ~DiagnosticsDialog() override;

    // Writes, reads back and removes a small file; true if it came back intact.
    static bool TestFile(const QString& path);

public slots:
    void Timeout();
    void RxVantorBusMsg(const VantorBusMsg& msg);

private:
    void CheckAllTestsComplete();
    void PrintTestStatus(const QString& name);
    void IndicateTestPassFail(const QString& name, bool passed);
    void TestExternalSdCard();
    void TestInternalNvm();
    void appendLine(const QString& line);

    Ui::DiagnosticsDialog* m_ui;
    QTimer m_timeoutTimer;
    QMap<QString, bool> m_testResults;
    bool m_completed = false;
};
