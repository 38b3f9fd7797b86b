// The gems the game is drawn in: the standard set, or with the colour-blind preference (1)
// the colour-blind one, each piece marked with its cell count. The pieces and the legend of
// the game frame change together.
#pragma once

#include <cstdint>

struct AppGems {
    uint16_t firstPieceBlob; // the piece of shape s is this blob + s
    int16_t framePicture;    // the PLN resource of the game frame whose legend shows them
};
const AppGems* AppCurrentGems(void);
