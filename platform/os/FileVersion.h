// Version information of the running executable: its product name, file version, company and
// copyright, compiled into the program as the resource "1" of type "VERSION" (resources/version,
// with the project's version filled in at build time).
//
// The calls keep their usual shape: GetFileVersionInfoSize gives the size of the block,
// GetFileVersionInfo fills a block of that size and VerQueryValue points into it:
// - "\": the fixed version information (52 bytes: the signature 0xFEEF04BD, the structure
//   version, then the file and product versions as two double words each, from FileVersion and
//   ProductVersion);
// - "\VarFileInfo\Translation": one 4-byte entry, the language then the code page (16 bits each);
// - "\StringFileInfo\LLLLCCCC\<key>": a zero-terminated text, Len counting its characters with
//   the terminator (LLLLCCCC: the translation as eight upper- or lower-case hexadecimal digits).
// Only the program's own executable carries version information; other files answer 0.
#pragma once

#include "platform/rtl/System.h"

constexpr Cardinal ERROR_INSUFFICIENT_BUFFER = 122;
constexpr Cardinal ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr Cardinal ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// The block's size in bytes, or 0 (GetLastError tells why) when FileName is not the running
// executable or it has no version information. Handle is set to 0.
Cardinal GetFileVersionInfoSize(const String& FileName, Cardinal* Handle);

// Copies the block into Data (Len bytes available). False when the file has no version
// information or Len is too small (then nothing is written).
bool GetFileVersionInfo(const String& FileName, Cardinal Handle, Cardinal Len, void* Data);

// Finds SubBlock in a block GetFileVersionInfo filled; Buffer then points into the block.
// Paths compare without regard to ASCII case; a leading backslash is optional.
bool VerQueryValue(const void* Block, const String& SubBlock, void*& Buffer, Cardinal& Len);

// The file version of FileName's fixed version information: major in the high 16 bits, minor in
// the low; -1 when the file has no version information or no fixed block.
Integer GetFileVersion(const String& FileName);

// The text Key ("FileVersion", "ProductName", "HomePage" ...) of FileName's version information,
// filed under its first translation; "" when the file has none or the text is missing.
String VersionInfoText(const String& FileName, const String& Key);
