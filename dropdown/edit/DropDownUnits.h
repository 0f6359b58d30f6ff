// Start-up and shut-down of the drop-down editors' classes, kept apart from the editors'
// headers so that the program's start-up list needs none of them. Defined in the kinds' room:
// kinds/DropDownUnit.cpp, and each kind's Init... in the kind's own file.
#pragma once

void InitDropDownUnit();
void DoneDropDownUnit();
void InitCalculatorDropDownUnit();
void InitTimePickerDropDownUnit();
void InitColorPickerDropDownUnit();
void InitDetailDropDownUnit();
void InitImagePickerDropDownUnit();
void InitMultiColumnDropDownUnit();
void InitGridDropDownUnit();
