// The load and save screen: the name field's editing, the list of saves read
// from their settings files, Delete removing exactly one save's files, the
// three modes' results, Cancel, Escape and a quit, a second screen refused, and
// a picture of the screen with two saves listed (build/screens/load-save.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/question_box.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "game_folder.h"
#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/sound_recorder.h"
#include "platform/surface.h"
#include "platform/system_box.h"
#include "platform/wav_file.h"
#include "platform/window.h"
#include "png_file.h"
#include "rules/message_layer.h"
#include "shell/frame_window.h"
#include "shell/load_save_layout.h"
#include "shell/load_save_screen.h"
#include "shell/settings_file.h"
#include "ui/game_cursor.h"
#include "view/screen_sprites.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each row starts a field of its own with the text and cursor given, sends it one input and checks
// both text and cursor afterwards. Positions run from 0 to 8, where 8 stands behind a full name.
// Backspace arrives as a character and goes through name_field_char, while Delete, Home, End and
// the arrows are keys and go through name_field_key.
TEST(NameField, EachKeyEditsTheFieldAsTheTableSays)
{
    const struct {
        const char* text;
        const char* after;
        int cursor;
        int key;  // a key down, or 0 with a character
        int typed;
        int cursor_after;
    } cases[] = {
        {"", "a", 0, 0, 'a', 1},
        {"ABCDEFG", "ABCDEFGH", 7, 0, 'H', 8},   // the eighth: the cursor stands behind it
        {"ABCDEFGH", "ABCDEFGH", 8, 0, 'I', 8},  // a ninth is refused: nothing typed changes
        {"ABCDEFGH", "ABCDEFGI", 7, 0, 'I', 8},  // the cursor on the eighth writes over it
        {"ABC", "AxC", 1, 0, 'x', 2},            // written over the cursor's character
        {"ABC", "ABC", 3, 0, '.', 3},            // not a letter or digit: refused
        {"ABC", "ABC", 3, 0, ' ', 3},
        {"ABC", "AB", 3, 0, KEY_BACKSPACE, 2},
        {"ABCD", "ACD", 2, 0, KEY_BACKSPACE, 1},  // what follows the cursor stays
        {"ABC", "ABC", 0, 0, KEY_BACKSPACE, 0},
        {"ABCD", "ACD", 1, KEY_DELETE, 0, 1},
        {"ABCDEFGH", "ABCDEFG", 8, 0, KEY_BACKSPACE, 7},
        {"ABCDEFGH", "ABCDEFG", 7, KEY_DELETE, 0, 7},
        {"ABCDEFGH", "ABCDEFGH", 8, KEY_DELETE, 0, 8},
        {"ABC", "ABC", 3, KEY_DELETE, 0, 3},
        {"ABCD", "ABCD", 3, KEY_HOME, 0, 0},
        {"ABCD", "ABCD", 0, KEY_END, 0, 4},
        {"ABCDEFGH", "ABCDEFGH", 0, KEY_END, 0, 8},
        {"ABCD", "ABCD", 0, KEY_LEFT, 0, 0},
        {"ABCD", "ABCD", 2, KEY_LEFT, 0, 1},
        {"ABCD", "ABCD", 4, KEY_RIGHT, 0, 4},  // not beyond the text
        {"ABCD", "ABCD", 2, KEY_RIGHT, 0, 3},
        {"ABCDEFGH", "ABCDEFGH", 7, KEY_RIGHT, 0, 8},
        {"ABCDEFGH", "ABCDEFGH", 8, KEY_RIGHT, 0, 8},
    };
    for (const auto& c : cases) {
        SaveNameField f;
        (void)std::snprintf(f.text, sizeof f.text, "%s", c.text);
        f.cursor = c.cursor;
        // A row with key 0 is a typed character, so a row can test only one of the two inputs.
        if (c.key) {
            name_field_key(&f, c.key);
        } else {
            name_field_char(&f, c.typed);
        }
        EXPECT_STREQ(f.text, c.after) << c.text << " at " << c.cursor << " key " << c.key << " char " << c.typed;
        EXPECT_EQ(f.cursor, c.cursor_after) << c.text << " at " << c.cursor << " key " << c.key;
    }
}

