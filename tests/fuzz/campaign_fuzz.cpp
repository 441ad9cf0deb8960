// The campaign files through their readers: the vok campaign description,
// battle list and numbered texts in the campaign folder, and the board
// engine's campaign index with the selections made from it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/campaign_index.h"
#include "data/scenario_info.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Runs arbitrary bytes through four campaign readers and checks what they accept. Each run
// function writes its input as a file under the scratch folder, calls the reader on it, and stops
// the run through fuzz_failure when an accepted result breaks a limit; a refused input is a normal
// outcome. The set-up has to come first, because it points the game path at the folder those files
// go into. The battle-list and index targets also work through global state, which they reset at
// the end so that one input does not colour the next.
void init_campaign_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
}

// The input as a file of the scratch campaign folder.
void write_campaign_file(const char* name, const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = fs::path(fuzz_game_path()) / "campaign";
    fs::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the caller's reader opens it. Opening truncates, so no tail of a longer earlier input
    // remains.
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string source_campaign_file(const char* name)
{
    // A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(fs::path(IRONVALE_SOURCE_DIR) / "gamedata" / "campaign" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text read into a field must end inside it and hold no line end.
void check_text(const char* field, std::size_t size, const char* what)
{
    const void* end = std::memchr(field, '\0', size);
    if (!end) {
        fuzz_failure(std::string(what) + " has no end within its field");
    }
    // Safe to scan without a length only because the check above has proved a terminator inside
    // the field; fuzz_failure does not return.
    if (std::strpbrk(field, "\r\n")) {
        fuzz_failure(std::string(what) + " holds a line end");
    }
}

void fuzz_cmp_input(const std::uint8_t* data, std::size_t size)
{
    write_campaign_file("fuzz.cmp", data, size);
    // Zeroed first, so a text field the reader leaves alone passes as an empty string instead of
    // holding stray bytes.
    CampaignInfo info{};
    std::string error;
    if (!read_campaign_file(&info, "fuzz.cmp", &error)) {
        if (error.empty()) {
            fuzz_failure("a description refused without a reason");
        }
        return;
    }
    check_text(info.r_leader_name, sizeof info.r_leader_name, "r_leader_name");
    check_text(info.u_leader_name, sizeof info.u_leader_name, "u_leader_name");
    check_text(info.portrait, sizeof info.portrait, "portrait");
    check_text(info.database, sizeof info.database, "database");
    check_text(info.curr_battle_name, sizeof info.curr_battle_name, "curr_battle_name");
    check_text(info.curr_battle_savename, sizeof info.curr_battle_savename, "curr_battle_savename");
    check_text(info.campaign, sizeof info.campaign, "campaign");
    check_text(info.text, sizeof info.text, "text");
    check_text(info.fullname, sizeof info.fullname, "fullname");
    check_text(info.description, sizeof info.description, "description");
    if (info.player_side != 0 && info.player_side != 1) {
        fuzz_failure("a player side other than 0 or 1 was accepted");
    }
}

void fuzz_btl_input(const std::uint8_t* data, std::size_t size)
{
    write_campaign_file("fuzz.btl", data, size);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "fuzz.btl");
    std::string first;
    std::string error;
    // The fixed names keep the lookups below running even when the input yields no first battle of
    // its own.
    std::vector<std::string> battles = {"wrenford", "eldenmill", "harrowgap"};
    if (find_first_campaign_battle(&first, &error)) {
        battles.push_back(first);
    }
    for (const std::string& battle : battles) {
        (void)std::snprintf(CurrentScenario.filename, sizeof CurrentScenario.filename, "%s.scf", battle.c_str());
        // Each battle name is tried with 4 numbers, 7 results and 2 sides, which makes 56 lookups.
        // The number, the side and the scenario file name are set as globals, since the call
        // itself takes only the result.
        for (int number = 0; number <= 3; ++number) {
            for (int result = 0; result <= 6; ++result) {
                for (int side = 0; side < 2; ++side) {
                    battlenum = number;
                    humanside = side;
                    NextCampaignBattle next{};
                    if (!find_next_campaign_battle(result, &next, &error)) {
                        continue;
                    }
                    // Equality fails too, because the terminator needs the last byte: the longest
                    // names that fit are one character shorter than the buffer.
                    if (next.names.size() >= NEXT_BATTLE_CHOICES_LEN) {
                        fuzz_failure("next battles longer than their buffer were accepted");
                    }
                    pick_name_by_result(next.names.c_str(), result);
                    check_text(next_battle_choices, sizeof next_battle_choices, "next_battle_choices");
                }
            }
        }
    }
    reset_battle_state();
}

void fuzz_txt_input(const std::uint8_t* data, std::size_t size)
{
    write_campaign_file("fuzz.txt", data, size);
    std::string error;
    for (const int k : {0, 1, 101, 151, 99999, -1}) {
        // Set afresh for each number, so text found for an earlier number cannot hide a change
        // made by a lookup that finds nothing.
        std::string text = "before";
        const NumberedText found = lookup_numbered_text("fuzz.btl", k, &text, &error);
        if (found == NumberedText::None && text != "before") {
            fuzz_failure("a number without a text changed the text");
        }
        if (found == NumberedText::Found && text.find('|') != std::string::npos) {
            fuzz_failure("a text kept a '|' instead of a line break");
        }
    }
}

void fuzz_index_input(const std::uint8_t* data, std::size_t size)
{
    reset_campaign_index();
    const std::string path = fuzz_input_file("data.dat", data, size);
    std::string error;
    if (!parse_data_dat(path.c_str(), &error)) {
        // The reset above emptied the index, so a count other than zero after a refusal can only
        // come from this parse.
        if (gCampaignIndex.NumOfCampaigns != 0 || gCampaignIndex.NumOfBattles != 0) {
            fuzz_failure("a refused index changed the index in play");
        }
        return;
    }
    const CampaignIndex& index = gCampaignIndex;
    // Checked before the loops below, which take their bounds from these counts.
    if (index.NumOfCampaigns < 0 || index.NumOfCampaigns > MAX_NUM_OF_CAMPAIGNS || index.NumOfBattles < 0 ||
        index.NumOfBattles > MAX_DATA_BATTLES) {
        fuzz_failure("an index past its limits was accepted");
    }
    // Both loops step outside the valid range on purpose: with 2 campaigns c runs 0, 1, 2, and
    // position starts at -1. The results are ignored, as a refusal is fine and only a crash or a
    // box fails the run.
    for (int c = 0; c <= index.NumOfCampaigns; ++c) {
        for (int position = -1; position <= MAX_BATTLES_PER_CAMPAIGN; ++position) {
            (void)select_battle(true, c, 0, position, &error);
        }
    }
    // Battles are also tried one before the first and one past the last, so get_battle_id is
    // called with those indexes too.
    for (int b = -1; b <= index.NumOfBattles; ++b) {
        std::string located;
        (void)prepare_battle(false, 0, b, 0, &located, &error);
        (void)start_board_battle(false, 0, b, 0, &error);
        (void)find_battle_by_id(get_battle_id(b), false);
    }
    (void)find_battle_by_id("not a battle of the index", false);
    reset_campaign_index();
}

std::vector<std::string> cmp_seeds()
{
    return {source_campaign_file("tallow.cmp")};
}

std::vector<std::string> btl_seeds()
{
    return {source_campaign_file("tallow.btl")};
}

std::vector<std::string> txt_seeds()
{
    return {source_campaign_file("tallow.txt")};
}

std::vector<std::string> index_seeds()
{
    // Read directly, as the index lies in gamedata itself and not in the campaign folder that
    // source_campaign_file reads.
    std::ifstream in(fs::path(IRONVALE_SOURCE_DIR) / "gamedata" / CAMPAIGN_INDEX_NAME, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace

std::span<const FuzzTarget> campaign_fuzz_targets()
{
    // Static, because the returned span only points at the array and must stay valid after the
    // return.
    static const FuzzTarget targets[] = {
        {"campaign_cmp", init_campaign_fuzzing, fuzz_cmp_input, cmp_seeds},
        {"campaign_btl", init_campaign_fuzzing, fuzz_btl_input, btl_seeds},
        {"campaign_txt", init_campaign_fuzzing, fuzz_txt_input, txt_seeds},
        {"campaign_index", init_campaign_fuzzing, fuzz_index_input, index_seeds},
    };
    return targets;
}
