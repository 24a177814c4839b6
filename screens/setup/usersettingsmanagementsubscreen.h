#pragma once

#include "settingsubscreenwidget.h"

#include <map>
#include <memory>

class QPixmap;

namespace Ui {
class UserSettingsManagementSubscreen;
}

// Steps through the settings profiles that exist, recalls one, or saves the
// current settings into a profile chosen in a dialog.
class UserSettingsManagementSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    enum eLocation { InternalLocation = 0, SdCardLocation = 1 };

    // Where a profile lives: the internal one (number 0) or SD-card profile 1 to 6.
    struct LocationSuT
    {
        int kind;
        int number;
    };

    explicit UserSettingsManagementSubscreen(QWidget* parent);
    ~UserSettingsManagementSubscreen() override;

    void RefreshUi() override;
    void InsertLabel(const QString& text, QPixmap* pixmap, LocationSuT location);

public slots:
    void sdCardChange();

private slots:
    void on_leftButton_clicked();
    void on_rightButton_clicked();
    void on_selectButton_clicked();
    void on_saveButton_clicked();

private:
    void removeSdCardPages();
    // Empty when the profile was written, otherwise why not.
    QString saveProfile(bool internal, int sdCardProfile);
    void showSaveComplete();
    void showSaveFailure(const QString& reason);

    std::unique_ptr<Ui::UserSettingsManagementSubscreen> m_ui;
    // Stacked-widget index of a profile page to the profile it shows.
    std::map<int, LocationSuT> m_locations;
};
