/*
 * Declares a QRadioButton whose vibration length is a designer-editable one-byte property, so it
 * ranges from 0 to 255 and starts at 50.
 */
#pragma once

#include <QRadioButton>

// The radio button of every form: vibrates as the finger touches it.
class HapticRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(quint8 vibrateMsec READ vibrateMsec WRITE setVibrateMsec DESIGNABLE true)
public:
    explicit HapticRadioButton(QWidget* parent = nullptr);
    HapticRadioButton(const QString& text, QWidget* parent = nullptr);

    quint8 vibrateMsec() const { return m_vibrateMsec; }
    void setVibrateMsec(quint8 msec) { m_vibrateMsec = msec; }

public slots:
    // A slot, reached through the zero-delay timer that initialise sets up.
    void ConnectWithBaseSignal();
    void VibrateOnClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initialise();

    quint8 m_vibrateMsec = 50;
};
