// The pictures of the invoice window's commands: which icon each action and menu item shows,
// named by the command, and the two image lists (small and large) that carry them to the
// ribbon, the quick-access bar, the application menu and the popup menus.
//
// The icons are PNG files embedded with the program (resources/icons/<size>/<name>.png, type
// ICONS, name "<size>/<NAME>"), from a public-domain icon theme.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

class TComponent;
class TCustomImageList;
class TRibbon;

// The two sizes the ribbon uses: small buttons, menus and the quick-access bar; large buttons.
inline constexpr Integer SmallCommandIconSize = 16;
inline constexpr Integer LargeCommandIconSize = 32;

// The icon (its file name without extension) the command Name shows; empty for a command with
// no picture of its own. In a right-to-left window the page arrows point the other way: the
// first page lies at the right.
String CommandIconName(const String& Name, bool RightToLeft);

// Every icon the table names, each once, in a fixed order; an image list's index of an icon is
// its place here.
const std::vector<String>& CommandIconNames();

// Adds the icon IconName at Size to List; the index, or -1 when the program carries no such icon.
Integer AddCommandIcon(TCustomImageList* List, const String& IconName, Integer Size);

// Gives Owner its two command image lists (owned by it, made once), sets the ImageIndex of every
// action and menu item of Owner that the table names, and points the action lists, the popup
// menus and Ribbon (may be null) at the lists. Commands added later get theirs on another call.
void AttachCommandIcons(TComponent* Owner, TRibbon* Ribbon, bool RightToLeft);
