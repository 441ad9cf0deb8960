// Answers the questions put to this machine with a set button and records
// each one (message id, caption, text), for the tests of rules that ask.
#pragma once

#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/system_box.h"

struct AskedQuestion {
    int message_id;
    std::string caption;
    std::string text;
};

// The questions asked since the recorder was installed, and the answer given.
inline std::vector<AskedQuestion> g_asked;
inline int g_answer = BOX_YES;

inline void install_question_recorder(int answer = BOX_YES)
{
    g_asked.clear();
    g_answer = answer;
    host_hooks.scripted_answer = [](int id, const char* caption, const char* text) {
        g_asked.push_back({id, caption, text});
        return g_answer;
    };
}

// Whether a question of the message id was asked since.
inline bool was_asked(int message_id)
{
    for (const AskedQuestion& a : g_asked) {
        if (a.message_id == message_id) {
            return true;
        }
    }
    return false;
}
