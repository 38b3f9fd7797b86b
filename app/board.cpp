// The board's geometry, the shape table, and placing and removing pieces.
#include "app/board.h"

#include <cstring>

#include "zel/core/services.h"

// Keeps the board's geometry, its shape table and its piece bookkeeping. Two start-up routines
// fill g_appBoard: one turns half-cell measures into pixels, the other maps each screen pixel to a
// column or row, and the lookups read zeros until they have run. A piece lives in two places that
// must agree, its id in the cells of g_game.board and its record in g_game.poslist. Placing and
// removing write both, while the fit test and cell queries only read the board.
AppBoardTables g_appBoard;

// The shapes in table order. Handles and offsets are kept in half cells and turned into
// pixels at start-up, so they follow the cell size: 0, 7, 15, 22, 30 or 37 pixels.
struct ShapeSource {
    uint16_t mask;
    uint8_t handleX, handleY, offsetX, offsetY; // half cells
};
static const ShapeSource kShapes[APP_SHAPE_COUNT] = {
    {432, 2, 2, 1, 1}, {256, 1, 1, 2, 2}, {511, 3, 3, 0, 0}, {186, 3, 3, 0, 0}, {443, 3, 3, 0, 0},
    {254, 3, 3, 0, 0}, {384, 2, 1, 1, 2}, {448, 3, 1, 0, 2}, {504, 3, 2, 0, 1}, {308, 1, 3, 1, 0},
    {316, 3, 3, 0, 0}, {446, 2, 3, 0, 0}, {288, 1, 2, 2, 1}, {292, 1, 3, 2, 0}, {438, 2, 3, 1, 0},
    {464, 3, 1, 0, 1}, {466, 3, 1, 0, 0}, {506, 3, 2, 0, 0}, {400, 2, 2, 1, 1}, {402, 2, 2, 1, 0},
    {456, 4, 2, 0, 1}, {408, 3, 2, 0, 1}, {409, 4, 2, 0, 0}, {457, 4, 2, 0, 0}, {416, 2, 2, 1, 1},
    {420, 2, 2, 1, 0}, {480, 2, 2, 0, 1}, {240, 3, 2, 0, 1}, {244, 2, 2, 0, 0}, {484, 2, 2, 0, 0},
    {178, 3, 3, 1, 0}, {184, 3, 3, 0, 1}, {121, 5, 3, 0, 0}, {151, 3, 5, 0, 0}, {251, 4, 3, 0, 0},
    {191, 3, 4, 0, 0},
};

static int16_t HalfCells(int halves) {
    // Whole cells and the odd half are added separately, since a half is rounded down to 7: 3
    // halves give 15 + 7 = 22, where 3 * 7 would give 21.
    return int16_t(halves / 2 * APP_CELL_SIZE + halves % 2 * APP_CELL_HALF);
}

void AppInitShapeTable(void) {
    for (int i = 0; i < APP_SHAPE_COUNT; i++) {
        const ShapeSource& s = kShapes[i];
        g_appBoard.shapes[i] = AppShape{s.mask, HalfCells(s.handleX), HalfCells(s.handleY),
                                        HalfCells(s.offsetX), HalfCells(s.offsetY)};
    }
}

// The column (or row) of the board at screen position at: 0 before the board, cells past it.
static int8_t CellAt(int at, int first, int end, int cells) {
    if (at >= end) return int8_t(cells);
    // With the board's left edge at 50, x 64 gives 14 / 15 = 0, x 65 gives 1 and x 229 gives 11.
    if (at >= first) return int8_t((at - first) / APP_CELL_SIZE);
    return 0;
}

void AppInitBoardLocations(void) {
    QVDebugLog(1, "entering init locations");
    AppBoardTables& b = g_appBoard;
    // The end is included: the tables have one entry more than the screen has pixels, and the
    // lookups clamp to that last index.
    for (int x = 0; x <= APP_SCREEN_WIDTH; x++)
        b.columnOfX[x] = CellAt(x, APP_BOARD_LEFT, APP_BOARD_RIGHT, APP_BOARD_COLS);
    for (int y = 0; y <= APP_SCREEN_HEIGHT; y++)
        b.rowOfY[y] = CellAt(y, APP_BOARD_TOP, APP_BOARD_BOTTOM, APP_BOARD_ROWS);
}

