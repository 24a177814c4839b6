/*
 * Lays out a choice screen as a column: a bold title shrunk to fit, a rule, then one box per group
 * with its radio buttons in a two-column grid. Each group's QButtonGroup is stored at the same
 * index as its description, which is how checkStoredChoice and checkChoice find a group's buttons.
 * Buttons use their setting value as id, so a value leads straight to its button.
 */
#include "choicesettingsubscreen.h"

#include "hapticradiobutton.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const int kColumns = 2;
const int kMargin = 2;
// Below the frame line of a group box, clear of its title.
const int kGroupTopMargin = 6;
const int kSmallestTitlePoints = 8;

// A title too wide for the screen at the screens' font gets a smaller font
// of its own rather than being cut off at both ends.
void fitTitle(QLabel* title, int width)
{
    QFont font = title->font();
    // Shrinks one point at a time: an 18-point title wider than 236 pixels is tried at 17, 16 and
    // so on, stopping at 8 points even if it still does not fit.
    while (QFontMetrics(font).horizontalAdvance(title->text()) > width && font.pointSize() > kSmallestTitlePoints)
        font.setPointSize(font.pointSize() - 1);
    title->setFont(font);
}
} // namespace

ChoiceSettingSubscreen::ChoiceSettingSubscreen(const char* title, std::vector<Group> groups, QWidget* parent)
    : SettingSubscreenWidget(parent)
    , m_groups(std::move(groups))
{
    // Set before the title is made, so the title and buttons inherit this font and the title width
    // is measured in it.
    setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    resize(240, 210);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* titleLabel = new QLabel(QString::fromUtf8(title), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setAlignment(Qt::AlignCenter);
    // width() is 240 after the resize above, leaving 236 pixels between the margins.
    fitTitle(titleLabel, width() - 2 * kMargin);
    layout->addWidget(titleLabel);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    for (const Group& group : m_groups)
        layout->addWidget(buildGroup(group));
    layout->addStretch();
}

QWidget* ChoiceSettingSubscreen::buildGroup(const Group& group)
{
    QWidget* box = group.title ? new QGroupBox(QString::fromUtf8(group.title), this) : new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(kMargin, group.title ? kGroupTopMargin : 0, kMargin, 0);
    auto* buttons = new QButtonGroup(box);
    int position = 0;
    for (const Choice& choice : group.choices) {
        auto* button = new HapticRadioButton(QString::fromUtf8(choice.text), box);
        button->setObjectName(QString::fromLatin1(choice.objectName));
        buttons->addButton(button, choice.value);
        // Fills the grid row by row: positions 0, 1 and 2 land at (0,0), (0,1) and (1,0).
        grid->addWidget(button, position / kColumns, position % kColumns);
        ++position;
        // The write function and value are copied into the lambda, so each click writes its own
        // value through the setting at once.
        const auto write = group.write;
        const int value = choice.value;
        connect(button, &QAbstractButton::clicked, this, [write, value] { write(value); });
    }
    m_buttonGroups.push_back(buttons);
    return box;
}

int ChoiceSettingSubscreen::valueToCheck(const Group& group, int stored)
{
    // noneFor wins over everything; otherwise the stored value is checked if some button carries
    // it, else the fallback. With choices 1 and 2, fallback 1 and no noneFor, a stored 5 checks 1.
    if (group.noneFor && *group.noneFor == stored)
        return kNoChoice;
    const bool ownButton = std::any_of(group.choices.cbegin(), group.choices.cend(),
        [stored](const Choice& choice) { return choice.value == stored; });
    return ownButton ? stored : group.otherwise;
}

void ChoiceSettingSubscreen::RefreshUi()
{
    for (int group = 0; group < static_cast<int>(m_groups.size()); ++group)
        checkStoredChoice(group);
}

void ChoiceSettingSubscreen::checkStoredChoice(int group)
{
    const Group& description = m_groups.at(group);
    // Reads the setting on every refresh, so the screen reflects changes made elsewhere since it
    // was last shown.
    checkChoice(group, valueToCheck(description, description.read()));
}

void ChoiceSettingSubscreen::checkChoice(int group, int value)
{
    QButtonGroup* buttons = m_buttonGroups.at(group);
    if (QAbstractButton* button = buttons->button(value)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied while it is exclusive.
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons())
        button->setChecked(false);
    buttons->setExclusive(true);
}

QRadioButton* ChoiceSettingSubscreen::choiceButton(const char* objectName) const
{
    return findChild<QRadioButton*>(QString::fromLatin1(objectName));
}
