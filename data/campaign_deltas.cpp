// The delta tables of a campaign battle, their saved-game file and the marks
// of the organisations in the battle.
#include "data/campaign_deltas.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/text_table.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/types.h"

// Keeps what one battle changed for each leader and organisation in two global tables, and carries
// them to and from a file through a DeltaTables copy. copy_delta_tables_in_play takes a copy that
// write_delta_file can store; read_delta_file fills one that install_delta_tables can put in play.
// The file code treats a row as a plain run of ints, so the order of the struct fields is the
// order of the columns.
LeaderDelta gLeaderDeltaTable[LEADER_DELTA_ROWS];
OrgDelta gOrgDeltaTable[ORG_DELTA_ROWS];

GAME_STATE(gLeaderDeltaTable);
GAME_STATE(gOrgDeltaTable);

namespace {

constexpr int kLeaderRow = 1;
constexpr int kOrgRow = 2;
constexpr const char* kHeading = "Changes of the last battle: 1 leader, 2 organisation";
const TextRowRule kDeltaRows{kLeaderRow, kOrgRow};

// Every change a battle can make fits well inside this.
constexpr int kLimit = 1000;

bool all_zero(const int* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (values[i] != 0) {
            return false;
        }
    }
    return true;
}

template <class Row>
void write_rows(TextTableWriter& w, int kind, const Row* rows, int count)
{
    static_assert(sizeof(Row) % sizeof(int) == 0);
    constexpr int kValues = sizeof(Row) / sizeof(int);
    for (int i = 0; i < count; ++i) {
        int values[kValues];
        std::memcpy(values, &rows[i], sizeof values);
        // Zero rows can be left out because the reader starts from zeroed tables and each written
        // row carries its index. Leader 7 with only a health change of -5 becomes 1, 7, -5, 0, 0,
        // 0, 0.
        if (all_zero(values, kValues)) {
            continue;
        }
        w.add_int(kind);
        w.add_int(i);
        for (int v : values) {
            w.add_int(v);
        }
        w.end_row();
    }
}

template <class Row>
void read_row(RowReader& r, Row* rows, int count)
{
    constexpr int kValues = sizeof(Row) / sizeof(int);
    // The kind and the index come before the values, so a leader row needs 7 columns and an
    // organisation row 5.
    r.require_columns(2 + kValues);
    int index = 0;
    r.read_int(1, index, 0, count - 1);
    int values[kValues] = {};
    for (int c = 0; c < kValues; ++c) {
        r.read_int(2 + c, values[c], -kLimit, kLimit);
    }
    // Nothing is copied unless the index and all values passed, so a bad index never reaches the
    // table. If an index occurs twice, the later row replaces the earlier one.
    if (r.ok()) {
        std::memcpy(&rows[index], values, sizeof values);
    }
}

}  // namespace

void alloc_delta_tables()
{
    std::memset(gLeaderDeltaTable, 0, sizeof gLeaderDeltaTable);
    std::memset(gOrgDeltaTable, 0, sizeof gOrgDeltaTable);
}

void copy_delta_tables_in_play(DeltaTables* tables)
{
    std::memcpy(tables->leaders, gLeaderDeltaTable, sizeof tables->leaders);
    std::memcpy(tables->orgs, gOrgDeltaTable, sizeof tables->orgs);
}

void install_delta_tables(const DeltaTables& tables)
{
    std::memcpy(gLeaderDeltaTable, tables.leaders, sizeof gLeaderDeltaTable);
    std::memcpy(gOrgDeltaTable, tables.orgs, sizeof gOrgDeltaTable);
}

bool write_delta_file(const DeltaTables& tables, const char* path, std::string* error)
{
    TextTableWriter w(path ? path : "");
    w.write_header(kHeading);
    write_rows(w, kLeaderRow, tables.leaders, LEADER_DELTA_ROWS);
    write_rows(w, kOrgRow, tables.orgs, ORG_DELTA_ROWS);
    return w.save(path, error);
}

bool read_delta_file(DeltaTables* tables, int num_leaders, int num_orgs, const char* path, std::string* error)
{
    TextTable text;
    if (!read_text_table(path, kDeltaRows, &text, error)) {
        return false;
    }
    // Rows go into a separate copy, which replaces the caller's tables only after the last row has
    // passed.
    auto read = std::make_unique<DeltaTables>();
    std::memset(read.get(), 0, sizeof *read);
    for (const TextRow& row : text.rows) {
        RowReader r(text, row);
        if (row.id == kLeaderRow) {
            // The smaller of the two counts is the limit, so a game count above the table's size
            // cannot let an index run past its end.
            read_row(r, read->leaders, std::min(num_leaders, LEADER_DELTA_ROWS));
        } else {
            read_row(r, read->orgs, std::min(num_orgs, ORG_DELTA_ROWS));
        }
        if (!r.ok()) {
            *error = r.error();
            return false;
        }
    }
    std::memcpy(tables, read.get(), sizeof *tables);
    return true;
}

// This also wipes both delta tables, so it must run before the battle's changes are recorded.
void mark_battle_orgs()
{
    alloc_delta_tables();
    for (int i = 0; i < gNumOrgs; ++i) {
        gOrgTable[i].in_battle = 0;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        const int org = gUnitDataTable[i].org_addr;
        if (org < 0 || org >= gNumOrgs) {
            continue;
        }
        int marked = org;
        // A regiment is not marked itself; its brigade is marked in its place. An organisation of
        // any other level is marked directly.
        if (gOrgTable[org].org_level == REGIMENT) {
            marked = gOrgTable[org].brigade_addr;
        }
        // The brigade index comes from the table and is checked again, so a regiment with a
        // negative one marks nothing.
        if (marked >= 0 && marked < gNumOrgs) {
            gOrgTable[marked].in_battle = 1;
        }
    }
}
