// The readers of soundfx.txt, music.txt and video.txt.
#include "data/media_tables.h"

#include "data/vok/vok_support.h"

// Reads three text files into split text, turns each into rows held in local vectors, and hands
// the vectors to the platform only at the end. The steps form one chain that stops at the first
// failure, so the error holds the message of the step that failed. In the tune and clip files a
// leading count decides how many columns a row must have.
const TextRowRule MEDIA_TABLE_ROWS = {1, 9999};

namespace {

bool read_file(const char* name, TextTable* text, std::string* error)
{
    const char* path = locate_data_file(name, FOLDER_SPREAD);
    if (!path) {
        *error = std::string("File not found: ") + data_folder_name(FOLDER_SPREAD) + name;
        return false;
    }
    if (!read_text_table(path, MEDIA_TABLE_ROWS, text, error)) {
        return false;
    }
    // Replaces the name with folder and file, the same form as the not-found message above.
    text->name = std::string(data_folder_name(FOLDER_SPREAD)) + name;
    return true;
}

}  // namespace

bool read_soundfx_table(std::vector<SoundFxRow>* table, const TextTable& text, std::string* error)
{
    const auto read_row = [](RowReader& r, SoundFxRow& row) {
        r.require_columns(4);
        r.read_int(0, row.unit_type, 1, 9999);
        r.read_int(1, row.formation, 0, 9999);
        r.read_int(2, row.event, -99999, 99999);
        r.read_text(3, row.file);
    };
    return read_rows(text, table, read_row, error);
}

bool read_music_table(std::vector<MusicRow>* table, const TextTable& text, std::string* error)
{
    const auto read_row = [](RowReader& r, MusicRow& row) {
        r.read_int(0, row.num_tunes, 1, MAX_TUNES_PER_ROW);
        // The count must be known to be in range before it sets the column total and bounds the
        // loop over tunes.
        if (!r.ok()) {
            return;
        }
        // Column 1 is not read; tunes start at column 2, so three tunes need five columns.
        r.require_columns(2 + row.num_tunes);
        for (int i = 0; i < row.num_tunes && r.ok(); ++i) {
            r.read_text(2 + i, row.tunes[i]);
        }
    };
    return read_rows(text, table, read_row, error);
}

bool read_video_clip_table(std::vector<VideoRow>* table, const TextTable& text, std::string* error)
{
    const auto read_row = [](RowReader& r, VideoRow& row) {
        r.read_int(0, row.clip_count, 1, MAX_CLIPS_PER_ROW);
        if (!r.ok()) {
            return;
        }
        // Five fixed columns come before the clips: a count of 3 needs eight columns, with clips
        // in 5, 6 and 7.
        r.require_columns(5 + row.clip_count);
        r.read_int(1, row.side, 0, 1);
        r.read_int(2, row.unit_category, 0, 9);
        r.read_int(3, row.result_key, -99999, 99999);
        r.read_int(4, row.hex_kind, 0, 2);
        for (int i = 0; i < row.clip_count && r.ok(); ++i) {
            r.read_text(5 + i, row.clips[i]);
        }
    };
    return read_rows(text, table, read_row, error);
}

bool load_media_tables(std::string* error)
{
    TextTable sound_text;
    TextTable music_text;
    TextTable video_text;
    std::vector<SoundFxRow> sounds;
    std::vector<MusicRow> tunes;
    std::vector<VideoRow> clips;
    if (!read_file("soundfx.txt", &sound_text, error) || !read_soundfx_table(&sounds, sound_text, error) ||
        !read_file("music.txt", &music_text, error) || !read_music_table(&tunes, music_text, error) ||
        !read_file("video.txt", &video_text, error) || !read_video_clip_table(&clips, video_text, error)) {
        return false;
    }
    install_soundfx_table(std::move(sounds));
    install_music_table(std::move(tunes));
    install_video_table(std::move(clips));
    return true;
}
