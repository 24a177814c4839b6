#pragma once

#include <QObject>

// Relays the volume-bar notifications between the measurement screens and the
// status bar, so that neither needs to know the other.
class MiddleMan : public QObject
{
    Q_OBJECT
public:
    static MiddleMan* Get();

signals:
    void volumeBarDone();
    void volumeBarStart();

public slots:
    void passIconBarStatus();
    void passVolumeBarStart();

private:
    MiddleMan() = default;
};
