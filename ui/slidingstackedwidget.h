/*
 * Declares the sliding page stack: its slide directions, the slots that start slides or set speed,
 * easing, orientation, wrap and default direction, and the state kept from a slide's start until
 * its completion.
 */
#pragma once

#include <QEasingCurve>
#include <QPoint>
#include <QStackedWidget>

class QParallelAnimationGroup;

// A page stack that changes pages by sliding the old page out and the new one
// in beside it, with an eased animation.
class SlidingStackedWidget : public QStackedWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentSlideIndex READ currentIndex WRITE setCurrentSlideIndex)
public:
    // The four explicit values name the direction the pages travel in; Automatic lets the target
    // index choose forward or backward.
    enum t_direction { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3, Automatic = 4 };
    Q_ENUM(t_direction)

    explicit SlidingStackedWidget(QWidget* parent);

    void slideInWgt(QWidget* widget, t_direction direction = Automatic);

signals:
    void animationFinished();

public slots:
    void setSpeed(int speed);
    void setAnimation(QEasingCurve::Type animationtype);
    void setVerticalMode(bool vertical = true);
    void setWrap(bool wrap);
    void slideInNext();
    void slideInPrev();
    void slideInIdx(int idx, SlidingStackedWidget::t_direction direction = Automatic);
    void setCurrentSlideIndex(int idx);
    void setCurrentDefaultDirectionRightToLeft();
    void setCurrentDefaultDirectionLeftToRight();
    void animationDoneSlot();

private:
    void finishRunningSlide();
    t_direction forwardDirection() const;
    t_direction backwardDirection() const;
    QPoint offsetFor(t_direction direction) const;
    void startSlide(QWidget* outgoing, QWidget* incoming, const QPoint& offset);

    // Duration of each page's move in milliseconds, used for both animations of a slide.
    int m_speed = 500;
    // OutBack overshoots slightly past the end before settling.
    QEasingCurve::Type m_animationType = QEasingCurve::OutBack;
    bool m_vertical = false;
    bool m_wrap = false;
    // Indices of the outgoing and incoming pages, read by animationDoneSlot.
    int m_now = 0;
    int m_next = 0;
    // Position of the outgoing page when the slide began.
    QPoint m_currentPosition;
    bool m_active = false;
    // Used only by setCurrentSlideIndex.
    t_direction m_defaultDirection = RightToLeft;
    // Non-null while a slide runs; released with deleteLater when it completes.
    QParallelAnimationGroup* m_animationGroup = nullptr;
};