// One field takes the whole word, so every answer depends on the letters before it, unlike the
// table above, where each row starts afresh.
TEST(NameField, TypingPastTheEighthCharacterIsRefusedAndKeepsWhatWasTyped)
{
    SaveNameField f;
    std::string answers;
    for (const char c : std::string("emailtest")) {
        // Each answer becomes one digit of a string, so a single comparison shows which letter was
        // refused: eight zeros for "emailtes" and a 1 for the last "t".
        answers += static_cast<char>('0' + name_field_char(&f, c));
    }
    EXPECT_STREQ(f.text, "emailtes");
    EXPECT_EQ(answers, "000000001") << "the ninth alone is refused";
    EXPECT_EQ(name_field_char(&f, '.'), NAME_FIELD_REFUSED);
    EXPECT_EQ(name_field_char(&f, '\r'), NAME_FIELD_IGNORED) << "Enter is no character of the name";
    // The first field is full by now and would refuse any letter. An empty one shows that the
    // accented letter is refused for what it is, not for want of room.
    SaveNameField room;
    EXPECT_EQ(name_field_char(&room, 0xE9), NAME_FIELD_REFUSED) << "an accented letter is refused with a sound";
    EXPECT_STREQ(room.text, "");
    EXPECT_STREQ(f.text, "emailtes");
    // Backspace makes room again.
    EXPECT_EQ(name_field_char(&f, KEY_BACKSPACE), NAME_FIELD_KEPT);
    // Backspace left "emailte" with the cursor at 7, so the "r" becomes the eighth character
    // again.
    EXPECT_EQ(name_field_char(&f, 'r'), NAME_FIELD_KEPT);
    EXPECT_STREQ(f.text, "emailter");
}

// A game folder with its saved-game folders and the screen's pictures.
class LoadSaveScreen : public testing::Test {
protected:
    // The folder comes first because everything after it reads or writes there. The hooks then
    // stand in for the player: one answers the question boxes, the other runs the test's next step
    // while the screen waits.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(game.make_game_folder(&error)) << error;
        fs::create_directory(game.path() / "savegame");
        fs::create_directory(game.path() / "netsaves");
        host_hooks.find_pics_file = [](const char* name) { return locate_data_file(name, FOLDER_PICS); };
        // The text of each question is kept for the test to check. The answer is read when the
        // question comes, so a test can say No to one question and Yes to the next within the same
        // run. The lambda captures nothing and reaches the test's state through the static
        // accessors below.
        host_hooks.scripted_answer = [](int id, const char*, const char* text) {
            // A null text is kept as an empty string, since a std::string must not be built from a
            // null pointer.
            questions().push_back(text ? text : "");
            (void)id;
            return answer();
        };
        host_hooks.idle_step = [](int) {
            if (player()) {
                player()();
            }
        };
        ASSERT_EQ(create_frame_window(), 1);
        show_window(TopLevelWindow, 1);
        // The fonts must be loaded before a test works out a click on a row, because list_row()
        // measures button_font.
        load_fonts();
        load_button_sprites();
        load_panel_frame_sprites();
        // The number of machines picks the folder: "savegame" for one, "netsaves" for two. Some
        // tests leave it at 2, so each one starts by setting it back.
        gNumMachines = 1;
    }
    // These statics outlive the test object. A step left behind would hold references to locals of
    // a finished test, and old questions or a changed answer would mislead the next test that
    // counts or relies on them.
    void TearDown() override
    {
        player() = nullptr;
        questions().clear();
        answer() = BOX_YES;
    }
    static std::vector<std::string>& questions()
    {
        static std::vector<std::string> q;
        return q;
    }
    static int& answer()
    {
        static int a = BOX_YES;
        return a;
    }
    // Runs while the screen waits: the player's next step.
    static std::function<void()>& player()
    {
        static std::function<void()> p;
        return p;
    }
    // A save's settings file with the three keys the list reads.
    void write_saf(const std::string& folder, const std::string& name, const std::string& full_name, int turn,
                   const char* overview = nullptr) const
    {
        std::string text = "scenario=x.scf\nfull_filename=" + full_name + "\n";
        // A negative turn leaves the line out altogether, which the list reads back as turn -1.
        // Turn 0 is still written.
        if (turn >= 0) {
            text += "currentturn=" + std::to_string(turn) + "\n";
        }
        if (overview) {
            text += std::string("overview=") + overview + "\n";
        }
        game.write(folder + "/" + name + ".saf", text);
    }
    // Characters are only queued here. Tests usually call this before run(), and the screen takes
    // the input in order once it is up.
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            queue_char_input(*c);
        }
    }
    static void key(int k)
    {
        queue_key_input(1, k, key_scan_code(k), 1);
        queue_key_input(0, k, key_scan_code(k), 1);
    }
    // The move, the press and the release share one point, so the click does not depend on where
    // an earlier one left the pointer.
    static void click(int x, int y)
    {
        queue_mouse_input(MSG_MOUSE_MOVE, x, y);
        queue_mouse_input(MSG_LEFT_DOWN, x, y);
        queue_mouse_input(MSG_LEFT_UP, x, y);
    }
    // The buttons count from 0: Delete, Cancel, then the one that accepts the name. The offsets 20
    // and 10 move the point from the button's corner to its inside.
    static void click_button(int i) { click(LOAD_SAVE_BUTTON_X[i] + 20, LOAD_SAVE_BUTTON_Y + 10); }
    // Rows count from 0 at the top of the list. With a font 12 high a row takes 14, so row 1 is
    // clicked 3 + 14 = 17 below the list's top edge.
    static void click_row(int row) { click(LOAD_SAVE_LIST_X + 20, LOAD_SAVE_LIST_Y + 3 + row * list_row()); }
    static int list_row() { return get_font_height(button_font) + 2; }
    // Runs the screen until it closes and returns its result: 1 when a name was accepted, 0 when
    // the screen was left without one. The buffer starts as "untouched" and is copied out in both
    // cases, so a caller can see whether a cancelled screen wrote into it.
    static int run(int command, std::string* name)
    {
        char out[32] = "untouched";
        const int result = run_load_save_screen(TopLevelWindow, out, sizeof out, command, 3, 0, nullptr);
        *name = out;
        return result;
    }
    TestGameFolder game;
};

