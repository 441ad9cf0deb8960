// A test with the ImGui layer open headless, and a click through its frames.
#pragma once

#include <gtest/gtest.h>

#include "platform/imgui_layer.h"

class HeadlessImgui : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_imgui_layer();
        open_imgui_headless();
    }
    void TearDown() override { reset_imgui_layer(); }
    // A press and a release at a point of the picture, a frame for each.
    static void click_at(int x, int y)
    {
        imgui_mouse_position(x, y);
        draw_imgui_overlay(nullptr);
        imgui_mouse_button(0, true);
        draw_imgui_overlay(nullptr);
        imgui_mouse_button(0, false);
        draw_imgui_overlay(nullptr);
    }
};
