#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Keypad;
}

// A page with the instrument's keys plus home, menu and mute buttons. Ten
// presses of the mute button reveal the menu key.
class Keypad : public QWidget
{
    Q_OBJECT
public:
    explicit Keypad(QWidget* parent = nullptr);
    ~Keypad() override;

signals:
    void homeSelected();
    void setupSelected();

private slots:
    void on_btnHome_clicked();
    void on_btnHeadlight_clicked();
    void on_btnMenu_clicked();
    void UpdateSettingsIcons();

private:
    void leave();
    void hideMenuKey();

    std::unique_ptr<Ui::Keypad> m_ui;
    int m_pressCount = 0;
};
