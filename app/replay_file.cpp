// The replay file's bytes: the header, the events written one by one into a growing block,
// and the reader that takes them apart again without trusting any of them.
#include "app/replay_file.h"

#include <cstring>

#include "app/game_record.h"
#include "platform/plat_heap.h"

// Packs recorded events into a growing heap block and unpacks them again. A writer is begun, given
// events in time order, and sealed as often as a file is wanted; sealing fills in the header and
// checksum but leaves the stream open for more events. Writer and reader each keep the last time,
// the last frame gap and the last stylus and hover points, because the stream holds mostly
// differences from these. Each Put function therefore has a Take function that must read the same
// fields in the same order and update the same state. The first error latches, as full in the
// writer and failed in the reader.
enum {
    FIRST_CAPACITY = 8192,
    RUN_MOST_FRAMES = 16, // a run's count lives in its first byte
    // Five bytes of seven bits give 35, enough for 32 bits.
    NUMBER_MOST_BYTES = 5,
    TIME_IN_BYTE = 15, // a time of 15 or more follows the first byte
    // The bound keeps an answer well inside the int16_t the player hands back to the game.
    MOST_ANSWER = 1000,
    // Writer and reader both start from this gap; if they differed, the first frame's code would
    // decode to another time.
    FIRST_GAP = 2, // fifty frames a second: play's own pace
};

// These values are stored in the file, two bits a frame, so renumbering them changes the format.
enum FrameCode { SAME_GAP = 0, GAP_LONGER = 1, GAP_SHORTER = 2, GAP_WRITTEN = 3 };

// --- the checksum and the hash ------------------------------------------------------------