TEST_F(LoadSaveScreen, TheListIsSortedWithoutCaseAndReadsEachSavesSettings)
{
    write_saf("savegame", "zulu", "Zulu Ford", 12, "zulu.ovw");
    write_saf("savegame", "Alpha", "Alpha Hill", 3);
    write_saf("savegame", "bravo", "Bravo Wood", -1);  // no "currentturn=": turn -1
    // Thirteen letters are more than the name field holds, yet the list must keep the whole name.
    write_saf("savegame", "averylongname", "Long", 1);
    // Neither a file with another extension nor a folder whose name ends in ".saf" is a save. Both
    // are passed over without a notice.
    game.write("savegame/notes.txt", "not a save");
    fs::create_directory(game.path() / "savegame" / "dir.saf");
    std::vector<std::string> notices;
    const std::vector<SaveEntry> list =
        read_save_entries((game.path() / "savegame").string(), LOAD_SAVE_LOAD_GAME, &notices);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(notices.empty());
    const struct {
        const char* name;
        const char* full_name;
        int turn;
        const char* overview;
    } expected[] = {
        {"Alpha", "Alpha Hill", 3, ""},
        {"averylongname", "Long", 1, ""},
        {"bravo", "Bravo Wood", -1, ""},
        {"zulu", "Zulu Ford", 12, "zulu.ovw"},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_EQ(list[i].full_name, expected[i].full_name);
        EXPECT_EQ(list[i].turn, expected[i].turn);
        EXPECT_EQ(list[i].overview, expected[i].overview);
    }
}

