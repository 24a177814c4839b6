/*
 * Declares the second page as a plain QWidget rather than a settings sub-screen, so it has no
 * refresh step. It owns its designer form through m_ui and reports clicks through SubSelected.
 */
#pragma once

#include "setupsubscreenid.h"

#include <QWidget>

#include <memory>

namespace Ui {
class Page2SetupSubscreen;
}

// Second setup page: chart, headlight, vibration, tone and power-saving settings.
class Page2SetupSubscreen : public QWidget
{
    Q_OBJECT
public:
    explicit Page2SetupSubscreen(QWidget* parent);
    ~Page2SetupSubscreen() override;

signals:
    void SubSelected(SetupSubScreenT whichSub);

private slots:
    void on_chartTimeButton_clicked();
    void on_headlightButton_clicked();
    void on_hapticButton_clicked();
    void on_toneStyleButton_clicked();
    void on_standbyTimeButton_clicked();
    void on_autoPowerOffButton_clicked();

private:
    std::unique_ptr<Ui::Page2SetupSubscreen> m_ui;
};
