#pragma once

#include <QWidget>

namespace Ui {
class ToolsSubscreen;
}

// The service functions of the setup screens: touch calibration, factory
// reset, colour bars, diagnostics and the keypad screen.
class ToolsSubscreen : public QWidget
{
    Q_OBJECT
public:
    explicit ToolsSubscreen(QWidget* parent);
    ~ToolsSubscreen() override;

private slots:
    void on_tsCalibrationButton_clicked();
    void on_factoryResetButton_clicked();
    void on_diagButton_clicked();
    void on_colorBarsButton_clicked();
    void on_pushButton_clicked();

private:
    Ui::ToolsSubscreen* m_ui;
};
