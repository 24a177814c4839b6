/*
 * Drives SlidingStackedWidget slide requests in a 240 x 280 stack of three blank pages and checks
 * where each page sits, which page shows, and when animationFinished fires. init builds a fresh
 * parent window and stack before every test, and cleanup deletes the window, which takes the stack
 * with it as its child. slideRules runs row by row: it sets orientation and wrap, jumps to a start
 * page with the plain setCurrentIndex, makes one request, and then checks either that nothing
 * moved or that the incoming page began off-screen and everything ended at rest.
 * secondRequestCompletesTheRunningSlide checks a request that arrives mid-slide.
 */
#include "slidingstackedwidget.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {
const int kWidth = 240;
const int kHeight = 280;
} // namespace

class TestSlidingStackedWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void slideRules_data();
    void slideRules();
    void secondRequestCompletesTheRunningSlide();

private:
    // Counts a slide as running while the stack has any QAbstractAnimation child, so the tests
    // expect the stack to drop its animation once a slide ends.
    bool isSliding() const { return !m_stack->findChildren<QAbstractAnimation*>().isEmpty(); }
    void verifyAtRest(int index) const;

    // Both pointers are rebuilt by init for each test; the stack is a child of m_window, so
    // deleting the window in cleanup frees both.
    QWidget* m_window = nullptr;
    SlidingStackedWidget* m_stack = nullptr;
};

void TestSlidingStackedWidget::init()
{
    m_window = new QWidget;
    m_stack = new SlidingStackedWidget(m_window);
    // The 240 x 280 size fixes the off-screen start points used in the data rows, for example
    // (240, 0) for a page coming from the right.
    m_stack->setGeometry(0, 0, kWidth, kHeight);
    for (int page = 0; page < 3; ++page)
        m_stack->addWidget(new QWidget);
    // Kept small so that each slide ends well within QSignalSpy::wait's default of five seconds.
    m_stack->setSpeed(40);
    m_stack->setAnimation(QEasingCurve::Linear);
    // Shown so that isVisible reflects the stack's own choice; a widget inside a hidden window
    // reports false whatever the stack does.
    m_window->show();
}

void TestSlidingStackedWidget::cleanup()
{
    delete m_window;
}

// Only the current page shows, and every page sits where a slide expects it.
void TestSlidingStackedWidget::verifyAtRest(int index) const
{
    QCOMPARE(m_stack->currentIndex(), index);
    for (int page = 0; page < m_stack->count(); ++page) {
        // At rest every page, including the hidden ones, must be back at (0, 0), because the next
        // slide moves pages from that origin.
        QCOMPARE(m_stack->widget(page)->isVisible(), page == index);
        QCOMPARE(m_stack->widget(page)->pos(), QPoint(0, 0));
    }
}

void TestSlidingStackedWidget::slideRules_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("expected");
    // Where the incoming page starts; ignored when nothing moves.
    QTest::addColumn<QPoint>("incomingStart");

    // A horizontal slide brings a higher page in from the right and a lower one from the left; the
    // vertical rows bring a higher page from above (0, -280) and a lower one from below (0, 280).
    const QPoint fromRight(kWidth, 0);
    const QPoint fromLeft(-kWidth, 0);
    QTest::newRow("forward") << false << false << 0 << "2" << 2 << fromRight;
    QTest::newRow("backward") << false << false << 2 << "0" << 0 << fromLeft;
    // Out-of-range indexes: with three pages, 3 from page 1 lands on page 0 coming from the right,
    // -1 and -4 land on page 2 coming from the left, and in vertical mode 5 lands on page 2 coming
    // from above.
    QTest::newRow("past the end") << false << false << 1 << "3" << 0 << fromRight;
    QTest::newRow("before the start") << false << false << 0 << "-1" << 2 << fromLeft;
    QTest::newRow("far before the start") << false << false << 1 << "-4" << 2 << fromLeft;
    // Rows whose expected page equals the start page must not animate, so their QPoint() start is
    // never checked.
    QTest::newRow("current page") << false << false << 1 << "1" << 1 << QPoint();
    QTest::newRow("next") << false << false << 0 << "next" << 1 << fromRight;
    QTest::newRow("next on last") << false << false << 2 << "next" << 2 << QPoint();
    QTest::newRow("prev on first") << false << false << 0 << "prev" << 0 << QPoint();
    // Only with wrap does next on the last page go to page 0 and prev on the first go to page 2;
    // without wrap, the two rows above stay put.
    QTest::newRow("next on last, wrap") << false << true << 2 << "next" << 0 << fromRight;
    QTest::newRow("prev on first, wrap") << false << true << 0 << "prev" << 2 << fromLeft;
    QTest::newRow("vertical forward") << true << false << 0 << "1" << 1 << QPoint(0, -kHeight);
    QTest::newRow("vertical backward") << true << false << 2 << "1" << 1 << QPoint(0, kHeight);
    QTest::newRow("vertical past the end") << true << false << 1 << "5" << 2 << QPoint(0, -kHeight);
}

void TestSlidingStackedWidget::slideRules()
{
    QFETCH(bool, vertical);
    QFETCH(bool, wrap);
    QFETCH(int, from);
    QFETCH(QString, request);
    QFETCH(int, expected);
    QFETCH(QPoint, incomingStart);
    m_stack->setVerticalMode(vertical);
    m_stack->setWrap(wrap);
    // Jumps to the start page with QStackedWidget's plain switch; the spy is created after it, so
    // only the request under test is counted.
    m_stack->setCurrentIndex(from);
    QSignalSpy finished(m_stack, &SlidingStackedWidget::animationFinished);

    if (request == "next")
        m_stack->slideInNext();
    else if (request == "prev")
        m_stack->slideInPrev();
    else
        m_stack->slideInIdx(request.toInt());

    if (expected == from) {
        QVERIFY(!isSliding());
        QCOMPARE(finished.count(), 0);
        verifyAtRest(from);
        return;
    }
    QWidget* incoming = m_stack->widget(expected);
    // Checked before any event runs, so the request itself must place the incoming page at its
    // start point and show it.
    QCOMPARE(incoming->pos(), incomingStart);
    QVERIFY(incoming->isVisible());
    // Spins the event loop until the slide ends.
    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 1);
    verifyAtRest(expected);
}

void TestSlidingStackedWidget::secondRequestCompletesTheRunningSlide()
{
    QSignalSpy finished(m_stack, &SlidingStackedWidget::animationFinished);
    // A very large speed keeps the first slide running while the second request arrives.
    m_stack->setSpeed(60000);
    m_stack->setCurrentSlideIndex(1);
    QVERIFY(isSliding());

    m_stack->setSpeed(40);
    // The running slide must finish at once: one signal has already fired, page 1 is current and
    // at rest, page 0 is hidden at the origin, and page 2 waits at (240, 0) for its own slide.
    m_stack->setCurrentSlideIndex(2);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_stack->currentIndex(), 1);
    QVERIFY(!m_stack->widget(0)->isVisible());
    QCOMPARE(m_stack->widget(0)->pos(), QPoint(0, 0));
    QCOMPARE(m_stack->widget(1)->pos(), QPoint(0, 0));
    QCOMPARE(m_stack->widget(2)->pos(), QPoint(kWidth, 0));

    QVERIFY(finished.wait());
    QCOMPARE(finished.count(), 2);
    verifyAtRest(2);
    // Polled, because the finished animation may leave the stack's children only after the signal.
    QTRY_VERIFY(!isSliding());
}

QTEST_MAIN(TestSlidingStackedWidget)
#include "tst_slidingstackedwidget.moc"
