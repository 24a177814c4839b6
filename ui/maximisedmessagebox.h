#pragma once

#include <QMessageBox>

// A message box that fills the screen. Qt 5 fixes a message box's size to its
// contents whenever it is shown or laid out again, so a box merely put in the
// maximised state stays small; this one lets go of that size each time and
// takes the screen's whole available area. Run it with exec().
class MaximisedMessageBox : public QMessageBox
{
public:
    MaximisedMessageBox(
        Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void letGoOfSize();
    void fillScreen();
};