uint32_t AppReplayCrc(const uint8_t* bytes, uint32_t size, uint32_t crc) {
    // Undoing the final inversion lets a call go on from an earlier call's result, so a file can
    // be checked in pieces; AppReplayOpen depends on it. A fresh checksum starts from 0.
    crc = ~crc;
    for (uint32_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was 1.
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// FNV-1a; h is the hash so far, which lets two separate spans be hashed as one.
static uint32_t Fnv(const uint8_t* p, size_t size, uint32_t h) {
    for (size_t i = 0; i < size; i++)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t AppReplayGameHash(void) {
    return AppReplayGameHashOf(&g_game);
}

// The first span ends just before programRunning only as long as score lies at offset 4, and the
// second takes programRunning to be one byte. Moving either field, or changing any other, changes
// the hashes, and recorded ones no longer match.
uint32_t AppReplayGameHashOf(const Game* game) {
    const uint8_t* g = reinterpret_cast<const uint8_t*>(game);
    uint32_t h = Fnv(g + offsetof(Game, score), offsetof(Game, programRunning) - 4, 2166136261u);
    size_t after = offsetof(Game, programRunning) + 1;
    return Fnv(g + after, sizeof(Game) - after, h);
}

// The text is cut at 15 characters so that a zero always ends it. A null version leaves the field
// all zeros.
void AppReplaySetVersion(AppReplayHeader* h, const char* version) {
    std::memset(h->version, 0, sizeof h->version);
    for (size_t i = 0; version && version[i] && i + 1 < sizeof h->version; i++)
        h->version[i] = version[i];
}

// --- writing -------------------------------------------------------------------------------

static bool Grow(AppReplayWriter* w, uint32_t more) {
    // Once full, nothing more is appended, not even a smaller piece that would still fit, so the
    // stream breaks off at one place and never has a hole in it.
    if (w->full) return false;
    if (w->length + more <= w->capacity) return true;
    uint32_t capacity = w->capacity ? w->capacity : uint32_t(FIRST_CAPACITY);
    // Doubling from 8192 reaches the 4 MB limit exactly after nine steps. With 8190 bytes used and
    // 4 more wanted, the block goes to 16384.
    while (capacity < w->length + more)
        capacity *= 2;
    if (capacity > APP_REPLAY_MOST_BYTES) {
        w->full = true;
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(PlatAlloc(capacity));
    // The old block is still in place here, so what was written before stays readable.
    if (!bytes) {
        w->full = true;
        return false;
    }
    if (w->bytes) std::memcpy(bytes, w->bytes, w->length);
    // The block moves, so a pointer from AppReplaySeal is good only until the next write. The
    // writer keeps runAt and codeAt as offsets for the same reason.
    PlatFree(w->bytes);
    w->bytes = bytes;
    w->capacity = capacity;
    return true;
}

static void PutByte(AppReplayWriter* w, uint8_t b) {
    if (Grow(w, 1)) w->bytes[w->length++] = b;
}

// Seven bits a byte, lowest first, with the high bit set while more follow. 300 becomes 0xAC 0x02,
// and 0 still takes one byte.
static void PutNumber(AppReplayWriter* w, uint32_t v) {
    do {
        uint8_t b = uint8_t(v & 0x7F);
        v >>= 7;
        PutByte(w, uint8_t(b | (v ? 0x80 : 0)));
    } while (v);
}

// Zigzag keeps small negative steps short: 3 becomes 6 and -3 becomes 5, one byte each. The shift
// by 31 spreads the sign over all the bits.
static void PutSigned(AppReplayWriter* w, int32_t v) {
    PutNumber(w, (uint32_t(v) << 1) ^ uint32_t(v >> 31));
}

static void PutWord(AppReplayWriter* w, uint32_t v) {
    for (int i = 0; i < 4; i++)
        PutByte(w, uint8_t(v >> (8 * i)));
}

bool AppReplayBeginWriting(AppReplayWriter* w, uint32_t startTime) {
    // A block the writer already holds is forgotten here, not freed, so free it first.
    std::memset(w, 0, sizeof *w);
    if (!Grow(w, APP_REPLAY_HEADER_BYTES)) return false;
    // The header's place is only reserved; AppReplaySeal fills it. It also means no run can begin
    // at offset 0, which is why runAt can use 0 for none.
    w->length = APP_REPLAY_HEADER_BYTES;
    // The reader counts from the header's startTime, so this must be the same value.
    w->lastTime = startTime;
    w->lastGap = FIRST_GAP;
    return true;
}

void AppReplayFreeWriter(AppReplayWriter* w) {
    PlatFree(w->bytes);
    std::memset(w, 0, sizeof *w);
}

// From the first gap of 2, frames with gaps 2, 2, 3, 2, 9 become 0x04 (five frames), 0x90 (codes
// 0, 0, 1, 2 from the low bits up), 0x03 (the fifth code) and 0x09 (the gap written out).
static void WriteFrame(AppReplayWriter* w, uint32_t time) {
    // Unsigned subtraction gives the right gap even when the clock wraps past zero.
    uint32_t gap = time - w->lastTime;
    if (!w->runAt) {
        w->runAt = w->length;
        w->runCount = 0;
        // A slot of 4 means the code byte is used up, so the first frame of a run gets a new one.
        w->codeSlot = 4;
        PutByte(w, APP_EV_FRAME << 4);
    }
    if (w->codeSlot == 4) {
        w->codeAt = w->length;
        w->codeSlot = 0;
        PutByte(w, 0);
    }
    // The shorter code is kept from a last gap of 0, where the reader refuses it.
    FrameCode code = gap == w->lastGap                          ? SAME_GAP
                     : gap == w->lastGap + 1                    ? GAP_LONGER
                     : w->lastGap >= 1 && gap == w->lastGap - 1 ? GAP_SHORTER
                                                                : GAP_WRITTEN;
    // If the code byte found no room, codeAt points past the written bytes and must not be
    // touched.
    if (w->full) return;
    w->bytes[w->codeAt] |= uint8_t(code << (2 * w->codeSlot));
    w->codeSlot++;
    if (code == GAP_WRITTEN) PutNumber(w, gap);
    if (w->full) return;
    // The count is stored less one and brought up to date at every frame, so a file sealed in the
    // middle of a run reads back whole.
    w->bytes[w->runAt] = uint8_t((APP_EV_FRAME << 4) | w->runCount);
    w->lastGap = gap;
    w->lastTime = time;
    // Sixteen frames fill the four bits of the count; the next frame opens a new run.
    if (++w->runCount == RUN_MOST_FRAMES) w->runAt = 0;
}

// Only the step from the last point is stored. Stylus and keyboard stylus events share one last
// point and hovers have their own, and the reader must pair them the same way.
static void PutPoint(AppReplayWriter* w, int32_t x, int32_t y, int32_t* lastX, int32_t* lastY) {
    PutSigned(w, x - *lastX);
    PutSigned(w, y - *lastY);
    *lastX = x;
    *lastY = y;
}

// A game record as runs of zero bytes and of other bytes, each run's length first.
static void PutGame(AppReplayWriter* w, const Game* game) {
    // The bytes 0 0 5 0 7 0 0 become the lengths 2 and 3, the bytes 5 0 7, then the lengths 2 and
    // 0. Each round takes at least one byte, so the loop ends.
    const uint8_t* g = reinterpret_cast<const uint8_t*>(game);
    uint32_t at = 0;
    while (at < sizeof(Game)) {
        uint32_t zeros = 0, others = 0;
        while (at + zeros < sizeof(Game) && g[at + zeros] == 0)
            zeros++;
        // A lone zero between other bytes costs less written out than as a run of its own.
        uint32_t from = at + zeros;
        while (from + others < sizeof(Game) &&
               (g[from + others] != 0 ||
                (from + others + 1 < sizeof(Game) && g[from + others + 1] != 0)))
            others++;
        PutNumber(w, zeros);
        PutNumber(w, others);
        for (uint32_t i = 0; i < others; i++)
            PutByte(w, g[from + i]);
        at = from + others;
    }
}

// The kind of mark comes first and decides what follows; TakeMark reads the same fields in the
// same order.
static void PutMark(AppReplayWriter* w, const AppReplayEvent& e) {
    PutByte(w, uint8_t(e.c));
    switch (e.c) {
    case APP_MARK_END:
        PutByte(w, uint8_t(e.a));
        break;
    case APP_MARK_LEVEL:
        PutWord(w, e.hash);
        break;
    case APP_MARK_HELD:
        break;
    case APP_MARK_SAVED:
        PutWord(w, e.hash);
        PutWord(w, e.random);
        PutNumber(w, uint32_t(e.a));
        PutNumber(w, uint32_t(e.b));
        break;
    default: // APP_MARK_RESUME
        PutByte(w, uint8_t(e.a));
        PutWord(w, uint32_t(e.b));
        PutWord(w, e.hash);
        PutWord(w, e.random);
        // e.game must point to a whole record here; it is read at once and not kept.
        PutGame(w, e.game);
        break;
    }
}

void AppReplayWriteEvent(AppReplayWriter* w, const AppReplayEvent& e) {
    if (e.kind == APP_EV_FRAME) {
        WriteFrame(w, e.time);
        return;
    }
    // Any other event closes the open run, since a frame after it needs a first byte of its own.
    w->runAt = 0;
    uint32_t dt = e.time - w->lastTime;
    // Kind and time share a byte, so a kind must stay below 16. A time of 14 fits in it; 20 is
    // stored as 15 there, then the number 20.
    PutByte(w, uint8_t((e.kind << 4) | (dt < TIME_IN_BYTE ? dt : uint32_t(TIME_IN_BYTE))));
    if (dt >= TIME_IN_BYTE) PutNumber(w, dt);
    w->lastTime = e.time;
    switch (e.kind) {
    case APP_EV_DOWN:
    case APP_EV_MOVE:
    case APP_EV_UP:
        PutPoint(w, e.a, e.b, &w->stylusX, &w->stylusY);
        break;
    case APP_EV_KEY_STYLUS:
        PutByte(w, uint8_t(e.c));
        PutPoint(w, e.a, e.b, &w->stylusX, &w->stylusY);
        break;
    case APP_EV_HOVER:
        PutPoint(w, e.a, e.b, &w->hoverX, &w->hoverY);
        break;
    case APP_EV_KEY:
        PutNumber(w, uint32_t(e.a));
        PutNumber(w, uint32_t(e.b));
        break;
    case APP_EV_CHAR:
    case APP_EV_COMMAND:
        PutNumber(w, uint32_t(e.a));
        break;
    case APP_EV_ACTIVATE:
        PutByte(w, e.a ? 1 : 0);
        break;
    case APP_EV_ANSWER:
        PutSigned(w, e.a);
        break;
    case APP_EV_PREFS:
        PutByte(w, uint8_t(e.a));
        PutByte(w, uint8_t(e.b));
        PutByte(w, uint8_t(e.c));
        break;
    case APP_EV_MARK:
        PutMark(w, e);
        break;
    default: // the menu and a release carry only their time
        break;
    }
}

// Needs a writer that was begun successfully. The stream's length does not change, so recording
// can go on and the file be sealed again later.
const uint8_t* AppReplaySeal(AppReplayWriter* w, AppReplayHeader* header, uint32_t* size) {
    header->magic = APP_REPLAY_MAGIC;
    header->format = APP_REPLAY_FORMAT;
    header->headerBytes = APP_REPLAY_HEADER_BYTES;
    header->eventBytes = w->length - APP_REPLAY_HEADER_BYTES;
    // The checksum is taken with its own field zero, so a value left from an earlier seal has to
    // be cleared first.
    header->crc = 0;
    std::memcpy(w->bytes, header, sizeof *header);
    header->crc = AppReplayCrc(w->bytes, w->length);
    std::memcpy(w->bytes + offsetof(AppReplayHeader, crc), &header->crc, 4);
    *size = w->length;
    return w->bytes;
}

// --- reading -------------------------------------------------------------------------------

AppReplayStatus AppReplayOpen(const uint8_t* bytes, uint32_t size, AppReplayHeader* header,
                              AppReplayReader* r) {
    // Zeroed first, so a file that is refused leaves a reader with no events.
    std::memset(r, 0, sizeof *r);
    if (!bytes || size < 8) return APP_REPLAY_NOT_A_REPLAY;
    uint32_t magic;
    std::memcpy(&magic, bytes, 4);
    if (magic != APP_REPLAY_MAGIC) return APP_REPLAY_NOT_A_REPLAY;
    uint16_t format = uint16_t(bytes[4] | (bytes[5] << 8));
    // Looked at before the sizes, because a later format may have another header and should be
    // reported as newer, not as damaged.
    if (format > APP_REPLAY_FORMAT) return APP_REPLAY_NEWER;
    if (format != APP_REPLAY_FORMAT || size < APP_REPLAY_HEADER_BYTES ||
        size > APP_REPLAY_MOST_BYTES)
        return APP_REPLAY_DAMAGED;
    std::memcpy(header, bytes, sizeof *header);
    if (header->headerBytes != APP_REPLAY_HEADER_BYTES ||
        header->eventBytes != size - APP_REPLAY_HEADER_BYTES)
        return APP_REPLAY_DAMAGED;
    // The checksum runs over the bytes before its field, four zeros in the field's place, and the
    // rest, which matches the sealing without changing the caller's bytes.
    uint32_t crc = AppReplayCrc(bytes, offsetof(AppReplayHeader, crc));
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    crc = AppReplayCrc(zeros, 4, crc);
    uint32_t rest = offsetof(AppReplayHeader, crc) + 4;
    crc = AppReplayCrc(bytes + rest, size - rest, crc);
    if (crc != header->crc || header->ending >= APP_REPLAY_ENDINGS) return APP_REPLAY_DAMAGED;
    // The reader points into the caller's bytes, which must outlive it. AppPlayerLoad opens its
    // own copy for this reason.
    r->bytes = bytes;
    r->at = APP_REPLAY_HEADER_BYTES;
    r->end = size;
    r->time = header->startTime;
    r->lastGap = FIRST_GAP;
    return APP_REPLAY_OK;
}

static bool TakeByte(AppReplayReader* r, uint8_t* b) {
    // The comma sets failed and then returns false; the same form is used throughout the reader.
    if (r->failed || r->at >= r->end) return r->failed = true, false;
    *b = r->bytes[r->at++];
    return true;
}

static bool TakeNumber(AppReplayReader* r, uint32_t* v) {
    uint32_t value = 0;
    for (int i = 0; i < NUMBER_MOST_BYTES; i++) {
        uint8_t b;
        if (!TakeByte(r, &b)) return false;
        // The fifth byte holds the top four bits only.
        if (i == NUMBER_MOST_BYTES - 1 && b > 0x0F) break;
        value |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            *v = value;
            return true;
        }
    }
    r->failed = true;
    return false;
}

// Undoes the zigzag: the low bit chooses whether the rest is inverted, so 5 gives 2 inverted,
// which is -3.
static bool TakeSigned(AppReplayReader* r, int32_t* v) {
    uint32_t z;
    if (!TakeNumber(r, &z)) return false;
    *v = int32_t((z >> 1) ^ (0u - (z & 1)));
    return true;
}

static bool TakeWord(AppReplayReader* r, uint32_t* v) {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) {
        uint8_t b;
        if (!TakeByte(r, &b)) return false;
        value |= uint32_t(b) << (8 * i);
    }
    *v = value;
    return true;
}

// A point moved by two signed steps; both coordinates stay 16-bit values.
static bool TakePoint(AppReplayReader* r, int32_t* x, int32_t* y) {
    int32_t dx, dy;
    if (!TakeSigned(r, &dx) || !TakeSigned(r, &dy)) return false;
    // A step can be any 32-bit value, so the sum is made in 64 bits, where it cannot overflow
    // before the range check.
    int64_t nx = int64_t(*x) + dx, ny = int64_t(*y) + dy;
    if (nx < INT16_MIN || nx > INT16_MAX || ny < INT16_MIN || ny > INT16_MAX)
        return r->failed = true, false;
    *x = int32_t(nx);
    *y = int32_t(ny);
    return true;
}

// The limit is the width the player later casts to, so no value is cut short there.
static bool TakeLimited(AppReplayReader* r, uint32_t most, int32_t* v) {
    uint32_t n;
    if (!TakeNumber(r, &n) || n > most) return r->failed = true, false;
    *v = int32_t(n);
    return true;
}

static bool TakeFlag(AppReplayReader* r, int32_t* v) {
    uint8_t b;
    if (!TakeByte(r, &b) || b > 1) return r->failed = true, false;
    *v = b;
    return true;
}

static bool TakeFrame(AppReplayReader* r, AppReplayEvent* e) {
    if (r->codesLeft == 0) {
        uint8_t b;
        if (!TakeByte(r, &b)) return false;
        r->codes = b;
        r->codesLeft = 4;
    }
    // Codes come out lowest first, in the order WriteFrame put them in. A written gap lies after
    // the whole code byte, so it is read only when its frame's turn comes.
    uint32_t code = r->codes & 3, gap = r->lastGap;
    r->codes >>= 2;
    r->codesLeft--;
    if (code == GAP_LONGER) {
        gap = r->lastGap + 1;
    } else if (code == GAP_SHORTER) {
        if (r->lastGap == 0) return r->failed = true, false;
        gap = r->lastGap - 1;
    } else if (code == GAP_WRITTEN && !TakeNumber(r, &gap)) {
        return false;
    }
    r->lastGap = gap;
    r->time += gap;
    // The codes after a run's last frame are left clear.
    if (--r->runLeft == 0 && r->codes != 0) return r->failed = true, false;
    e->kind = APP_EV_FRAME;
    e->time = r->time;
    return true;
}

// Walks a packed game record: its runs must add up to the record exactly. With out, unpacks it.
static bool TakeGame(AppReplayReader* r, uint8_t* out) {
    uint32_t filled = 0;
    while (filled < sizeof(Game)) {
        uint32_t zeros, others;
        if (!TakeNumber(r, &zeros) || !TakeNumber(r, &others)) return false;
        // The order matters: zeros is checked first so that the next subtraction cannot wrap. Two
        // empty runs in a pair are refused because they would bring the loop no further.
        if (zeros > sizeof(Game) - filled || others > sizeof(Game) - filled - zeros ||
            (zeros == 0 && others == 0) || others > r->end - r->at)
            return r->failed = true, false;
        if (out) {
            std::memset(out + filled, 0, zeros);
            std::memcpy(out + filled + zeros, r->bytes + r->at, others);
        }
        r->at += others;
        filled += zeros + others;
    }
    return true;
}

bool AppReplayUnpackGame(const AppReplayReader* r, uint32_t gameAt, Game* out) {
    // Working on a copy leaves the caller's place in the stream alone, so a resume can be unpacked
    // after the reader has gone past it. On failure out may be partly filled.
    AppReplayReader copy = *r;
    copy.at = gameAt;
    copy.failed = false;
    return gameAt >= APP_REPLAY_HEADER_BYTES && gameAt < r->end &&
           TakeGame(&copy, reinterpret_cast<uint8_t*>(out));
}

static bool TakeMark(AppReplayReader* r, AppReplayEvent* e) {
    uint8_t kind;
    if (!TakeByte(r, &kind) || kind >= APP_MARKS) return r->failed = true, false;
    e->c = kind;
    switch (kind) {
    case APP_MARK_END: {
        uint8_t ending;
        // An end mark has to name a real ending; in progress is not one.
        if (!TakeByte(r, &ending) || ending == APP_REPLAY_IN_PROGRESS ||
            ending >= APP_REPLAY_ENDINGS)
            return r->failed = true, false;
        e->a = ending;
        return true;
    }
    case APP_MARK_LEVEL:
        return TakeWord(r, &e->hash);
    case APP_MARK_HELD:
        return true;
    case APP_MARK_SAVED: {
        uint32_t frames, playTime;
        if (!TakeWord(r, &e->hash) || !TakeWord(r, &e->random) || !TakeNumber(r, &frames) ||
            !TakeNumber(r, &playTime))
            return false;
        e->a = int32_t(frames);
        e->b = int32_t(playTime);
        return true;
    }
    default: { // APP_MARK_RESUME
        uint8_t state;
        // A game resumes playing or paused.
        if (!TakeByte(r, &state) || (state != 16 && state != 32)) return r->failed = true, false;
        e->a = state;
        uint32_t stored;
        if (!TakeWord(r, &stored) || !TakeWord(r, &e->hash) || !TakeWord(r, &e->random))
            return false;
        e->b = int32_t(stored);
        // Only the place is kept. The walk without an output checks the record and moves the
        // reader past it; AppReplayUnpackGame unpacks it later from this offset.
        e->gameAt = r->at;
        return TakeGame(r, nullptr);
    }
    }
}

static bool TakeValues(AppReplayReader* r, AppReplayEvent* e) {
    switch (e->kind) {
    case APP_EV_DOWN:
    case APP_EV_MOVE:
    case APP_EV_UP:
        if (!TakePoint(r, &r->stylusX, &r->stylusY)) return false;
        e->a = r->stylusX;
        e->b = r->stylusY;
        return true;
    case APP_EV_KEY_STYLUS: {
        uint8_t action;
        // The player casts this to a PlatStylusAction, so other values stop here.
        if (!TakeByte(r, &action) || action > 2) return r->failed = true, false;
        e->c = action;
        if (!TakePoint(r, &r->stylusX, &r->stylusY)) return false;
        e->a = r->stylusX;
        e->b = r->stylusY;
        return true;
    }
    case APP_EV_HOVER:
        if (!TakePoint(r, &r->hoverX, &r->hoverY)) return false;
        e->a = r->hoverX;
        e->b = r->hoverY;
        return true;
    case APP_EV_KEY:
        return TakeLimited(r, 0xFFFF, &e->a) && TakeLimited(r, 0xFF, &e->b);
    case APP_EV_CHAR:
    case APP_EV_COMMAND:
        return TakeLimited(r, 0xFFFF, &e->a);
    case APP_EV_ACTIVATE:
        return TakeFlag(r, &e->a);
    case APP_EV_ANSWER:
        if (!TakeSigned(r, &e->a)) return false;
        if (e->a < -MOST_ANSWER || e->a > MOST_ANSWER) return r->failed = true, false;
        return true;
    case APP_EV_PREFS:
        return TakeFlag(r, &e->a) && TakeFlag(r, &e->b) && TakeFlag(r, &e->c);
    case APP_EV_MARK:
        return TakeMark(r, e);
    case APP_EV_MENU:
    case APP_EV_RELEASE:
        return true;
    default:
        return r->failed = true, false;
    }
}

int AppReplayNextEvent(AppReplayReader* r, AppReplayEvent* e) {
    if (r->failed) return -1;
    // Clears the values an event does not carry, so nothing is left over from the one before.
    std::memset(e, 0, sizeof *e);
    // An open run comes before the end check, because its last frames may need no more bytes: four
    // frames can share one code byte.
    if (r->runLeft > 0) return TakeFrame(r, e) ? 1 : -1;
    if (r->at >= r->end) return 0;
    uint8_t first = 0;
    // Cannot fail: failed and the end were both ruled out above.
    TakeByte(r, &first);
    e->kind = uint8_t(first >> 4);
    if (e->kind == APP_EV_FRAME) {
        r->runLeft = uint32_t(first & 0x0F) + 1;
        r->codesLeft = 0;
        return TakeFrame(r, e) ? 1 : -1;
    }
    uint32_t dt = first & 0x0F;
    // A written time below 15 is refused, since the writer would have put it in the first byte.
    if (dt == TIME_IN_BYTE && (!TakeNumber(r, &dt) || dt < TIME_IN_BYTE)) {
        r->failed = true;
        return -1;
    }
    r->time += dt;
    e->time = r->time;
    return TakeValues(r, e) ? 1 : -1;
}

// Opens the file afresh with its own reader, so the caller's is not moved. The loop ends because
// each event uses up a byte or a frame of the open run. AppPlayerLoad runs this before playing,
// which is why the player can take a missing next event as the end.
AppReplayStatus AppReplayCheckEvents(const uint8_t* bytes, uint32_t size) {
    AppReplayHeader header;
    AppReplayReader r;
    AppReplayStatus status = AppReplayOpen(bytes, size, &header, &r);
    if (status != APP_REPLAY_OK) return status;
    AppReplayEvent e;
    int got;
    while ((got = AppReplayNextEvent(&r, &e)) > 0) {
    }
    return got == 0 ? APP_REPLAY_OK : APP_REPLAY_DAMAGED;
}
