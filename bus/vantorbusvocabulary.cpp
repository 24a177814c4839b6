/*
 * Builds a compile-time table of bus commands from the VANTOR_BUS_VOCABULARY list and answers
 * lookups on it. find binary-searches that table, and a static_assert checks at build time that
 * the codes rise strictly. deliveryOf and className both build on find. className applies two
 * keypad exceptions before it picks a row's sent or received class.
 */
#include "vantorbusvocabulary.h"

#include <algorithm>
#include <iterator>

namespace {
using Word = VantorBusVocabulary::Word;

// Each vocabulary entry expands to one row, in the order the list gives, so the field order here
// must match Word.
constexpr Word kWords[] = {
#define VANTOR_BUS_WORD(name, code, senders, delivery, sentClass, receivedClass) \
    {code, #name, senders, VantorBusDelivery::delivery, sentClass, receivedClass},
    VANTOR_BUS_VOCABULARY(VANTOR_BUS_WORD)
#undef VANTOR_BUS_WORD
};

// Strictly rising codes make lower_bound valid and rule out duplicates: two rows with code 3 fail
// because 3 >= 3.
constexpr bool inCommandOrder()
{
    for (size_t i = 1; i < std::size(kWords); ++i) {
        if (kWords[i - 1].command >= kWords[i].command)
            return false;
    }
    return true;
}
static_assert(inCommandOrder(), "the vocabulary lists each code once, in rising order");
} // namespace

const Word* VantorBusVocabulary::find(int command)
{
    const auto word = std::lower_bound(
        std::begin(kWords), std::end(kWords), command, [](const Word& w, int c) { return w.command < c; });
    // lower_bound may stop at a larger code or at the end, so the code must also match exactly;
    // otherwise the result is nullptr.
    return word != std::end(kWords) && word->command == command ? word : nullptr;
}

VantorBusDelivery VantorBusVocabulary::deliveryOf(int command)
{
    const Word* word = find(command);
    // A code missing from the table is treated as NotReceived.
    return word ? word->delivery : VantorBusDelivery::NotReceived;
}

bool VantorBusVocabulary::isSentBy(const Word& word, quint8 node)
{
    // Bit 0 of senders stands for NodeTouchScreen and each following node number takes the next
    // bit, so NodeTouchScreen + 2 tests 1u << 2. Nodes below NodeTouchScreen, or 32 or more above
    // it, never count as senders, which also keeps the shift in range.
    const int bit = node - NodeTouchScreen;
    return bit >= 0 && bit < 32 && (word.senders & (1u << bit)) != 0;
}

const char* VantorBusVocabulary::className(int command, quint8 source, quint8 destination)
{
    const Word* word = find(command);
    if (!word)
        return nullptr;
    // The keypad controller takes the trip-level request as one vibration,
    // and its answer is no trip level.
    if (command == MsgSetTripLevel && destination == NodeKeypad)
        return "VantorActivateHapticRequest";
    if (command == MsgSetTripLevelResp && source == NodeKeypad)
        return nullptr;
    // Any frame headed away from the touch screen is named by its sent class.
    if (destination != NodeTouchScreen)
        return word->sentClass;
    // Toward the touch screen, only a node whose sender bit is set gives the received class.
    return isSentBy(*word, source) ? word->receivedClass : nullptr;
}
