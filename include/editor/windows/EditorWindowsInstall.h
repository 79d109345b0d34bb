#pragma once
// Makes the editor build its menu, terrain tool bar, parameter forms, detail-noise form, world
// window, weather window and forest window from the editor windows. Called once at start-up, before the game states are
// made.

void installEditorWindows();
