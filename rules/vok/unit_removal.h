// The removal of a unit from the battle in play.
#pragma once

// Removes the unit from the table (delete_unit); outside the editor, when its
// side has no unit left but destroyed ones, the battle ends at once through
// the turn changeover.
void VOK_remove_unit(int unit);
