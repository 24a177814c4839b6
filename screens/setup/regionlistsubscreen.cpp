/*
 * Turns the shared region list into one page per entry, each a centred, translated name, in a
 * stack handed over by the subclass. refreshPages rebuilds the pages only when their count or
 * names differ from the list. The arrows pick the next or previous list index with wrap-around,
 * store it through RegionListProcessing and slide to its page. RefreshUi re-shows the current
 * region's page, and asks the master again when it is shown with an empty list.
 */
#include "regionlistsubscreen.h"

#include "getzonelistmsg.h"
#include "regionlistprocessing.h"
#include "vantorbus.h"

#include <QGridLayout>
#include <QLabel>

RegionListSubscreen::RegionListSubscreen(QWidget* parent)
    : SettingSubscreenWidget(parent)
{
    // A list that comes after the sub-screen was built (late, or asked for
    // again) is shown at once.
    connect(RegionListProcessing::Get(), &RegionListProcessing::regionDataAvailable, this,
        &RegionListSubscreen::refreshPages);
}

// The stack is kept for later rebuilds. Page i is appended, and m_pages[i] records the stack index
// it landed at.
void RegionListSubscreen::addRegionPages(SlidingStackedWidget* stack)
{
    m_stack = stack;
    const RegionListProcessing* regions = RegionListProcessing::Get();
    for (int i = 0; i < regions->getRegionListCount(); ++i) {
        auto* page = new QWidget(stack);
        auto* layout = new QGridLayout(page);
        auto* name = new QLabel(pageName(i), page);
        name->setAlignment(Qt::AlignCenter);
        layout->addWidget(name, 0, 0, Qt::AlignCenter);
        m_pages.insert(i, stack->addWidget(page));
    }
}

QString RegionListSubscreen::pageName(int listIndex)
{
    // Names stay untranslated until here, where they are translated in the RegionListProcessing
    // context they were marked in.
    return RegionListProcessing::tr(RegionListProcessing::Get()->getRegionName(listIndex));
}

void RegionListSubscreen::refreshPages()
{
    if (pagesShowTheList())
        return;
    removeRegionPages();
    addRegionPages(m_stack);
    RefreshUi();
}

bool RegionListSubscreen::pagesShowTheList() const
{
    if (m_pages.size() != RegionListProcessing::Get()->getRegionListCount())
        return false;
    for (auto page = m_pages.cbegin(); page != m_pages.cend(); ++page) {
        const QLabel* name = m_stack->widget(*page)->findChild<QLabel*>();
        if (!name || name->text() != pageName(page.key()))
            return false;
    }
    return true;
}

void RegionListSubscreen::removeRegionPages()
{
    // Widgets are collected first: removing one shifts the stack indices of those after it, so
    // looking up stored indices during removal would hit the wrong pages.
    QList<QWidget*> pages;
    for (const int index : qAsConst(m_pages))
        pages.append(m_stack->widget(index));
    for (QWidget* page : qAsConst(pages)) {
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    m_pages.clear();
}

int RegionListSubscreen::nextListIndex(int current, int count)
{
    // Wraps to the start: with count 3, 2 gives 0 and 0 gives 1; an empty list gives 0.
    return current >= count - 1 ? 0 : current + 1;
}

int RegionListSubscreen::previousListIndex(int current, int count)
{
    // Wraps to the end: with count 3, 0 gives 2. An empty list gives -1, which the store ignores
    // and no page matches.
    return current <= 0 ? count - 1 : current - 1;
}

void RegionListSubscreen::on_rightButton_clicked()
{
    RegionListProcessing* regions = RegionListProcessing::Get();
    selectAndSlide(nextListIndex(regions->getCurrentListIndex(), regions->getRegionListCount()),
        SlidingStackedWidget::RightToLeft);
}

void RegionListSubscreen::on_leftButton_clicked()
{
    RegionListProcessing* regions = RegionListProcessing::Get();
    selectAndSlide(previousListIndex(regions->getCurrentListIndex(), regions->getRegionListCount()),
        SlidingStackedWidget::LeftToRight);
}

void RegionListSubscreen::selectAndSlide(int listIndex, SlidingStackedWidget::t_direction direction)
{
    // The region is stored before the slide, even when no page exists for it.
    RegionListProcessing::Get()->setCurrentListIndex(listIndex);
    // An empty list, or one newer than the pages, has no page to show.
    const auto page = m_pages.constFind(listIndex);
    if (page != m_pages.cend())
        m_stack->slideInIdx(*page, direction);
}

void RegionListSubscreen::RefreshUi()
{
    // Opened without a list (its answer lost): the master is asked again.
    if (RegionListProcessing::Get()->getRegionListCount() == 0 && isVisible())
        VantorBus::Get()->sendMsg(GetZoneListMsg());
    // Jumps straight to the page, without a slide.
    const auto page = m_pages.constFind(RegionListProcessing::Get()->getCurrentListIndex());
    if (page != m_pages.cend())
        m_stack->setCurrentIndex(*page);
}
