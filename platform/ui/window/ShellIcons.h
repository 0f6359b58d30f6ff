// Shell icons: SHGetFileInfo with SHGFI_SYSICONINDEX answers the system image list (small or
// large icons) and the index of the icon for a file, a folder, or a file type named by its
// extension. The lists fill as icons are asked for and live until the process ends.
#pragma once

#include "platform/graphics/Graphics.h"

struct SHFILEINFO {
  HICON hIcon = nullptr;
  Integer iIcon = 0;
  DWORD dwAttributes = 0;
  String szDisplayName;
  String szTypeName;
};

constexpr UINT SHGFI_LARGEICON = 0x0000;
constexpr UINT SHGFI_SMALLICON = 0x0001;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

// With SHGFI_SYSICONINDEX: the system image list (SHGFI_SMALLICON: 16 x 16, else 32 x 32) as
// the result, and in Info the index of Path's icon; an empty Path only answers the list. With
// SHGFI_USEFILEATTRIBUTES the disk is not asked: the icon is the folder's when FileAttributes
// has FILE_ATTRIBUTE_DIRECTORY, else that of Path's file type. 0 without SHGFI_SYSICONINDEX.
DWORD_PTR SHGetFileInfo(const String& Path, DWORD FileAttributes, SHFILEINFO* Info, UINT Flags);