bool AppInsideBoard(int32_t x, int32_t y) {
    return APP_BOARD_LEFT < x && x < APP_BOARD_RIGHT && APP_BOARD_TOP < y && y < APP_BOARD_BOTTOM;
}

int32_t AppXOfColumn(int32_t column) {
    return APP_BOARD_LEFT + APP_CELL_SIZE * column;
}
int32_t AppYOfRow(int32_t row) {
    return APP_BOARD_TOP + APP_CELL_SIZE * row;
}

// The tables cover the client area; a point beyond it looks up the nearest edge.
int32_t AppColumnOfX(int32_t x) {
    if (x < 0) x = 0;
    if (x > APP_SCREEN_WIDTH) x = APP_SCREEN_WIDTH;
    return g_appBoard.columnOfX[x];
}

int32_t AppRowOfY(int32_t y) {
    if (y < 0) y = 0;
    if (y > APP_SCREEN_HEIGHT) y = APP_SCREEN_HEIGHT;
    return g_appBoard.rowOfY[y];
}

int AppMaskCells(uint16_t mask) {
    // Bits above the nine box cells are dropped before counting; 432 is 110110000 in binary, so 4
    // cells.
    return __builtin_popcount(mask & 0x1FF);
}

const AppShape* AppFindShape(uint16_t mask) {
    for (int i = 0; i < APP_SHAPE_COUNT; i++)
        if (g_appBoard.shapes[i].mask == mask) return &g_appBoard.shapes[i];
    return nullptr;
}

static bool OnBoard(int32_t row, int32_t column) {
    return row >= 0 && row < APP_BOARD_ROWS && column >= 0 && column < APP_BOARD_COLS;
}

uint16_t AppPieceAt(int32_t row, int32_t column) {
    if (!OnBoard(row, column)) return 0;
    return g_game.board[row * APP_BOARD_COLS + column];
}

bool AppCellIsBlank(int32_t row, int32_t column) {
    // A cell off the board also reads as 0 and so counts as blank; callers that care must test the
    // bounds themselves.
    return AppPieceAt(row, column) == 0;
}

static bool MaskHasCell(uint16_t mask, int i, int j) {
    return mask & (1u << (8 - (3 * i + j)));
}

bool AppShapeFits(uint16_t mask, int32_t row, int32_t column) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            // Only filled cells are tested, so the box may hang over the edge: mask 256, the
            // top-left cell alone, fits at row 13, column 11 if that cell is blank.
            if (!MaskHasCell(mask, i, j)) continue;
            if (!OnBoard(row + i, column + j) || !AppCellIsBlank(row + i, column + j)) return false;
        }
    return true;
}

uint16_t AppPlacePiece(uint16_t mask, int32_t row, int32_t column) {
    uint16_t id = 1;
    // A zero mask marks a free record. The search starts at 1 because 0 on the board means blank,
    // and the bound is tested before the record is read.
    while (id <= APP_MAX_PIECE_ID && g_game.poslist[id].mask != 0)
        id++;
    if (id > APP_MAX_PIECE_ID) return 0; // the board's 168 cells never hold this many pieces
    PoslistEntry& piece = g_game.poslist[id];
    piece.shape = g_game.store.id != 0 ? g_game.store.shape : g_appBoard.lastFillShape;
    piece.mask = mask;
    piece.x = AppXOfColumn(column);
    piece.y = AppYOfRow(row);
    // Cells that are taken or off the board are skipped, not overwritten, so the piece can cover
    // fewer cells than its mask says unless AppShapeFits held beforehand.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (MaskHasCell(mask, i, j) && OnBoard(row + i, column + j) &&
                AppCellIsBlank(row + i, column + j))
                g_game.board[(row + i) * APP_BOARD_COLS + column + j] = id;
    return id;
}

int AppPieceCells(uint16_t id) {
    if (id == 0) return 0;
    int n = 0;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == id) n++;
    return n;
}

int AppRemovePiece(uint16_t id) {
    if (id == 0) return 0; // blank cells belong to no piece
    int n = 0;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (g_game.board[i] == id) {
            g_game.board[i] = 0;
            n++;
        }
    // Clearing the record zeroes its mask, which frees the id for AppPlacePiece. An id beyond the
    // table has no record to clear.
    if (id < APP_POSLIST_SIZE) g_game.poslist[id] = PoslistEntry{};
    return n;
}

bool AppShadingOn(void) {
    return g_appPrefs.shadingOff == 0;
}
