#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class KeypadDialog;
}

// The instrument's eight keys on the touch screen, run modally from the tools.
class KeypadDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeypadDialog(QWidget* parent = nullptr);
    ~KeypadDialog() override;

private:
    std::unique_ptr<Ui::KeypadDialog> m_ui;
};
