// The unit layer's drawing noted as a list and played back.
#include "view/map_draw_list.h"

#include <algorithm>

#include "platform/reset_registry.h"

namespace {

// Stands between the unit layer's code and the sprite drawers. While the pointer below is null,
// the draw calls go straight to the drawers; while it names a list, they append an op holding
// every argument plus the unit last noted. Playing the list back later makes the same drawer calls
// in the same order, optionally cut to a box. This state is shared by all callers, so each
// recording must be ended with a null list before drawing reaches a buffer again.
MapDrawList* recording = nullptr;
int owner = -1;
int owner_x = 0;
int owner_y = 0;

bool same_box(const ClipBox& a, const ClipBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The slot drawer leaves out its box's right column and bottom row.
ClipBox inclusive_box(const MapDrawOp& op)
{
    // A slot clipped to right 640 covers columns up to 639; a one-colour row's box is already
    // inclusive.
    return op.slot ? ClipBox{op.clip.left, op.clip.top, op.clip.right - 1, op.clip.bottom - 1} : op.clip;
}

void play(const MapDrawOp& op, const ClipBox* clip)
{
    if (op.slot) {
        (void)VOK_draw_slot_measured(*op.slot, *op.spans, op.buffer, op.x, op.y, SCREEN_PITCH, clip);
    } else {
        (void)put_sparse_sprite_one_colour(op.table, op.index, *op.sparse, op.colour, op.buffer, op.x, op.y, clip);
    }
}

// The op's box size from its slot or table row, as they stand when it is noted.
MapDrawOp sized(MapDrawOp op)
{
    if (op.slot) {
        // The larger width is taken so that culling by this box cannot drop a sprite whose two
        // widths differ.
        op.box_width = std::max(op.slot->width, op.slot->draw_width);
        op.box_height = op.slot->height;
    } else if (op.table && op.index >= 0 && op.index < op.table[0].count) {
        op.box_width = op.table[op.index].width;
        op.box_height = op.table[op.index].height;
    }
    return op;
}

// NO_CLIP is a marker compared by address, so it is tested before anything is dereferenced. The
// box is copied because callers may change theirs before playback; without one it is zeroed, so
// equal kinds compare equal.
ClipBox clip_value(const ClipBox* clip, int* kind)
{
    *kind = clip == NO_CLIP ? 2 : clip ? 0 : 1;
    return *kind == 0 ? *clip : ClipBox{};
}

}  // namespace

// Pictures compare by address, not content: pixels changed in place go unnoticed here, and a
// caller keeping a frame must check the pictures' version too.
bool MapDrawOp::operator==(const MapDrawOp& o) const
{
    return slot == o.slot && spans == o.spans && table == o.table && sparse == o.sparse && pixels == o.pixels &&
           index == o.index && colour == o.colour && buffer == o.buffer && x == o.x && y == o.y &&
           same_box(clip, o.clip) && clip_kind == o.clip_kind;
}

void note_map_drawing_unit(int unit, int x, int y)
{
    owner = unit;
    owner_x = x;
    owner_y = y;
}

void add_moved_map_drawing(const MapDrawOp& op, int x, int y, int copied)
{
    if (!recording) {
        MapDrawOp moved = op;
        // The sprite keeps its offset from its hex: drawn at 110 for a hex at 100, it lands at 163
        // when the hex moves to 153. The clip box stays put.
        moved.x += x - op.unit_x;
        moved.y += y - op.unit_y;
        play(moved, moved.clip_kind == 2 ? NO_CLIP : moved.clip_kind == 1 ? nullptr : &moved.clip);
        return;
    }
    // op must not belong to the list being recorded: appending may reallocate it, and op is still
    // read below.
    MapDrawOp& moved = recording->emplace_back(op);
    moved.x += x - op.unit_x;
    moved.y += y - op.unit_y;
    moved.unit_x = x;
    moved.unit_y = y;
    moved.copied = copied;
}

void record_map_drawing(MapDrawList* list)
{
    recording = list;
    // Sprites noted before the first unit is named belong to none.
    owner = -1;
    if (list) {
        list->clear();
    }
}

void draw_map_slot(const SpriteSlot& slot, const MeasuredSpans& spans, std::uint8_t* buffer, int x, int y,
                   const ClipBox* clip)
{
    if (!recording) {
        (void)VOK_draw_slot_measured(slot, spans, buffer, x, y, SCREEN_PITCH, clip);
        return;
    }
    int kind = 0;
    const ClipBox box = clip_value(clip, &kind);
    // Only the addresses of the slot and its spans are kept, so both must outlive the list.
    recording->push_back(
        sized({&slot, &spans, nullptr, nullptr, slot.pixels, 0, 0, buffer, x, y, box, kind, owner, owner_x, owner_y}));
}

void draw_map_one_colour(const Sprite* table, int index, const SparseSprite& sparse, int colour, std::uint8_t* buffer,
                         int x, int y, const ClipBox* clip)
{
    if (!recording) {
        (void)put_sparse_sprite_one_colour(table, index, sparse, colour, buffer, x, y, clip);
        return;
    }
    // A bad table or row is played back as given, to be reported by the drawer.
    const bool row = table && index >= 0 && index < table[0].count;
    int kind = 0;
    const ClipBox box = clip_value(clip, &kind);
    recording->push_back(sized({nullptr, nullptr, table, &sparse, row ? table[index].pixels : nullptr, index, colour,
                                buffer, x, y, box, kind, owner, owner_x, owner_y}));
}

void play_map_drawing(const MapDrawList& list, const ClipBox* inside)
{
    for (const MapDrawOp& op : list) {
        if (!inside) {
            play(op, op.clip_kind == 2 ? NO_CLIP : op.clip_kind == 1 ? nullptr : &op.clip);
            continue;
        }
        // The op's own box cut to the one given, in the drawer's convention;
        // a sprite wholly outside it is left out (most are: tested first).
        ClipBox sprite{};
        // A bad row has no box, so it is not culled by place and can still reach the drawer.
        const bool sized = map_sprite_box(op, &sprite);
        if (sized && (sprite.right < inside->left || sprite.left > inside->right || sprite.bottom < inside->top ||
                      sprite.top > inside->bottom)) {
            continue;
        }
        const ClipBox own = inclusive_box(op);
        ClipBox cut = {std::max(own.left, inside->left), std::max(own.top, inside->top),
                       std::min(own.right, inside->right), std::min(own.bottom, inside->bottom)};
        if (cut.left > cut.right || cut.top > cut.bottom ||
            (sized && (sprite.right < cut.left || sprite.left > cut.right || sprite.bottom < cut.top ||
                       sprite.top > cut.bottom))) {
            continue;
        }
        // Back to the slot drawer's exclusive edge: a cut ending at column 99 is passed as 100, or
        // column 99 would be lost.
        if (op.slot) {
            ++cut.right;
            ++cut.bottom;
        }
        play(op, &cut);
    }
}

// Tests the clip boxes, not where the sprites lie; an empty list passes. Ops without a box fail,
// since their zeroed clip would make a boxed playback drop or miscut them.
bool map_drawing_within(const MapDrawList& list, const std::uint8_t* buffer, const ClipBox& box)
{
    return std::all_of(list.begin(), list.end(), [&](const MapDrawOp& op) {
        const ClipBox own = inclusive_box(op);
        return op.buffer == buffer && op.clip_kind == 0 && own.left >= box.left && own.top >= box.top &&
               own.right <= box.right && own.bottom <= box.bottom;
    });
}

namespace {
void stop_map_drawing_record()
{
    recording = nullptr;
    owner = -1;
}
}  // namespace
RESET_ENTRY(stop_map_drawing_record);
