// The board's hex distance, neighbour test and pixel-sampled hex line.
#include "data/board/board_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTileW = 70;
constexpr int kTileH = 60;
constexpr int kHalfW = kTileW / 2;
constexpr int kColumnStep = 53;
constexpr int kHalfH = kTileH / 2;
// A point belongs to a hex when it lies within this many pixels of its centre
// across and down: the columns, 53 pixels apart, and the rows, 60 apart, then
// leave no point of the board between hexes.
constexpr int kHexReach = 30;

// Odd columns sit half a cell higher: column and row to cube coordinates.
void to_cube(int x, int y, int* q, int* r)
{
    *q = x;
    *r = y - (x + (x & 1)) / 2;
}

bool on_board(const BoardBattle& board, int x, int y)
{
    return x >= 0 && y >= 0 && x < board.settings.x_hex && y < board.settings.y_hex && x < MAX_X_SIZE &&
           y < MAX_Y_SIZE;
}

int centre_x(const BoardBattle& board, int x, int y)
{
    return board.world_map[x][y].screen_x + kHalfW;
}
int centre_y(const BoardBattle& board, int x, int y)
{
    return board.world_map[x][y].screen_y + kHalfH;
}

bool near_centre(const BoardBattle& board, int x, int y, int px, int py)
{
    return std::abs(px - centre_x(board, x, y)) <= kHexReach && std::abs(py - centre_y(board, x, y)) <= kHexReach;
}

// The cell a point belongs to within the box, or false: the first cell (row by
// row) whose tile holds the point, when the point is near its centre, else the
// first of its surrounding cells whose centre is near.
bool cell_of_point(const BoardBattle& board, int x0, int y0, int x1, int y1, int px, int py, int* cx, int* cy)
{
    // Only the cells near the point can hold it (columns 53 pixels apart,
    // rows 60): the search runs over those, in the same order.
    const int near_x0 = std::max(x0, (px - kTileW) / kColumnStep - 1);
    const int near_x1 = std::min(x1, (px + kTileW) / kColumnStep + 1);
    const int near_y0 = std::max(y0, py / kTileH - 2);
    const int near_y1 = std::min(y1, py / kTileH + 2);
    for (int y = near_y0; y <= near_y1; ++y) {
        for (int x = near_x0; x <= near_x1; ++x) {
            const WorldMapCell& c = board.world_map[x][y];
            if (!(px > c.screen_x && px < c.screen_x + kTileW && py > c.screen_y && py < c.screen_y + kTileH)) {
                continue;
            }
            if (near_centre(board, x, y, px, py)) {
                *cx = x;
                *cy = y;
                return true;
            }
            // Its six neighbours: the two beside it in its own row, the one
            // below, the two beside it in the next row (below for an even
            // column, above for an odd one, which sits half a cell higher),
            // and the one above.
            const int side_row = (x & 1) != 0 ? y - 1 : y + 1;
            const int around[6][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x - 1, side_row}, {x + 1, side_row}, {x, y - 1}};
            for (const auto& n : around) {
                if (on_board(board, n[0], n[1]) && near_centre(board, n[0], n[1], px, py)) {
                    *cx = n[0];
                    *cy = n[1];
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

}  // namespace

int board_hex_distance(int x1, int y1, int x2, int y2)
{
    int q1 = 0, r1 = 0, q2 = 0, r2 = 0;
    to_cube(x1, y1, &q1, &r1);
    to_cube(x2, y2, &q2, &r2);
    const int dq = q2 - q1;
    const int dr = r2 - r1;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

bool board_hexes_adjacent(int hex_a, int hex_b)
{
    int ax = 0, ay = 0, bx = 0, by = 0;
    if (!board_hex_cell(hex_a, &ax, &ay) || !board_hex_cell(hex_b, &bx, &by)) {
        return false;
    }
    return board_hex_distance(ax, ay, bx, by) == 1;
}

int board_cell_hex(const BoardBattle& board, int column, int row)
{
    return on_board(board, column, row) ? column * 100 + row : -1;
}

void build_hex_line(const BoardBattle& board, int* out, int* count, int x1, int y1, int x2, int y2, int step_x,
                    int step_y)
{
    *count = 0;
    if (!on_board(board, x1, y1) || !on_board(board, x2, y2)) {
        return;
    }
    const int start_hex = x1 * 100 + y1;
    const int end_hex = x2 * 100 + y2;
    const int sx = centre_x(board, x1, y1);
    const int sy = centre_y(board, x1, y1);
    const int ex = centre_x(board, x2, y2);
    const int ey = centre_y(board, x2, y2);
    const int step = std::max(1, std::min(step_x, step_y));
    const int offset = sy == ey ? 5 : 3;
    const int bx0 = std::max(0, std::min(x1, x2) - 1);
    const int by0 = std::max(0, std::min(y1, y2) - 1);
    const int bx1 = std::min(std::min(board.settings.x_hex, MAX_X_SIZE) - 1, std::max(x1, x2) + 1);
    const int by1 = std::min(std::min(board.settings.y_hex, MAX_Y_SIZE) - 1, std::max(y1, y2) + 1);

    // Room is kept for the start hex put in front and the end hex put behind.
    const int collect_limit = MAX_HEX_STEPPS - 2;
    const int dx = std::abs(ex - sx);
    const int dy = std::abs(ey - sy);
    const int step_major_x = ex >= sx ? step : -step;
    const int step_major_y = ey >= sy ? step : -step;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy;
    const int minor = x_major ? dy : dx;
    int px = sx;
    int py = sy;
    int err = 0;
    for (int walked = 0; walked <= major && *count < collect_limit; walked += step) {
        int cx = 0, cy = 0;
        if (!cell_of_point(board, bx0, by0, bx1, by1, px + offset, py + offset, &cx, &cy)) {
            break;
        }
        const int hex = cx * 100 + cy;
        if (*count == 0 || out[*count - 1] != hex) {
            out[(*count)++] = hex;
        }
        err += minor;
        if (err > major) {
            err -= major;
            (x_major ? py : px) += x_major ? step_major_y : step_major_x;
        }
        (x_major ? px : py) += x_major ? step_major_x : step_major_y;
    }

    if (*count <= 1) {
        out[0] = start_hex;
        out[1] = end_hex;
        *count = 2;
        return;
    }
    if (out[0] != start_hex) {
        std::copy_backward(out, out + *count, out + *count + 1);
        out[0] = start_hex;
        ++*count;
    }
    if (out[*count - 1] != end_hex) {
        out[(*count)++] = end_hex;
    }
}
