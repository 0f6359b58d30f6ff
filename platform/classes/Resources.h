// Resources embedded in the executable at build time (cmake/EmbedResources.cmake).
//
// Every file under the source tree's resources/ folder is a resource: the file
// resources/<type>/<name>.<ext> has the type <type> and the name <name>, both upper-cased (ASCII
// letters only), the file's extension dropped. Files in a subfolder of the type folder keep the
// subfolder in the name: resources/reports/invoice/a4.xml is type "REPORTS", name "INVOICE/A4".
// Examples: resources/rcdata/PreviewButtons.bmp is ("PREVIEWBUTTONS", RT_RCDATA). Lookups
// ignore the case of ASCII letters. Files directly in resources/ and hidden files are not
// resources; two files giving the same type and name stop the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/System.h"

// The resource types the program's code names.
inline constexpr const Char* RT_RCDATA = u"RCDATA";
inline constexpr const Char* RT_BITMAP = u"BITMAP";

// Finds the resource Name of type Type. On success Data points at its bytes (static, followed by
// a zero byte that Size does not count, aligned to 16) and the result is true; otherwise false,
// and Data and Size are left alone.
bool FindResource(const String& Name, const String& Type, const uint8_t*& Data, size_t& Size);

// Names of the resources of type Type (upper-cased), in the order of their file paths.
std::vector<String> EnumResourceNames(const String& Type);

// One entry of the table generated at build time; the table ends with an all-null entry.
struct TEmbeddedResource {
  const char* Type;  // UTF-8, upper-cased
  const char* Name;  // UTF-8, upper-cased
  const unsigned char* Data;
  size_t Size;
};
extern const TEmbeddedResource TessorEmbeddedResources[];
