// Published settings that several editors stream: the item appearance (TItemAppearance) of the
// detail list, the image picker and the colour picker, and the analog watch's appearance
// (TWatchAppearance) and settings (TWatchSettings) with the watch itself (TAdvWatch), which the
// time picker publishes. Each registration may run more than once: a later one replaces it.
#pragma once

void RegisterListPickerProps();
void RegisterWatchProps();