TEST_F(LoadSaveScreen, EmailFilesWithoutSettingsAreListedAndDamagedSettingsAreLeftOutByName)
{
    // Only the mail file exists for this game, so its entry has no full name and turn 0. That
    // differs from a settings file without a "currentturn=" line, which gives -1.
    game.write("netsaves/game1.pbm", "x");
    write_saf("netsaves", "game2", "Second", 4);
    // The second game has both files and must still make one entry, not two.
    game.write("netsaves/game2.pbm", "x");
    std::vector<std::string> notices;
    std::vector<SaveEntry> list = read_save_entries((game.path() / "netsaves").string(), LOAD_SAVE_EMAIL_FILE, &notices);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "game1");
    EXPECT_EQ(list[0].full_name, "");
    EXPECT_EQ(list[0].turn, 0);
    EXPECT_EQ(list[1].turn, 4);

    const struct {
        std::string bytes;
        const char* fault;
    } damaged[] = {
        {"full_filename=A\ncurrentturn=seven\n", "line 2: currentturn="},
        {"currentturn=99999999999\n", "line 1: currentturn="},
        {"overview=../../etc/x.ovw\n", "line 1: overview="},
        {"full_filename=A\n\nfull_filename=B\0C\n"s, "line 3: not a line of text"},
        {"full_filename=" + std::string(600, 'x') + "\n", "line 1: longer than 499"},
    };
    for (const auto& d : damaged) {
        const std::string dir = (game.path() / "savegame").string();
        game.write("savegame/bad.saf", d.bytes);
        // A sound save stands beside the damaged one to show that one bad file does not cost the
        // rest of the list.
        write_saf("savegame", "good", "Good", 2);
        // Emptied each round, so that the count of one below belongs to this row's file alone.
        notices.clear();
        list = read_save_entries(dir, LOAD_SAVE_LOAD_GAME, &notices);
        ASSERT_EQ(list.size(), 1u) << d.fault;
        EXPECT_EQ(list[0].name, "good");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("bad.saf"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(d.fault), std::string::npos) << notices[0];
    }
}

TEST_F(LoadSaveScreen, AListBeyondItsRoomSaysHowManyAreLeftOut)
{
    const std::string dir = (game.path() / "netsaves").string();
    for (int i = 0; i < MAX_SAVE_ENTRIES + 3; ++i) {
        // Starting at 1000 gives the numbers equal length, so the order of the names is the order
        // of the numbers. Without it "g10" would sort before "g2", and the check on the last entry
        // would not hold.
        game.write("netsaves/g" + std::to_string(1000 + i) + ".pbm", "");
    }
    std::vector<std::string> notices;
    const std::vector<SaveEntry> list = read_save_entries(dir, LOAD_SAVE_EMAIL_FILE, &notices);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(MAX_SAVE_ENTRIES));
    // The list keeps the first names in order and drops the tail: the last one kept is number
    // MAX_SAVE_ENTRIES - 1, and the three after it are only counted in the notice.
    EXPECT_EQ(list.back().name, "g" + std::to_string(1000 + MAX_SAVE_ENTRIES - 1));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("3 more"), std::string::npos) << notices[0];
}

TEST_F(LoadSaveScreen, DeleteRemovesExactlyTheFilesOfOneSave)
{
    const char* members[] = {".pbm", ".sav", ".saf", ".mhx", ".udt", ".ldr", ".ovw", ".org", ".cps", ".mlb",
                             ".tmd", ".mpf", ".dlt"};
    for (const char* m : members) {
        game.write(std::string("savegame/mine") + m, "x");
        // "minefield" begins with "mine", so a delete that matched on the start of the name would
        // take these files too.
        game.write(std::string("savegame/minefield") + m, "x");
    }
    // The next four files each differ from the save in one way: another extension, another name,
    // the other folder, and the game folder itself with "mine" inside the name.
    game.write("savegame/mine.txt", "kept");
    game.write("savegame/Other.sav", "kept");
    game.write("netsaves/mine.sav", "kept");
    game.write("scenario_mine.sav", "kept");
    delete_saved_game("mine");
    for (const char* m : members) {
        EXPECT_FALSE(game.exists(std::string("savegame/mine") + m)) << m;
        EXPECT_TRUE(game.exists(std::string("savegame/minefield") + m)) << m;
    }
    EXPECT_TRUE(game.exists("savegame/mine.txt"));
    EXPECT_TRUE(game.exists("savegame/Other.sav"));
    EXPECT_TRUE(game.exists("netsaves/mine.sav"));
    // Names that would reach outside the folder delete nothing.
    game.write("savegame/x.sav", "kept");
    // Joined to the save folder as it stands, this name would lead back to "savegame/x.sav", the
    // very file just written, so its survival shows that the name was refused.
    delete_saved_game("../savegame/x");
    delete_saved_game("");
    delete_saved_game(nullptr);
    EXPECT_TRUE(game.exists("savegame/x.sav"));
    // Two machines: the network saves' folder.
    gNumMachines = 2;
    // The name is given in capitals and the file in small letters, and the file must still go.
    delete_saved_game("MINE");
    EXPECT_FALSE(game.exists("netsaves/mine.sav"));
}

