#pragma once

#include <QPushButton>

// The push button of every form: vibrates as the finger touches it. Held with
// auto-repeat on, it may vibrate on every n-th repeat only.
class HapticPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(quint8 vibrateMsec READ vibrateMsec WRITE setVibrateMsec DESIGNABLE true)
public:
    explicit HapticPushButton(QWidget* parent = nullptr);
    HapticPushButton(const QString& text, QWidget* parent = nullptr);
    HapticPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

    quint8 vibrateMsec() const { return m_vibrateMsec; }
    void setVibrateMsec(quint8 msec) { m_vibrateMsec = msec; }
    // 0: vibrate on every press signal.
    void setVibrateModuloWhenAutoRepeat(unsigned int modulo);

public slots:
    void ConnectWithBaseSignal();
    void VibrateOnClick();
    void ResetModuloCount();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initialise();

    quint8 m_vibrateMsec = 50;
    unsigned int m_moduloWhenAutoRepeat = 0;
    unsigned int m_pressCount = 0;
};
