#pragma once
// Makes the editor build its menu, terrain tool bar, parameter forms and detail-noise form from
// the editor windows. Called once at start-up, before the game states are made.

void installEditorWindows();
