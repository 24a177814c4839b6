/*
 * Changes pages by animation. slideInNext, slideInPrev, setCurrentSlideIndex and slideInIdx
 * resolve a target index and direction. slideInWgt completes any running slide and picks the
 * direction; startSlide then moves both pages' positions in parallel. animationDoneSlot makes the
 * new page current, hides the old one and puts it back where it was. The stack's current index
 * changes only when a slide completes, and m_active marks a slide in flight.
 */
#include "slidingstackedwidget.h"

#include <QDebug>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

SlidingStackedWidget::SlidingStackedWidget(QWidget* parent)
    : QStackedWidget(parent)
{
    if (!parent)
        qDebug() << "ATTENTION: untested mainwindow case !";
}

void SlidingStackedWidget::setSpeed(int speed)
{
    m_speed = speed;
}

void SlidingStackedWidget::setAnimation(QEasingCurve::Type animationtype)
{
    m_animationType = animationtype;
}

void SlidingStackedWidget::setVerticalMode(bool vertical)
{
    m_vertical = vertical;
}

void SlidingStackedWidget::setWrap(bool wrap)
{
    m_wrap = wrap;
}

void SlidingStackedWidget::setCurrentDefaultDirectionRightToLeft()
{
    m_defaultDirection = RightToLeft;
}

void SlidingStackedWidget::setCurrentDefaultDirectionLeftToRight()
{
    m_defaultDirection = LeftToRight;
}

void SlidingStackedWidget::setCurrentSlideIndex(int idx)
{
    slideInIdx(idx, m_defaultDirection);
}

void SlidingStackedWidget::slideInNext()
{
    // Without wrap the last page stays put; with wrap, index count() is passed on and slideInIdx
    // turns it into 0.
    if (!m_wrap && currentIndex() >= count() - 1)
        return;
    slideInIdx(currentIndex() + 1);
}

void SlidingStackedWidget::slideInPrev()
{
    if (!m_wrap && currentIndex() <= 0)
        return;
    slideInIdx(currentIndex() - 1);
}

SlidingStackedWidget::t_direction SlidingStackedWidget::forwardDirection() const
{
    return m_vertical ? TopToBottom : RightToLeft;
}

SlidingStackedWidget::t_direction SlidingStackedWidget::backwardDirection() const
{
    return m_vertical ? BottomToTop : LeftToRight;
}

void SlidingStackedWidget::slideInIdx(int idx, t_direction direction)
{
    const int pages = count();
    if (pages == 0)
        return;
    // Indices past either end wrap around and slide the way the wrap goes.
    if (idx >= pages) {
        idx %= pages;
        direction = forwardDirection();
    } else if (idx < 0) {
        // With 4 pages, -1 becomes (-1 % 4 + 4) % 4 = 3; the C++ remainder of a negative number is
        // negative, hence adding pages before the second %.
        idx = (idx % pages + pages) % pages;
        direction = backwardDirection();
    }
    slideInWgt(widget(idx), direction);
}

void SlidingStackedWidget::finishRunningSlide()
{
    // Jumping to the end completes the group, which runs animationDoneSlot().
    m_animationGroup->setCurrentTime(m_animationGroup->totalDuration());
}

QPoint SlidingStackedWidget::offsetFor(t_direction direction) const
{
    // Offsets are one whole frame, so the outgoing page ends just out of view and the incoming one
    // starts just out of view.
    const int width = frameRect().width();
    const int height = frameRect().height();
    switch (direction) {
    case LeftToRight:
        return QPoint(width, 0);
    case RightToLeft:
        return QPoint(-width, 0);
    case TopToBottom:
        return QPoint(0, height);
    case BottomToTop:
        return QPoint(0, -height);
    // slideInWgt resolves Automatic before calling this, so it only falls back to a zero offset.
    case Automatic:
        break;
    }
    return QPoint();
}

void SlidingStackedWidget::slideInWgt(QWidget* incoming, t_direction direction)
{
    // A widget that is not in this stack is ignored.
    const int next = indexOf(incoming);
    if (next < 0)
        return;
    // Completing the running slide first makes currentIndex() the page it was heading to, so the
    // new slide starts from that page.
    if (m_active)
        finishRunningSlide();
    const int now = currentIndex();
    // Sliding to the page already shown starts nothing and emits no animationFinished.
    if (now == next)
        return;
    if (direction == Automatic)
        direction = now < next ? forwardDirection() : backwardDirection();

    m_now = now;
    m_next = next;
    startSlide(widget(now), incoming, offsetFor(direction));
}

void SlidingStackedWidget::startSlide(QWidget* outgoing, QWidget* incoming, const QPoint& offset)
{
    // The incoming page is sized to the frame at its origin; that origin becomes its end position.
    incoming->setGeometry(0, 0, frameRect().width(), frameRect().height());
    const QPoint nextPosition = incoming->pos();
    // Saved so that animationDoneSlot can put the outgoing page back after hiding it.
    m_currentPosition = outgoing->pos();

    // The incoming page starts on the far side of the stack, opposite to where
    // the outgoing page goes, so that the two move side by side.
    incoming->move(nextPosition - offset);
    incoming->show();
    // Raised so the incoming page paints over the outgoing one where they overlap.
    incoming->raise();

    auto* outgoingMove = new QPropertyAnimation(outgoing, "pos");
    outgoingMove->setDuration(m_speed);
    outgoingMove->setEasingCurve(m_animationType);
    outgoingMove->setStartValue(m_currentPosition);
    outgoingMove->setEndValue(m_currentPosition + offset);

    auto* incomingMove = new QPropertyAnimation(incoming, "pos");
    incomingMove->setDuration(m_speed);
    incomingMove->setEasingCurve(m_animationType);
    incomingMove->setStartValue(nextPosition - offset);
    incomingMove->setEndValue(nextPosition);

    // A new group for each slide, with this widget as its parent; the group takes ownership of
    // both animations.
    m_animationGroup = new QParallelAnimationGroup(this);
    m_animationGroup->addAnimation(outgoingMove);
    m_animationGroup->addAnimation(incomingMove);
    connect(m_animationGroup, &QParallelAnimationGroup::finished, this, &SlidingStackedWidget::animationDoneSlot);
    m_active = true;
    m_animationGroup->start();
}

void SlidingStackedWidget::animationDoneSlot()
{
    // Returns when no slide is marked as running, so the hand-off below happens once per slide.
    if (!m_active)
        return;
    // Only now does the stack switch pages, after both have finished moving.
    setCurrentIndex(m_next);
    if (QWidget* outgoing = widget(m_now)) {
        outgoing->hide();
        // Moving the hidden page back to its saved position leaves it ready to be shown unmoved
        // later.
        outgoing->move(m_currentPosition);
    }
    // The group owns both animations.
    m_animationGroup->deleteLater();
    m_animationGroup = nullptr;
    m_active = false;
    // Emitted after the state is reset, so a handler can start the next slide at once.
    emit animationFinished();
}
