// The two sets of gems and the choice between them.
#include "app/gems.h"

#include "app/game_record.h"
#include "resources/pavonix_ids.h"

enum : uint16_t {
    BLOB_PIECES = 47,        // shape s is blob 47 + s
    BLOB_MARKED_PIECES = 87, // and 87 + s in the colour-blind gems, marked with its cell count
};

const AppGems* AppCurrentGems(void) {
    static const AppGems kGems[2] = {
        {BLOB_PIECES, APP_PLANE_FRAME},
        {BLOB_MARKED_PIECES, APP_PLANE_FRAME_MARKED},
    };
    // An odd stored byte (neither 0 nor 1) shows the standard gems.
    return &kGems[g_appPrefs.colourBlind == 1 ? 1 : 0];
}
