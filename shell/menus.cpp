// The menu table's reader and the item operations.
#include "shell/menus.h"

#include <cstring>

#include "data/text_file.h"
#include "data/text_table.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "shell/settings_file.h"

// Turns the text table of the two menus into item arrays and lets other code look up, check and
// grey single commands in them. load_menu_table fetches the table from the game folder and hands
// it to parse_menu_table, which builds both menus in local copies and writes them out only when
// every row has passed. The check and grey calls then change items in place through
// find_menu_item, so their marks last until the next successful load or reset overwrites the
// models.
MenuBarModel GameMenu{};
MenuBarModel EditorMenu{};
LOCAL_STATE(GameMenu);
LOCAL_STATE(EditorMenu);

namespace {

constexpr TextRowRule kMenuRows{GAME_MENU_ID, EDITOR_MENU_ID};
constexpr int kFirstCommand = 40001;
constexpr int kLastCommand = 40178;

// The text with its written "\t" turned into the tab that starts the key hint.
bool copy_text(std::string_view field, char* out)
{
    int n = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size() && field[i + 1] == 't') {
            c = '\t';
            ++i;
        }
        if (n + 1 >= MENU_TEXT_LEN) {
            return false;
        }
        out[n++] = c;
    }
    out[n] = 0;
    return n > 0;
}

// Each menu has its own nesting depth and last line, so rows of the two menus may be mixed in the
// table without disturbing each other.
struct MenuBuild {
    MenuBarModel menu{};
    int depth = 0;
    int last_line = 0;
};

}  // namespace

bool parse_menu_table(std::string_view content, const char* name, MenuBarModel* game, MenuBarModel* editor,
                      std::string* error)
{
    TextTable rows;
    split_text_table(std::string(content), name, kMenuRows, &rows);
    MenuBuild builds[2];
    builds[0].menu.id = GAME_MENU_ID;
    builds[1].menu.id = EDITOR_MENU_ID;
    for (const TextRow& row : rows.rows) {
        MenuBuild& b = builds[row.id == GAME_MENU_ID ? 0 : 1];
        b.last_line = row.line;
        // Always returns false, so a failed check can set the error and leave the parser in one
        // statement.
        auto fault = [&](int column, const std::string& what) {
            *error = table_fault(rows.name, row.line, column, what);
            return false;
        };
        if (row.fields.size() < 2) {
            return fault(1, "expected a kind (popup, item, separator or end)");
        }
        // Separators and ends take up a slot just as commands do. Checking before the row is
        // parsed keeps the later write at items[count] inside the array.
        if (b.menu.count >= MAX_MENU_ITEMS) {
            return fault(0, "more than " + std::to_string(MAX_MENU_ITEMS) + " items in menu " +
                                std::to_string(row.id));
        }
        MenuBarItem item{};
        const std::string_view kind = row.fields[1];
        if (kind == "popup" || kind == "item") {
            const bool popup = kind == "popup";
            if (row.fields.size() != 4) {
                // Columns count from 0. A short row is faulted at its first missing field (three
                // fields give column 3), a long one at its first surplus field, column 4.
                return fault(static_cast<int>(row.fields.size() < 4 ? row.fields.size() : 4),
                             "expected a command id and a text");
            }
            int command = 0;
            // A pop-up must still write its id, as 0; a missing or non-numeric one fails here too.
            if (!parse_whole_int(std::string(row.fields[2]), &command) ||
                (popup ? command != 0 : (command < kFirstCommand || command > kLastCommand))) {
                return fault(2, popup ? "a pop-up's command id must be 0"
                                      : "\"" + std::string(row.fields[2]) + "\" is no command id (40001 to 40178)");
            }
            if (!copy_text(row.fields[3], item.text)) {
                return fault(3, "the text is longer than " + std::to_string(MENU_TEXT_LEN - 1) + " characters");
            }
            item.kind = popup ? MENU_POPUP : MENU_COMMAND;
            item.command = command;
            if (popup) {
                // Depth is a count, not a flag, so a pop-up may hold further pop-ups, and each end
                // closes the innermost one.
                ++b.depth;
            } else if (b.depth == 0) {
                return fault(1, "an item outside every pop-up");
            }
        } else if (kind == "separator" || kind == "end") {
            if (row.fields.size() != 2) {
                return fault(2, "a " + std::string(kind) + " has no further fields");
            }
            if (kind == "end") {
                if (b.depth == 0) {
                    return fault(1, "an end without its pop-up");
                }
                --b.depth;
                item.kind = MENU_END;
            } else {
                item.kind = MENU_SEPARATOR;
            }
        } else {
            return fault(1, "\"" + std::string(kind) + "\" is no kind (popup, item, separator or end)");
        }
        b.menu.items[b.menu.count++] = item;
    }
    // Both menus must be whole before either is handed out. A menu without any row has depth 0 and
    // is caught by the count, where there is no line to name.
    for (const MenuBuild& b : builds) {
        if (b.depth != 0) {
            *error = table_fault(rows.name, b.last_line, 1,
                                 "menu " + std::to_string(b.menu.id) + " ends with a pop-up left open");
            return false;
        }
        if (b.menu.count == 0) {
            *error = rows.name + ": menu " + std::to_string(b.menu.id) + " has no items";
            return false;
        }
    }
    *game = builds[0].menu;
    *editor = builds[1].menu;
    return true;
}

bool load_menu_table(std::string* error)
{
    std::string path;
    std::string content;
    if (!read_game_folder_file(MENU_TABLE_NAME, &path, &content, error)) {
        return false;
    }
    return parse_menu_table(content, path.c_str(), &GameMenu, &EditorMenu, error);
}

// The kind is compared as well because pop-ups, separators and ends carry command 0. If a command
// appears twice, only the first item is found. The pointer leads into the caller's model, so a
// change through it takes effect there.
MenuBarItem* find_menu_item(MenuBarModel* menu, int command)
{
    if (!menu) {
        return nullptr;
    }
    for (int i = 0; i < menu->count && i < MAX_MENU_ITEMS; ++i) {
        if (menu->items[i].kind == MENU_COMMAND && menu->items[i].command == command) {
            return &menu->items[i];
        }
    }
    return nullptr;
}

// Any nonzero value is stored as 1.
int check_menu_item(MenuBarModel* menu, int command, int checked)
{
    MenuBarItem* item = find_menu_item(menu, command);
    if (!item) {
        return 0;
    }
    item->checked = checked ? 1 : 0;
    return 1;
}

int grey_menu_item(MenuBarModel* menu, int command, int greyed)
{
    MenuBarItem* item = find_menu_item(menu, command);
    if (!item) {
        return 0;
    }
    item->greyed = greyed ? 1 : 0;
    return 1;
}

// Empties the models along with their check and grey marks; lookups find nothing until a table is
// loaded again.
void reset_menus()
{
    GameMenu = MenuBarModel{};
    EditorMenu = MenuBarModel{};
}
RESET_ENTRY(reset_menus);