TEST_F(LoadSaveScreen, EachModeReturnsTheNameWithItsExtension)
{
    write_saf("savegame", "alpha", "Alpha Hill", 3);
    game.write("savegame/alpha.sav", "index");
    game.write("netsaves/mail.pbm", "x");
    std::string name;

    // The input is queued before the screen opens. run() then works through it and returns once
    // the name is accepted.
    type("new1");
    key(KEY_RETURN);
    EXPECT_EQ(run(LOAD_SAVE_SAVE_GAME, &name), 1);
    EXPECT_EQ(name, "new1.sav");  // a save needs no file

    // The row click fills in the name and the third button accepts it, the mouse's counterpart to
    // typing a name and pressing Enter.
    click_row(0);
    click_button(2);
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 1);
    EXPECT_EQ(name, "alpha.sav");

    // The e-mail game's files lie in the network saves' folder.
    gNumMachines = 2;
    type("mail");
    key(KEY_RETURN);
    EXPECT_EQ(run(LOAD_SAVE_EMAIL_FILE, &name), 1);
    EXPECT_EQ(name, "mail.pbm");
    gNumMachines = 1;

    // A load of a name with no file says so and stays up; OK with no name does nothing.
    key(KEY_RETURN);
    type("nosuch");
    key(KEY_RETURN);
    key(KEY_ESCAPE);
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 0);
    EXPECT_EQ(name, "untouched");
    // Exactly one question was asked, so the first Enter, on an empty name, raised none. The
    // Escape was needed because the failed load left the screen up.
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0], "File not Found");
}

