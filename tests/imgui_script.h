// The player's input for tests of the ImGui dialogs that run their own loop:
// steps queued by the test, one played at each idle step after a frame of
// the headless layer, the clock moved on 20 ms a turn.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/imgui_layer.h"

class ImguiScript {
public:
    // Empties the queue and puts the frames and steps into the idle step.
    static void start()
    {
        steps().clear();
        next() = 0;
        host_hooks.idle_step = [](int) {
            advance_manual_clock(20);
            draw_imgui_overlay(nullptr);
            if (next() < steps().size()) {
                steps()[next()++]();
            }
        };
    }
    static void then(std::function<void()> step) { steps().push_back(std::move(step)); }
    // Whether every step queued has been played.
    static bool all_played() { return next() >= steps().size(); }
    // A turn of the loop without input.
    static void wait()
    {
        then([] {});
    }
    static void press(int key)
    {
        then([key] { imgui_key(key, true); });
        then([key] { imgui_key(key, false); });
    }
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const unsigned ch = static_cast<unsigned char>(*c);
            then([ch] { imgui_typed_char(ch); });
        }
    }

private:
    static std::vector<std::function<void()>>& steps()
    {
        static std::vector<std::function<void()>> queue;
        return queue;
    }
    static std::size_t& next()
    {
        static std::size_t n = 0;
        return n;
    }
};
