// The editor's army panels run headless: what a click or a key gives their
// runners, also when one frame brings two things.
#include "ui/army_panels.h"

#include <gtest/gtest.h>

#include <vector>

#include "../platform/headless_imgui.h"
#include "platform/imgui_layer.h"
#include "platform/window.h"

namespace {

class ArmyPanels : public HeadlessImgui {
protected:
    static PixelRect box(const char* label)
    {
        PixelRect r{};
        EXPECT_TRUE(army_panel_item_box(label, &r)) << label;
        return r;
    }
    static void click(const PixelRect& r) { click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    static std::vector<int> events(PanelEventSlot* m)
    {
        std::vector<int> out;
        while (take_panel_event(m)) {
            out.push_back(m->event);
            out.push_back(m->event_arg);
        }
        return out;
    }
};

// Leaving a field by pressing Confirm gives both: the field left, then Confirm.
TEST_F(ArmyPanels, LeavingAFieldByPressingConfirmGivesBothEvents)
{
    BrigadePanelModel model;
    model.caption = "Edit Unit";
    for (int& chars : model.number_chars) {
        chars = 4;
    }
    show_brigade_panel(&model);
    // A dialog of its contents' height has its place from its second frame.
    draw_imgui_overlay(nullptr);
    draw_imgui_overlay(nullptr);
    click(box("Org"));
    imgui_typed_char('7');
    draw_imgui_overlay(nullptr);
    EXPECT_TRUE(events(&model).empty());
    click(box("Confirm"));
    EXPECT_EQ(events(&model), (std::vector<int>{ARMY_EVENT_FIELD_LEFT, 2, ARMY_EVENT_CONFIRM, 0}));
    EXPECT_STREQ(model.numbers[2], "7");
    close_brigade_panel();
}

// The Unit Organization dialog's buttons stay where they were when the
// selected organisation's texts come or go, and a click in an empty list
// takes its level.
TEST_F(ArmyPanels, TheOrganisationButtonsStayPutAndAnEmptyListTakesItsLevel)
{
    OrgPanelModel model;
    for (bool& enabled : model.enabled) {
        enabled = true;
    }
    show_org_panel(&model);
    draw_imgui_overlay(nullptr);
    const PixelRect create = box("Create");
    model.lists[0].rows = {"First Corps"};
    model.lists[0].selected = 0;
    for (int i = 0; i < 10; ++i) {
        model.org_texts.emplace_back("Name", "First Corps");
    }
    model.leader_texts.emplace_back("Leader", "Josiah Ames");
    draw_imgui_overlay(nullptr);
    click(create);
    EXPECT_EQ(events(&model), (std::vector<int>{ARMY_EVENT_BUTTON, ORG_BUTTON_CREATE}));
    click(box("Brigade"));
    EXPECT_EQ(events(&model), (std::vector<int>{ARMY_EVENT_FOCUS, 2}));
    // A panel under another dialog takes nothing.
    model.inert = 1;
    click(create);
    EXPECT_TRUE(events(&model).empty());
    close_org_panel();
}

}  // namespace
