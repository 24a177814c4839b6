#pragma once

#include "settingsubscreenwidget.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A setting sub-screen made of a title and groups of exclusive choice buttons,
// one button per value. A button writes its value through the setting at
// once; every showing checks the button of the stored value.
class ChoiceSettingSubscreen : public SettingSubscreenWidget
{
    Q_OBJECT
public:
    // The value of "no button checked".
    static constexpr int kNoChoice = -1;

    struct Choice
    {
        const char* objectName;
        const char* text;
        int value;
    };

    struct Group
    {
        // Title of the group's box; none for a screen of one group.
        const char* title;
        std::vector<Choice> choices;
        std::function<int()> read;
        std::function<void(int)> write;
        // Checked when the stored value has no button of its own.
        int otherwise;
        // A stored value that checks no button at all.
        std::optional<int> noneFor;
    };

    // A group bound to the setting class `Setting`.
    template <typename Setting>
    static Group settingGroup(
        const char* title, std::vector<Choice> choices, int otherwise, std::optional<int> noneFor = std::nullopt)
    {
        using Value = decltype(std::declval<Setting>().Get());
        return Group {title, std::move(choices), [] { return static_cast<int>(Setting().Get()); },
            [](int value) { Setting().Set(static_cast<Value>(value)); }, otherwise, noneFor};
    }

    // The value whose button shows `stored`, or kNoChoice.
    static int valueToCheck(const Group& group, int stored);

    void RefreshUi() override;

protected:
    ChoiceSettingSubscreen(const char* title, std::vector<Group> groups, QWidget* parent);

    void checkStoredChoice(int group);
    void checkChoice(int group, int value);
    QRadioButton* choiceButton(const char* objectName) const;

private:
    QWidget* buildGroup(const Group& group);

    const std::vector<Group> m_groups;
    std::vector<QButtonGroup*> m_buttonGroups;
};
