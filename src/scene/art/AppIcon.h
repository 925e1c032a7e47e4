#pragma once
// The game's icon, drawn like the rest of its art: a mint tile with the belt running up into the
// distance between its yellow rails, an apple waiting on it and the character in front, seen from
// behind.
// Used for the window and for the desktop entry of an installed game.
#include "platform/render/DrawList.h"

namespace scene
{
// A square RGBA image of i_Size pixels (16 to 1024), transparent outside the rounded tile.
engine::CpuImage DrawAppIcon(int i_Size);
}  // namespace scene
