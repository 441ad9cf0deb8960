// The screens that frame a campaign's battles: the hospital report between
// two battles (the side's report of wounds, deaths, recoveries and transfers
// over the hospital picture, scrolled in its box) and the campaign's summary
// at its end (the campaign graded from all its battles, with their table of
// results, losses and victory points).
#pragma once

#include <string>

#include "data/campaign_results.h"
#include "platform/bitmap_font.h"
#include "platform/window.h"

// The most of a report the hospital report keeps.
inline constexpr int INTERLUDE_TEXT_BYTES = 300000;

// The report's file name: campaign_name cut at its first dot, then the side
// played here and ".txt". False, with the reason naming the field, when the
// campaign's name is empty or would carry a folder part.
bool interlude_report_name(char* out, int size, std::string* error);
// The report into text, at most INTERLUDE_TEXT_BYTES of it (a longer one is
// cut, and the cut logged naming the file); a missing file, or one that is
// not a regular file (a pipe, a folder), gives an empty text at once.
void read_interlude_report(const char* path, std::string* text);
// The side's report of the campaign in play into text, as the hospital report
// shows it: empty when there is none; false with the reason when the
// campaign's name gives no report file.
bool load_interlude_report(std::string* text, std::string* error);
// The hospital report's text box (left, top, right, bottom) and its font.
inline constexpr int INTERLUDE_TEXT_BOX[4] = {71, 45, 622, 429};
const BitmapFont* interlude_font();

// The campaign's level 1 to 5 from the mean m of its battles' levels: 1 for m
// up to 1.5, 2 up to 2.5, 3 below 3.5, 4 below 4.5, 5 from 4.5; a campaign of
// no battles is a draw (3).
int campaign_victory_level(const BattleResultList& list);
// The summary's table, as the summary shows it.
void build_summary_text(const BattleResultList& list, std::string* text);
// The summary's picture by level, for the side whose view it takes.
void summary_picture_name(int level, char* out, int size);

// At a campaign battle's end, before its step is sent: the campaign's text
// for the result, shown at this machine in a plain box (nothing when the
// battle list names none; a damaged list is left to the step to report).
void show_campaign_battle_text(int level);

// The scroll buttons' states for a text of `needed` lines with `fit` lines in
// the box, shown from line `first`.
bool can_scroll_up(int first, int fit, int needed);
bool can_scroll_down(int first, int fit, int needed);

LParam CampaignInterludeWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
LParam CampaignSummaryWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

void reset_interlude_screens();