TEST_F(LoadSaveScreen, AKeyTheNameCannotKeepSoundsTheRefusalAndTheNameSavedIsWhatWasTyped)
{
    // The effects table with the refusal's row and its sound, on the recording backend.
    fs::create_directory(game.path() / "sound");
    const std::int16_t samples[16] = {1000, -1000};
    const std::vector<std::uint8_t> wav = encode_wav_s16(samples, 16, 1, 11025);
    game.write("sound/refuse.wav", std::string(wav.begin(), wav.end()));
    // The refusal's row is the last of the table, which is just long enough to reach it. The rows
    // before it are fillers that match any unit type and formation.
    std::vector<SoundFxRow> rows(SFX_REFUSED + 1, SoundFxRow{ANY_UNIT_TYPE, ANY_FORMATION, 0, "x.wav"});
    (void)std::snprintf(rows[SFX_REFUSED].file, sizeof rows[SFX_REFUSED].file, "%s", "refuse.wav");
    install_soundfx_table(rows);
    init_sound();
    // Cleared after the sound has started, so that the count at the end holds only what the screen
    // played.
    clear_recorded_sounds();
    // The cursor's mark under the field: red after a refusal, until the next key the field takes.
    const auto mark_is_red = [] {
        // The mark is looked for on one pixel row, just below the text, across the full width of
        // the name box. A pixel of colour 249 anywhere on it counts as red.
        const int y = LOAD_SAVE_NAME_BOX[1] + get_font_height(button_font) + 1;
        for (int x = LOAD_SAVE_NAME_BOX[0]; x <= LOAD_SAVE_NAME_BOX[2]; ++x) {
            if (screen_buffer[y * SCREEN_PITCH + x] == 249) {
                return true;
            }
        }
        return false;
    };
    type("emailtest");
    // The steps below wait for the field to reach a certain text, but give up at a count of 50 and
    // then 100. A field that never gets there fails the checks instead of keeping the screen open
    // for good.
    int waits = 0;
    // Both flags start with the value that fails, so a step that never ran cannot pass for a good
    // result.
    bool red = false;
    bool red_after_backspace = true;
    // The first step waits for the eight letters, notes the mark's colour and sends a Backspace.
    // The second waits for seven letters, notes the colour again, then types the missing "s" and
    // presses Enter, so the saved name is once more "emailtes".
    player() = [&] {
        if (std::strcmp(load_save_name_field().text, "emailtes") == 0 || ++waits == 50) {
            red = mark_is_red();
            player() = [&] {
                if (std::strlen(load_save_name_field().text) == 7 || ++waits == 100) {
                    red_after_backspace = mark_is_red();
                    player() = nullptr;
                    type("s");
                    key(KEY_RETURN);
                }
            };
            queue_char_input(KEY_BACKSPACE);
        }
    };
    std::string name;
    EXPECT_EQ(run(LOAD_SAVE_SAVE_GAME, &name), 1);
    EXPECT_EQ(name, "emailtes.sav");
    EXPECT_TRUE(red) << "the refusal shows";
    EXPECT_FALSE(red_after_backspace);
    // Only the ninth letter may sound the refusal. The Backspace, the retyped "s" and Enter must
    // add none.
    int refusals = 0;
    for (const RecordedSound& r : recorded_sounds()) {
        refusals += r.what == "effect" && r.name.find("refuse.wav") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
    reset_sound();
}

TEST_F(LoadSaveScreen, ADoubleClickOnASaveLoadsItAndInSaveModeOnlyChoosesIt)
{
    write_saf("savegame", "alpha", "Alpha Hill", 3);
    write_saf("savegame", "bravo", "Bravo Ford", 5);
    game.write("savegame/alpha.sav", "x");
    game.write("savegame/bravo.sav", "x");
    std::string name;
    // Two clicks queued one after the other on the same row make the double click.
    click_row(1);
    click_row(1);
    int steps = 0;
    player() = [&] {
        if (++steps == 50) {  // a screen the double click left up goes
            player() = nullptr;
            key(KEY_ESCAPE);
        }
    };
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 1);
    EXPECT_EQ(name, "bravo.sav");
    player() = nullptr;
    EXPECT_TRUE(questions().empty());

    // Below the last save nothing is loaded.
    click(LOAD_SAVE_LIST_X + 20, LOAD_SAVE_LIST_Y + LOAD_SAVE_LIST_HEIGHT - 4);
    // With two saves listed, a point near the bottom edge of the list lies under the last row. The
    // pair of clicks must pick nothing, and Escape then ends the screen with result 0.
    click(LOAD_SAVE_LIST_X + 20, LOAD_SAVE_LIST_Y + LOAD_SAVE_LIST_HEIGHT - 4);
    key(KEY_ESCAPE);
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 0);

    // Saving, a double click chooses the row and writes over nothing.
    click_row(0);
    click_row(0);
    // The clicks are taken before the screen is left.
    int waits = 0;
    player() = [&] {
        if (load_save_selected_row() == 0 || ++waits == 50) {
            player() = nullptr;
            key(KEY_ESCAPE);
        }
    };
    // The result is 0 because Escape closed the screen, not the double click. The field can still
    // be read afterwards and shows the name the click put there.
    EXPECT_EQ(run(LOAD_SAVE_SAVE_GAME, &name), 0);
    EXPECT_STREQ(load_save_name_field().text, "alpha");
}

TEST_F(LoadSaveScreen, CancelEscapeAndAQuitLeaveTheNameUntouched)
{
    std::string name;
    type("abc");
    click_button(1);
    EXPECT_EQ(run(LOAD_SAVE_SAVE, &name), 0);
    EXPECT_EQ(name, "untouched");
    type("abc");
    key(KEY_ESCAPE);
    EXPECT_EQ(run(LOAD_SAVE_SAVE, &name), 0);
    EXPECT_EQ(name, "untouched");
    // A quit ends the screen as cancelled and is left for the main loop.
    type("abc");
    post_quit_message(0);
    EXPECT_EQ(run(LOAD_SAVE_SAVE, &name), 0);
    EXPECT_EQ(name, "untouched");
    bool quit = false;
    WindowMessage m;
    // Takes messages off the queue until the quit turns up, which shows that the screen did not
    // swallow it.
    while (!quit && peek_window_message(&m, 1)) {
        quit = m.message == MSG_QUIT;
    }
    EXPECT_TRUE(quit);
    // However the screen ends, its window handle must be cleared and the input mode put back to
    // normal.
    EXPECT_EQ(hwndLoadSave, NO_WINDOW);
    EXPECT_EQ(input_mode, INPUT_NORMAL);
}

