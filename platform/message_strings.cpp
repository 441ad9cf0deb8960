// The built-in English string table and the slot table it fills.
#include "platform/message_strings.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// The texts of the program's string table, by id.
constexpr StringEntry kEnglishStrings[] = {
    {STR_UNANTICIPATED_SITUATION, "An unanticipated situation has occurred in"},
    {STR_ASSERTION_FAILED, "Assertion Failed"},
    {STR_ABNORMAL_TERMINATION, "ABNORMAL TERMINATION"},
    {STR_UNABLE_TO_WRITE, "Unable to write to file"},
};

}  // namespace

const char* MessageStrings[MAX_MESSAGE_STRINGS];

void load_message_strings()
{
    for (const char*& slot : MessageStrings) {
        slot = "";
    }
    for (const StringEntry& e : kEnglishStrings) {
        MessageStrings[e.id] = e.text;
    }
}

const char* message_string(int id)
{
    if (id < 0 || id >= MAX_MESSAGE_STRINGS || MessageStrings[id] == nullptr) {
        return "";
    }
    return MessageStrings[id];
}
