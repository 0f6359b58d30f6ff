// Start-up and shut-down of the drop-down editors' classes. Kept apart from the editors'
// headers so that the program's start-up list can name them without pulling in the editors'
// own type names, some of which the grid and report headers use for their own events.
#pragma once

void InitDropDownUnit();
void DoneDropDownUnit();
void InitCalculatorDropDownUnit();
void InitTimePickerDropDownUnit();
void InitColorPickerDropDownUnit();