TEST_F(LoadSaveScreen, ASecondScreenWhileOneIsUpIsRefused)
{
    std::string inner = "not run";
    // Starts at a value that is neither of the screen's results, so the check for 0 proves that
    // the inner call was made.
    int inner_result = -5;
    player() = [&] {
        player() = nullptr;
        char out[16] = "none";
        // This call comes from the idle step of the screen already up. It must return at once with
        // 0 and leave its buffer alone, after which the typed name and Enter finish the outer
        // screen as usual.
        inner_result = run_load_save_screen(TopLevelWindow, out, sizeof out, LOAD_SAVE_SAVE, 0, 0, nullptr);
        inner = out;
        type("kept");
        key(KEY_RETURN);
    };
    std::string name;
    EXPECT_EQ(run(LOAD_SAVE_SAVE, &name), 1);
    EXPECT_EQ(inner_result, 0);
    EXPECT_EQ(inner, "none");
    EXPECT_EQ(name, "kept.sav");
}

// The number of recorded questions drives the steps. The first Delete is answered No, which makes
// one. The step then switches the answer to Yes, presses Delete again and adds a marker, which
// makes two and keeps that branch from running a second time. The real second question makes
// three, and only then is the list read.
TEST_F(LoadSaveScreen, DeleteAsksAndRebuildsTheList)
{
    write_saf("savegame", "alpha", "Alpha Hill", 3);
    write_saf("savegame", "bravo", "Bravo Wood", 5);
    game.write("savegame/alpha.sav", "x");
    std::vector<std::string> listed;
    answer() = BOX_NO;
    click_row(0);
    click_button(0);  // No: nothing goes
    player() = [&] {
        if (questions().size() == 1) {
            answer() = BOX_YES;
            // No row is clicked again, so this also relies on the selection outlasting the answer
            // No.
            click_button(0);
            questions().push_back("asked again");
        } else if (questions().size() == 3) {
            for (const SaveEntry& e : load_save_entries()) {
                listed.push_back(e.name);
            }
            player() = nullptr;
            key(KEY_ESCAPE);
        }
    };
    std::string name;
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 0);
    EXPECT_FALSE(game.exists("savegame/alpha.sav"));
    EXPECT_FALSE(game.exists("savegame/alpha.saf"));
    EXPECT_TRUE(game.exists("savegame/bravo.saf"));
    EXPECT_EQ(listed, std::vector<std::string>{"bravo"});
    // The deleted save's name must leave the field as well, or OK would act on a save that is
    // gone.
    EXPECT_STREQ(load_save_name_field().text, "");
}

TEST_F(LoadSaveScreen, ARowWhoseNameIsLongerThanTheFieldIsTheSaveDeleteAndOkActOn)
{
    // "campaign" is what the field shows of "campaign2", and a save of its own.
    write_saf("savegame", "campaign", "Short", 1);
    write_saf("savegame", "campaign2", "Long", 2);
    game.write("savegame/campaign.sav", "x");
    game.write("savegame/campaign2.sav", "x");
    // "campaign2" sorts behind "campaign" and so stands in row 1, though the field shows the same
    // eight letters for both.
    click_row(1);
    // Once Delete has asked its question, the step chooses the remaining save in row 0 and accepts
    // it. The result then names the save that stayed.
    player() = [&] {
        if (!questions().empty()) {
            player() = nullptr;
            click_row(0);
            click_button(2);
        }
    };
    click_button(0);
    std::string name;
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 1);
    EXPECT_FALSE(game.exists("savegame/campaign2.saf")) << "the save of the row went";
    EXPECT_TRUE(game.exists("savegame/campaign.saf")) << "the save of the shown name stays";
    EXPECT_EQ(name, "campaign.sav");

    // Chosen, the long one is loaded by its own name; typed over, the name typed counts.
    write_saf("savegame", "campaign2", "Long", 2);
    game.write("savegame/campaign2.sav", "x");
    click_row(1);
    click_button(2);
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 1);
    EXPECT_EQ(name, "campaign2.sav");
    click_row(1);
    // One edit breaks the tie to the chosen row: the shown "campaign" becomes "campaig", and that
    // text is looked up instead of "campaign2". No such file exists, so the screen stays up until
    // the Escape.
    key(KEY_BACKSPACE);
    click_button(2);
    key(KEY_ESCAPE);
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 0) << "\"campaig\" is no save";
}

