#pragma once

#include "MediaPlayer.h"

#include <memory>

// The song player of the platform the program was built for, made inside the
// media module.
std::unique_ptr<MediaPlayer> makeMediaPlayer();
