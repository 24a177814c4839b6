#pragma once

#include "updateworld.h"

#include <QList>
#include <QStringList>

#include <memory>

class TscSDCardUpdateDialog;

// The update world with the update dialog as the user sees it: its pages and
// its progress values.
class UpdateFixture : public UpdateWorld
{
public:
    explicit UpdateFixture(const SimConfig& config = SimConfig());
    ~UpdateFixture();

    // Signs the card, then opens the dialog.
    TscSDCardUpdateDialog* openDialog();
    TscSDCardUpdateDialog* dialog() const { return m_dialog.get(); }
    void clickOk() const;
    void clickCancel() const;
    // OK on the card page; true once the version page is shown.
    bool passCardPage() const;
    bool isOkShown() const;
    bool isCancelShown() const;
    QString page() const;
    QStringList pages() const { return m_pages; }
    QList<int> progressValues() const { return m_progress; }

    static QString versionPage(const QString& current, const QString& update);
    static QString completePage();

private:
    std::unique_ptr<TscSDCardUpdateDialog> m_dialog;
    QStringList m_pages;
    QList<int> m_progress;
};