// A small overview picture of fields, a river and two units.
void write_overview(const std::string& path, int seed)
{
    constexpr int w = 90;
    constexpr int h = 66;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The fields are blocks of 6 by 6 pixels in three shades: 90, 94 and 98. At x = 6, y =
            // 0 with seed 1 the sum is 1 + 0 + 1 = 2, which gives 98.
            int c = 90 + ((x / 6 + y / 6 + seed) % 3) * 4;
            // The river is five pixels wide, and its middle shifts from row to row. With seed 2
            // and y = 5 the shift is 10 % 9 = 1, so it covers x = 39 to 43. The seed makes the two
            // saves' pictures differ.
            if (std::abs(x - 40 - (y * seed) % 9) < 3) {
                c = 77;
            }
            pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(c);
        }
    }
    // A pixel lies at row times width plus column, so each unit is two pixels side by side: one at
    // row 30, columns 20 and 21, the other at row 40, columns 60 and 61.
    pixels[30 * w + 20] = pixels[30 * w + 21] = 249;
    pixels[40 * w + 60] = pixels[40 * w + 61] = 252;
    Palette palette{};
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_EQ(write_pcx(path.c_str(), &palette, pixels.data(), w, h, w), 0);
}

TEST_F(LoadSaveScreen, APictureOfTheScreenWithTwoSaves)
{
    write_saf("savegame", "ashford", "Battle of Ashford Crossing", 4, "ashford.ovw");
    write_saf("savegame", "tallow1", "Tallow Creek", 11, "tallow1.ovw");
    write_overview((game.path() / "savegame" / "ashford.ovw").string(), 1);
    write_overview((game.path() / "savegame" / "tallow1.ovw").string(), 2);
    // The battle's colours, as the screen shows over the battle screen.
    Palette palette{};
    // The picture's pixels are loaded only because the loader delivers them with the palette.
    // Nothing here draws them.
    std::vector<std::uint8_t> battle(SCREEN_BYTES);
    ASSERT_EQ(load_lbm(locate_data_file("mainscrn.lbm", FOLDER_PICS), battle.data(), &palette), PICTURE_LOADED);
    init_palette(palette);
    click_row(0);
    // Stays false if the step never runs, so the test cannot pass without having written its
    // picture.
    bool written = false;
    // The picture is taken from inside the idle step, while the screen is still up and the click
    // on the first row has been handled. After run() returns the screen would be gone.
    player() = [&] {
        player() = nullptr;
        EXPECT_EQ(load_save_selected_row(), 0);
        EXPECT_STREQ(load_save_name_field().text, "ashford");
        const DisplayColor* colours = display_colors();
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(SCREEN_PITCH) * SCREEN_ROWS);
        // The screen buffer holds colour numbers, so the whole of it is turned into 32-bit pixels
        // through the display's current colours before it can be written as a PNG.
        convert_picture_box(screen_buffer, SCREEN_PITCH, colours, PixelRect{0, 0, SCREEN_PITCH, SCREEN_ROWS},
                            argb.data(), SCREEN_PITCH);
        std::string error;
        fs::create_directories(IRONVALE_SCREENS_DIR);
        written = write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/load-save.png", argb, SCREEN_PITCH,
                                 SCREEN_ROWS, &error);
        EXPECT_TRUE(written) << error;
        key(KEY_ESCAPE);
    };
    std::string name;
    EXPECT_EQ(run(LOAD_SAVE_LOAD_GAME, &name), 0);
    EXPECT_TRUE(written);
}

}  // namespace
