// Start-up and exit of the GDI+ support: GDI+ itself, the fill, picture, picture-container and
// hint classes, the "GDI+ Fill" clipboard format and the dynamically loaded picture classes.
#pragma once

void InitGdiPlusUnit();
void DoneGdiPlusUnit();
