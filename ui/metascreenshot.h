#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class MetaScreenShot;
}

// The saved screenshot: the screen grab under the model picture, with the
// mode, frequency, output power and time, so that a picture documents the
// measurement it shows. Never shown; rendered into an image and written to
// the card in a pool thread.
class MetaScreenShot : public QWidget
{
    Q_OBJECT
public:
    explicit MetaScreenShot(QWidget* parent = nullptr);
    ~MetaScreenShot() override;

    // `folder` ends in a slash.
    void Save(const QString& folder);

    static QString modeText(int operatingMode, const QString& audioModeName);
    static QString frequencyText(quint32 hertz);
    static QString outputPowerText(quint8 powerLevel);
    static QString modelPicture(unsigned short adminOptions);
    static QString fileName(const QString& folder, const QDateTime& stamp);

signals:
    void SaveComplete();
    void SaveFailed();

public slots:
    void CheckSaveProgress();

private:
    void fillForm(const QDateTime& stamp);
    QImage renderImage();

    std::unique_ptr<Ui::MetaScreenShot> m_ui;
    QTimer m_pollTimer;
    QFuture<bool> m_saving;
};
