#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SaveUserSettingsDialog;
}

// Asks where the current settings go: the internal profile or one of the
// six SD-card profiles (offered only while a card is ready).
class SaveUserSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaveUserSettingsDialog(QWidget* parent);
    ~SaveUserSettingsDialog() override;

    bool IsInternalSelected() const { return m_internalSelected; }
    // 1 to 6, or -1 while the internal profile is chosen.
    int GetSdCardProfileNumber() const { return m_sdCardProfile; }

    void UpdateButtonStatus();

public slots:
    void onSdCardStatusChange();

private slots:
    void on_internalButton_clicked();
    void on_sdCard1Button_clicked();
    void on_sdCard2Button_clicked();
    void on_sdCard3Button_clicked();
    void on_sdCard4Button_clicked();
    void on_sdCard5Button_clicked();
    void on_sdCard6Button_clicked();

private:
    void selectSdCardProfile(int number);
    void setBackground();

    bool m_internalSelected = true;
    int m_sdCardProfile = -1;
    std::unique_ptr<Ui::SaveUserSettingsDialog> m_ui;
};
